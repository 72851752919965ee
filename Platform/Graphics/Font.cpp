/*
 * Turns a PostScript-style font name and a size into a Pango font description, and reports on the
 * face that it resolves to. The constructor parses the name once into a family and two style flags
 * and builds the description, which copies of the font then share. Metrics and the resolved family
 * are not kept: each call asks Pango again through FontLibrary's measuring context for the calling
 * thread, so the first one may also set up fontconfig.
 */
#include "Platform/Graphics/Font.h"

#include "Platform/Graphics/FontLibrary.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace gfx {

namespace {

constexpr const char* kSystemFamily = "system-ui";
constexpr const char* kSystemName = ".SystemFont";
constexpr const char* kBoldSystemName = ".SystemFont-Bold";
constexpr const char* kItalicSystemName = ".SystemFont-Italic";

struct Style {
    std::string_view suffix;
    bool bold;
    bool italic;
};

// Suffixes match exactly, case included. "Medium", "Light" and "Book" change no flag; they are
// listed so that they are cut off the family name.
constexpr std::array<Style, 11> kStyles{{
    {"Regular", false, false},
    {"Roman", false, false},
    {"Medium", false, false},
    {"Light", false, false},
    {"Book", false, false},
    {"Bold", true, false},
    {"Italic", false, true},
    {"Oblique", false, true},
    {"BoldItalic", true, true},
    {"BoldOblique", true, true},
    {"Black", true, false},
}};

// "Arial-BoldMT" is Arial bold, "ArialMT" is Arial: the trailing "MT" names the foundry only.
std::string_view withoutFoundry(std::string_view s)
{
    // The length test keeps a name that is just "MT" from becoming empty.
    if (s.size() > 2 && s.ends_with("MT"))
        s.remove_suffix(2);
    return s;
}

// Splits at the last dash, but only when a known style follows it: "Arial-BoldMT" gives "BoldMT",
// then "Bold", so the family is "Arial" and bold is set. With an unknown suffix the whole name,
// dash included, becomes the family.
void parseName(const std::string& name, std::string& family, bool& bold, bool& italic)
{
    bold = italic = false;
    if (name == kSystemName || name.empty()) {
        family = kSystemFamily;
        return;
    }
    if (name == kBoldSystemName || name == kItalicSystemName) {
        family = kSystemFamily;
        bold = name == kBoldSystemName;
        italic = name == kItalicSystemName;
        return;
    }
    std::string_view n = name;
    auto dash = n.rfind('-');
    if (dash != std::string_view::npos && dash > 0) {
        std::string_view suffix = withoutFoundry(n.substr(dash + 1));
        for (const auto& s : kStyles) {
            if (suffix == s.suffix) {
                bold = s.bold;
                italic = s.italic;
                family = std::string(withoutFoundry(n.substr(0, dash)));
                return;
            }
        }
    }
    family = std::string(withoutFoundry(n));
}

}

Font::Font()
    : Font(kSystemName, 17)
{
}

// A size that is zero, negative or NaN becomes 17. The name is kept as given, because withSize()
// parses it again.
Font::Font(const std::string& name, double size)
    : m_name(name)
    , m_size(size > 0 ? size : 17)
{
    parseName(m_name, m_family, m_bold, m_italic);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, m_family.c_str());
    pango_font_description_set_weight(d, m_bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, m_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    // An absolute size is not multiplied by the context's resolution; 12 points become 12 * 1024
    // Pango units.
    pango_font_description_set_absolute_size(d, m_size * PANGO_SCALE);
    m_description = std::shared_ptr<PangoFontDescription>(d, pango_font_description_free);
}

Font Font::systemFont(double size)
{
    return Font(kSystemName, size);
}

Font Font::boldSystemFont(double size)
{
    return Font(kBoldSystemName, size);
}

Font Font::italicSystemFont(double size)
{
    return Font(kItalicSystemName, size);
}

Font Font::withSize(double size) const
{
    return Font(m_name, size);
}

Font::Metrics Font::metrics() const
{
    Metrics m;
    PangoContext* context = FontLibrary::measuringContext();
    // The fixed language keeps the metrics from changing with the user's locale.
    PangoFontMetrics* fm = pango_context_get_metrics(context, m_description.get(), pango_language_from_string("en"));
    if (fm) {
        m.ascender = pango_font_metrics_get_ascent(fm) / double(PANGO_SCALE);
        m.descender = pango_font_metrics_get_descent(fm) / double(PANGO_SCALE);
        pango_font_metrics_unref(fm);
    }
    return m;
}

double Font::ascender() const
{
    return metrics().ascender;
}

double Font::descender() const
{
    return metrics().descender;
}

double Font::lineHeight() const
{
    Metrics m = metrics();
    return m.ascender + m.descender;
}

std::string Font::resolvedFamily() const
{
    PangoContext* context = FontLibrary::measuringContext();
    PangoFont* font = pango_font_map_load_font(FontLibrary::fontMap(), context, m_description.get());
    if (!font)
        return {};
    PangoFontDescription* d = pango_font_describe(font);
    // The family string belongs to the description, so it is copied before the description is
    // freed.
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    pango_font_description_free(d);
    g_object_unref(font);
    return family;
}

}
