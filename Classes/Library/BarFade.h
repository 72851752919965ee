#pragma once

#include "Platform/UI/View.h"

// The PDF viewer's bars fade out and in the same way: 0.25 s, linear, touches still allowed.
namespace bar_fade {

// Fades a visible view out and then hides it; nothing when it is hidden.
void fadeOut(ui::View& view);
// Unhides a hidden view and fades it in; nothing when it is visible.
void fadeIn(ui::View& view);

}
