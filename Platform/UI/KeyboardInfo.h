#pragma once

#include "Platform/Graphics/Rect.h"
#include "Platform/UI/Animation.h"

namespace ui {

// Names of the notifications posted when the on-screen keyboard comes and goes.
inline constexpr const char* kKeyboardWillShowNotification = "KeyboardWillShowNotification";
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidHideNotification = "KeyboardDidHideNotification";
inline constexpr const char* kKeyboardWillChangeFrameNotification = "KeyboardWillChangeFrameNotification";

// The payload of the keyboard notifications, in window coordinates.
struct KeyboardInfo {
    gfx::Rect frameBegin;
    gfx::Rect frameEnd;
    double animationDuration = 0.25;
    AnimationCurve animationCurve = AnimationCurve::EaseInOut;
};

// The keyboard's frame when it is up on the landscape screen.
inline gfx::Rect keyboardFrame()
{
    return gfx::Rect{0, 416, 1024, 352};
}

}
