#pragma once

#include "Platform/Graphics/Point.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/Graphics/Size.h"

#include <optional>

namespace gfx {

// A 2D affine transform in the row-vector convention: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
// concatenated(t) applies this transform first, then t.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeRotation(double radians);

    constexpr bool isIdentity() const { return *this == AffineTransform(); }
    constexpr bool operator==(const AffineTransform&) const = default;

    AffineTransform concatenated(const AffineTransform& t) const;
    AffineTransform translated(double x, double y) const { return makeTranslation(x, y).concatenated(*this); }
    AffineTransform scaled(double sx, double sy) const { return makeScale(sx, sy).concatenated(*this); }
    AffineTransform rotated(double radians) const { return makeRotation(radians).concatenated(*this); }
    // Nothing when the transform is singular.
    std::optional<AffineTransform> inverted() const;

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rect.
    Rect apply(const Rect& r) const;
};

}
