#pragma once

#include "Platform/Graphics/Color.h"

// The accent of the customer screens: names in the list, the new-customer row, the form's texts.
namespace customer_style {

inline constexpr gfx::Color kAccent = gfx::Color::rgb255(53, 107, 168);
// A hidden customer's name.
inline constexpr gfx::Color kHidden = gfx::Color::gray();

}
