/*
 * Turns a product text into runs of text with one font each. attributedText returns a text without
 * tags unchanged; otherwise it walks the source once, from left to right, and passes tags,
 * entities and plain text to a Builder. The Builder collapses whitespace, tracks open bold, italic
 * and list tags, and starts a new run when the font changes. Its finish() must come last, since it
 * closes the open run and trims the end.
 */
#include "Classes/Catalogue/SimpleHtml.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The cast matters because tolower is undefined for negative values, which UTF-8 bytes can be in a
// plain char. The length stays the same, so positions found in the result also fit the source.
std::string lower(std::string text)
{
    for (char& ch : text)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Zero, surrogates and values above 0x10FFFF give an empty string, which the parser treats as an
// unknown entity. For example, 0x20AC becomes the three bytes E2 82 AC.
std::string utf8(std::uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    std::string out;
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
    return out;
}

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

// The name of a tag from its inside ("/p", "br /", "a href=..."), lower case, and whether it closes.
std::pair<std::string, bool> tagName(const std::string& inside)
{
    size_t at = 0;
    bool closing = at < inside.size() && inside[at] == '/';
    if (closing)
        ++at;
    size_t end = at;
    // Attributes and a trailing slash end the name. A declaration such as "!DOCTYPE html" gives an
    // empty name.
    while (end < inside.size() && std::isalnum(static_cast<unsigned char>(inside[end])))
        ++end;
    return {lower(inside.substr(at, end - at)), closing};
}

// Keeps references to the caller's fonts, so it must not outlive them. m_current is the run still
// being written and m_runs holds the finished ones.
class Builder {
public:
    Builder(const gfx::Font& regular, const gfx::Font& bold, const gfx::Font& italic, std::optional<gfx::Color> color)
        : m_regular(regular), m_bold(bold), m_italic(italic), m_color(color) { }

    void text(const std::string& piece)
    {
        // A space is written only after something other than a space or line start, so "a \n b"
        // becomes "a b". m_lastChar carries over between calls, so this also works across tags.
        for (char ch : piece) {
            if (!isSpace(ch))
                append(std::string(1, ch));
            else if (!atLineStart() && m_lastChar != ' ')
                append(" ");
        }
    }
    // Text that keeps its spaces (an entity such as &nbsp;).
    void literal(const std::string& piece) { append(piece); }
    void lineBreak()
    {
        dropTrailingSpace();
        append("\n");
    }
    // Unlike lineBreak, adds nothing at the start of a line. So "</p><p>" makes one break, while
    // two br tags make an empty line.
    void endLine()
    {
        dropTrailingSpace();
        if (!atLineStart())
            append("\n");
    }
    // Counts depth so that nested b and strong tags end only with the outermost one. Stopping at
    // zero keeps a stray closing tag from cancelling a later opening one.
    void bold(bool open) { m_bold_depth = std::max(0, m_bold_depth + (open ? 1 : -1)); }
    void italic(bool open) { m_italic_depth = std::max(0, m_italic_depth + (open ? 1 : -1)); }
    void openList(bool ordered)
    {
        endLine();
        m_lists.push_back({ordered, 0});
    }
    void closeList()
    {
        endLine();
        if (!m_lists.empty())
            m_lists.pop_back();
    }
    void item()
    {
        endLine();
        // Two spaces for each level below the first, so an item three lists deep gets four. This
        // goes through append because text() would drop spaces at a line start.
        std::string indent(m_lists.empty() ? 0 : 2 * (m_lists.size() - 1), ' ');
        if (!m_lists.empty() && m_lists.back().ordered)
            append(indent + std::to_string(++m_lists.back().count) + ". ");
        else
            append(indent + "\u2022 ");
    }

    gfx::AttributedText finish()
    {
        dropTrailingSpace();
        // The open run must join m_runs first, or the trimming below would miss it.
        flush();
        // No empty lines after the last text.
        while (!m_runs.empty()) {
            auto& last = m_runs.back().first;
            while (!last.empty() && last.back() == '\n')
                last.pop_back();
            if (!last.empty())
                break;
            m_runs.pop_back();
        }
        gfx::AttributedText made;
        for (auto& [text, font] : m_runs)
            made.append(std::move(text), font, m_color);
        return made;
    }

private:
    struct List {
        bool ordered;
        int count;
    };

    // Bold wins where bold and italic overlap. The result refers to one of three fixed members,
    // which lets append compare fonts by address.
    const gfx::Font& currentFont() const
    {
        if (m_bold_depth > 0)
            return m_bold;
        return m_italic_depth > 0 ? m_italic : m_regular;
    }
    bool atLineStart() const { return m_lastChar == 0 || m_lastChar == '\n'; }
    // A space collapsed from the source never ends a line; it is kept in the run it was read in.
    void dropTrailingSpace()
    {
        std::string& last = !m_current.empty() ? m_current : (m_runs.empty() ? m_current : m_runs.back().first);
        if (last.empty() || last.back() != ' ')
            return;
        last.pop_back();
        // Dropping the space can empty the current run, so the last character may have to come
        // from an earlier one.
        m_lastChar = lastCharBefore();
    }
    char lastCharBefore() const
    {
        if (!m_current.empty())
            return m_current.back();
        for (auto it = m_runs.rbegin(); it != m_runs.rend(); ++it) {
            if (!it->first.empty())
                return it->first.back();
        }
        return 0;
    }
    void append(const std::string& piece)
    {
        if (piece.empty())
            return;
        const gfx::Font& font = currentFont();
        if (m_current.empty() || &font == m_currentFont) {
            m_currentFont = &font;
            m_current += piece;
        } else {
            flush();
            m_currentFont = &font;
            m_current = piece;
        }
        m_lastChar = piece.back();
    }
    void flush()
    {
        if (!m_current.empty() && m_currentFont)
            m_runs.emplace_back(std::move(m_current), *m_currentFont);
        // A moved-from string has no definite content, and later code tests whether m_current is
        // empty.
        m_current.clear();
    }

    const gfx::Font& m_regular;
    const gfx::Font& m_bold;
    const gfx::Font& m_italic;
    std::optional<gfx::Color> m_color;
    std::vector<std::pair<std::string, gfx::Font>> m_runs;
    std::string m_current;
    const gfx::Font* m_currentFont = nullptr;
    // Zero means nothing has been written yet and counts as a line start, so leading spaces and
    // block tags leave no trace.
    char m_lastChar = 0;
    int m_bold_depth = 0;
    int m_italic_depth = 0;
    std::vector<List> m_lists;
};

}

