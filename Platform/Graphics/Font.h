#pragma once

#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

// A font by the PostScript-style name the screens use ("Helvetica-Bold", "Arial-BoldMT",
// "Verdana-Italic", "Zapfino") and a size in points. The name's family is looked up through our
// fontconfig set-up (FontLibrary), which maps it to an installed face; the suffix gives weight and
// slant. Cheap to copy.
class Font {
public:
    Font();
    Font(const std::string& name, double size);

    static Font named(const std::string& name, double size) { return Font(name, size); }
    static Font systemFont(double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);

    const std::string& name() const { return m_name; }
    double size() const { return m_size; }
    const std::string& family() const { return m_family; }
    bool isBold() const { return m_bold; }
    bool isItalic() const { return m_italic; }
    Font withSize(double size) const;

    // Metrics of the face that fontconfig picked, in points.
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    // The family of the face that a Latin text in this font is drawn with.
    std::string resolvedFamily() const;

    const PangoFontDescription* description() const { return m_description.get(); }

    bool operator==(const Font& o) const { return m_name == o.m_name && m_size == o.m_size; }

private:
    struct Metrics {
        double ascender = 0;
        double descender = 0;
    };
    Metrics metrics() const;

    std::string m_name;
    std::string m_family;
    double m_size = 0;
    bool m_bold = false;
    bool m_italic = false;
    std::shared_ptr<PangoFontDescription> m_description;
};

}
