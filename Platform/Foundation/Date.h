#pragma once

#include <compare>

namespace core {

// A moment in time: seconds since 1 January 1970 UTC, with fractions. Dates read "now" from the
// main run loop's clock, so tests that inject a manual clock control it.
class Date {
public:
    constexpr Date() = default;
    static constexpr Date fromSecondsSince1970(double seconds) { return Date(seconds); }
    static Date now();

    constexpr double secondsSince1970() const { return m_seconds; }
    constexpr Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    constexpr double secondsSince(Date other) const { return m_seconds - other.m_seconds; }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) { }

    double m_seconds = 0;
};

}
