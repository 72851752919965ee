#include "Platform/Foundation/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>

namespace core {

struct DateFormatter::Engine {
    icu::SimpleDateFormat format;
};

namespace {

icu::UnicodeString unicodeFrom(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// Building an ICU formatter costs far more than using one, and the one-off calls come in runs (a
// screen of tiles, a list of dates). Each thread keeps its own, as a formatter serves one thread
// at a time; the patterns are the program's own few, and the bound only guards against a caller
// that makes them up.
const DateFormatter& localFormatter(const std::string& pattern)
{
    constexpr std::size_t kMostPatterns = 16;
    thread_local std::map<std::string, std::unique_ptr<DateFormatter>, std::less<>> formatters;
    auto found = formatters.find(pattern);
    if (found != formatters.end())
        return *found->second;
    if (formatters.size() >= kMostPatterns)
        formatters.clear();
    return *formatters.emplace(pattern, std::make_unique<DateFormatter>(pattern)).first->second;
}

}

DateFormatter::DateFormatter(std::string pattern, std::string timeZoneId)
    : m_pattern(std::move(pattern))
{
    UErrorCode status = U_ZERO_ERROR;
    // The POSIX locale keeps digits ASCII and month names English whatever the user's locale is.
    auto engine = std::make_unique<Engine>(Engine{icu::SimpleDateFormat(unicodeFrom(m_pattern), icu::Locale("en_US_POSIX"), status)});
    if (U_FAILURE(status))
        return;
    engine->format.setLenient(false);
    if (timeZoneId.empty())
        engine->format.adoptTimeZone(icu::TimeZone::detectHostTimeZone());
    else
        engine->format.adoptTimeZone(icu::TimeZone::createTimeZone(unicodeFrom(timeZoneId)));
    m_format = std::move(engine);
}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::format(Date date) const
{
    if (!m_format)
        return {};
    icu::UnicodeString text;
    m_format->format.format(static_cast<UDate>(date.secondsSince1970() * 1000.0), text);
    std::string result;
    text.toUTF8String(result);
    return result;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const
{
    if (!m_format || text.empty())
        return std::nullopt;
    icu::UnicodeString unicode = unicodeFrom(text);
    icu::ParsePosition position(0);
    UDate value = m_format->format.parse(unicode, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length())
        return std::nullopt;
    // ICU still takes blanks before a field, five-digit years and four digits for "yy"; strict
    // here means the text is exactly what the pattern writes for the date it names.
    Date date = Date::fromSecondsSince1970(value / 1000.0);
    if (format(date) != text)
        return std::nullopt;
    return date;
}

std::string DateFormatter::format(Date date, const std::string& pattern)
{
    return localFormatter(pattern).format(date);
}

std::optional<Date> DateFormatter::parse(std::string_view text, const std::string& pattern)
{
    return localFormatter(pattern).parse(text);
}

}