bool SimpleHtml::looksLikeHtml(const std::string& text)
{
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        size_t next = at + 1;
        if (next < text.size() && text[next] == '/')
            ++next;
        // Needs a letter or "!" right after "<" or "</", and a ">" further on. "5 < 6" is
        // therefore plain text, and so is an unfinished "<br".
        if (next < text.size() && (std::isalpha(static_cast<unsigned char>(text[next])) || text[next] == '!')
            && text.find('>', next) != std::string::npos)
            return true;
    }
    return false;
}

std::string SimpleHtml::entity(const std::string& name)
{
    if (name.size() > 1 && name[0] == '#') {
        bool hex = name[1] == 'x' || name[1] == 'X';
        std::string digits = name.substr(hex ? 2 : 1);
        // Eight digits fit in 32 bits in either base, so the conversion can't overflow; utf8 then
        // rejects values out of range. Both "#8364" and "#x20AC" give the euro sign.
        if (digits.empty() || digits.size() > 8)
            return {};
        for (char ch : digits) {
            if (hex ? !std::isxdigit(static_cast<unsigned char>(ch)) : !std::isdigit(static_cast<unsigned char>(ch)))
                return {};
        }
        return utf8(std::uint32_t(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10)));
    }
    static const std::pair<const char*, const char*> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00A0"},
        {"copy", "\u00A9"}, {"reg", "\u00AE"}, {"trade", "\u2122"}, {"deg", "\u00B0"}, {"times", "\u00D7"},
        {"ndash", "\u2013"}, {"mdash", "\u2014"}, {"hellip", "\u2026"}, {"euro", "\u20AC"}, {"pound", "\u00A3"},
        {"yen", "\u00A5"}, {"laquo", "\u00AB"}, {"raquo", "\u00BB"}, {"bull", "\u2022"}, {"middot", "\u00B7"},
    };
    // The comparison is case-sensitive: "amp" is found, "AMP" is not.
    for (const auto& [key, value] : named) {
        if (name == key)
            return value;
    }
    return {};
}

gfx::AttributedText SimpleHtml::attributedText(const std::string& text, const gfx::Font& regular, const gfx::Font& bold,
                                               const gfx::Font& italic, std::optional<gfx::Color> color)
{
    if (!looksLikeHtml(text))
        return gfx::AttributedText(text, regular, color);
    Builder out(regular, bold, italic, color);
    size_t at = 0;
    while (at < text.size()) {
        char ch = text[at];
        if (ch == '<') {
            // Comments come before the general tag case because they may contain ">". One that is
            // never closed swallows the rest of the text.
            if (text.compare(at, 4, "<!--") == 0) {
                size_t end = text.find("-->", at + 4);
                at = end == std::string::npos ? text.size() : end + 3;
                continue;
            }
            size_t end = text.find('>', at + 1);
            auto [name, closing] = end == std::string::npos ? std::pair<std::string, bool>{} : tagName(text.substr(at + 1, end - at - 1));
            // A "<" that starts no tag is shown as it is, and parsing goes on one character later.
            // Declarations have no name either, but their "!" lets them pass as tags that show
            // nothing.
            if (end == std::string::npos || (name.empty() && text[at + 1] != '!')) {
                out.text("<");
                ++at;
                continue;
            }
            at = end + 1;
            if (!closing && (name == "script" || name == "style")) {
                size_t close = lower(text).find("</" + name, at);
                at = close == std::string::npos ? text.size() : text.find('>', close) + 1;
                // If the closing tag lacks its ">", npos + 1 wraps round to 0. Without this check
                // parsing would start over from the beginning and never end.
                if (at == 0)
                    at = text.size();
                continue;
            }
            if (name == "br")
                out.lineBreak();
            else if (name == "p" || name == "div" || name == "h1" || name == "h2" || name == "h3" || name == "h4")
                out.endLine();
            else if (name == "b" || name == "strong")
                out.bold(!closing);
            else if (name == "i" || name == "em")
                out.italic(!closing);
            else if (name == "ul" || name == "ol")
                closing ? out.closeList() : out.openList(name == "ol");
            else if (name == "li")
                closing ? out.endLine() : out.item();
            continue;
        }
        if (ch == '&') {
            size_t end = text.find(';', at + 1);
            // Allows names of up to nine characters, so a distant semicolon isn't taken for an
            // entity's end. An unknown name falls through and is shown as written.
            if (end != std::string::npos && end - at <= 10) {
                std::string value = entity(text.substr(at + 1, end - at - 1));
                if (!value.empty()) {
                    out.literal(value);
                    at = end + 1;
                    continue;
                }
            }
        }
        // Searching from at + 1 takes in an "&" that began no known entity, as in "Fish & chips";
        // searching from at would find it again and loop forever.
        size_t next = text.find_first_of("<&", at + 1);
        if (next == std::string::npos)
            next = text.size();
        out.text(text.substr(at, next - at));
        at = next;
    }
    return out.finish();
}
