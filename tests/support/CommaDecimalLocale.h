#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace testing_support {

// Puts the C library's numbers into a locale whose decimal mark is "," for its lifetime, so that a
// test shows which texts would follow it; a missing locale fails the test (scripts/packages.txt
// installs them all).
class CommaDecimalLocale {
public:
    CommaDecimalLocale()
    {
        const char* previous = std::setlocale(LC_NUMERIC, nullptr);
        m_previous = previous ? previous : "C";
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(m_active) << "the locale de_DE.UTF-8 is not installed";
        if (m_active) {
            EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        }
    }
    ~CommaDecimalLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool isActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

}
