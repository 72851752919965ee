#pragma once

#include "Platform/Foundation/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Writes and reads dates with a fixed pattern in the Unicode date-pattern syntax ("MM/dd/yyyy
// HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yy/MM/dd", "HH:mm MM/dd/yy", "yyMMddHHmmss", ...), in the
// local time zone unless another is named. Parsing is strict: the text must be exactly what the
// pattern writes for a real date (no blanks around it, no missing zeros, no four-digit "yy").
// One formatter serves one thread at a time.
class DateFormatter {
public:
    // An empty time zone id means the process's local time zone.
    explicit DateFormatter(std::string pattern, std::string timeZoneId = {});
    ~DateFormatter();
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    const std::string& pattern() const { return m_pattern; }
    // False when the pattern itself was refused; such a formatter writes "" and parses nothing.
    bool isValid() const { return m_format != nullptr; }

    std::string format(Date date) const;
    std::optional<Date> parse(std::string_view text) const;

    // One-off forms, through a formatter that the calling thread makes once for the pattern and
    // keeps: they use the local time zone as it was when that formatter was made.
    static std::string format(Date date, const std::string& pattern);
    [[nodiscard]] static std::optional<Date> parse(std::string_view text, const std::string& pattern);

private:
    std::string m_pattern;
    struct Engine;
    std::unique_ptr<Engine> m_format;
};

}
