#pragma once

#include "Platform/Graphics/Rect.h"
#include "Platform/UI/Animation.h"

#include <algorithm>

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

// How much of the lower part of an area a keyboard of that frame covers (both in window
// coordinates), at most `most`: nothing for a keyboard of no height (a physical one) or one that
// misses the area.
inline double keyboardCoverage(gfx::Rect area, gfx::Rect keyboard, double most)
{
    if (keyboard.size.height <= 0 || !keyboard.intersects(area))
        return 0;
    return std::clamp(area.maxY() - std::max(keyboard.minY(), area.minY()), 0.0, most);
}

}
