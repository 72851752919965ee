/*
 * Packs a colour into one 32-bit word.
 */
#include "Platform/Graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {
std::uint32_t channel(double v)
{
    // Unclamped, a red of 1.5 would spill into alpha's byte; 0.5 gives 128.
    return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}
}

std::uint32_t Color::argb() const
{
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

}
