// Draws the application's default interface images from manifest.txt: every image in its plain
// size and, as "<name>@2x.png", at twice the size. Usage: ImageGenerator MANIFEST OUTPUT_FOLDER
#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

Colour parseColour(const std::string& text)
{
    Colour colour;
    if (text.size() != 7 && text.size() != 9)
        return colour;
    auto channel = [&](size_t at) { return std::strtol(text.substr(at, 2).c_str(), nullptr, 16) / 255.0; };
    colour.r = channel(1);
    colour.g = channel(3);
    colour.b = channel(5);
    colour.a = text.size() == 9 ? channel(7) : 1.0;
    return colour;
}

Colour mix(Colour a, Colour b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void setColour(cairo_t* cr, Colour c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

struct ImageRecipe {
    std::string name;
    double width = 0;
    double height = 0;
    std::string style;
    std::map<std::string, std::string> options;

    std::string option(const std::string& key, const std::string& fallback = {}) const
    {
        auto found = options.find(key);
        return found == options.end() ? fallback : found->second;
    }
    Colour colour(const std::string& key, const std::string& fallback) const { return parseColour(option(key, fallback)); }
    double number(const std::string& key, double fallback) const
    {
        auto text = option(key);
        return text.empty() ? fallback : std::strtod(text.c_str(), nullptr);
    }
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void verticalGradient(cairo_t* cr, double h, Colour top, Colour bottom)
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Glyphs are drawn in a square box of side s whose top left corner is the origin.
using Glyph = std::function<void(cairo_t*, double s)>;

void strokeStyle(cairo_t* cr, double s, double weight = 0.09)
{
    cairo_set_line_width(cr, std::max(1.0, s * weight));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

struct Point {
    double x = 0, y = 0;
};

// A path through points given as fractions of the glyph's side.
void polyline(cairo_t* cr, double s, std::initializer_list<Point> points)
{
    bool first = true;
    for (auto point : points) {
        if (first)
            cairo_move_to(cr, s * point.x, s * point.y);
        else
            cairo_line_to(cr, s * point.x, s * point.y);
        first = false;
    }
}

void polygon(cairo_t* cr, double s, std::initializer_list<Point> points)
{
    polyline(cr, s, points);
    cairo_close_path(cr);
}

void chevron(cairo_t* cr, double s, double angle)
{
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, angle);
    strokeStyle(cr, s, 0.14);
    cairo_move_to(cr, -s * 0.14, -s * 0.3);
    cairo_line_to(cr, s * 0.16, 0);
    cairo_line_to(cr, -s * 0.14, s * 0.3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void page(cairo_t* cr, double s)
{
    double x = s * 0.24, y = s * 0.1, w = s * 0.52, h = s * 0.8, fold = s * 0.16;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w - fold, y);
    cairo_line_to(cr, x + w, y + fold);
    cairo_line_to(cr, x + w, y + h);
    cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
    strokeStyle(cr, s, 0.07);
    cairo_stroke(cr);
    cairo_move_to(cr, x + w - fold, y);
    cairo_line_to(cr, x + w - fold, y + fold);
    cairo_line_to(cr, x + w, y + fold);
    cairo_stroke(cr);
}

// A page with three lines of text, the first at top, the others gap apart.
void linedPage(cairo_t* cr, double s, double top, double gap)
{
    page(cr, s);
    for (int i = 0; i < 3; ++i)
        polyline(cr, s, {{0.34, top + gap * i}, {0.66, top + gap * i}});
    cairo_stroke(cr);
}

void star(cairo_t* cr, double s)
{
    for (int i = 0; i < 10; ++i) {
        double radius = (i % 2 == 0) ? s * 0.42 : s * 0.18;
        double angle = -M_PI / 2 + i * M_PI / 5;
        double x = s / 2 + radius * std::cos(angle), y = s * 0.53 + radius * std::sin(angle);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

const std::map<std::string, Glyph>& glyphs()
{
    static const std::map<std::string, Glyph> table = {
        {"home", [](cairo_t* cr, double s) {
            polygon(cr, s, {{0.5, 0.1}, {0.92, 0.48}, {0.78, 0.48}, {0.78, 0.88}, {0.58, 0.88}, {0.58, 0.64},
                            {0.42, 0.64}, {0.42, 0.88}, {0.22, 0.88}, {0.22, 0.48}, {0.08, 0.48}});
            cairo_fill(cr);
        }},
        {"catalog", [](cairo_t* cr, double s) {
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    roundedRect(cr, s * (0.12 + 0.42 * column), s * (0.12 + 0.42 * row), s * 0.34, s * 0.34, s * 0.06);
            cairo_fill(cr);
        }},
        {"customer", [](cairo_t* cr, double s) {
            cairo_arc(cr, s * 0.5, s * 0.32, s * 0.19, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_move_to(cr, s * 0.12, s * 0.9);
            cairo_curve_to(cr, s * 0.12, s * 0.58, s * 0.88, s * 0.58, s * 0.88, s * 0.9);
            cairo_close_path(cr);
            cairo_fill(cr);
        }},
        {"inventory", [](cairo_t* cr, double s) {
            polygon(cr, s, {{0.5, 0.08}, {0.9, 0.28}, {0.9, 0.72}, {0.5, 0.92}, {0.1, 0.72}, {0.1, 0.28}});
            strokeStyle(cr, s);
            cairo_stroke(cr);
            polyline(cr, s, {{0.1, 0.28}, {0.5, 0.48}, {0.9, 0.28}});
            polyline(cr, s, {{0.5, 0.48}, {0.5, 0.92}});
            cairo_stroke(cr);
        }},
        {"book", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            cairo_move_to(cr, s * 0.5, s * 0.22);
            cairo_curve_to(cr, s * 0.38, s * 0.12, s * 0.2, s * 0.12, s * 0.08, s * 0.18);
            cairo_line_to(cr, s * 0.08, s * 0.84);
            cairo_curve_to(cr, s * 0.2, s * 0.78, s * 0.38, s * 0.78, s * 0.5, s * 0.88);
            cairo_curve_to(cr, s * 0.62, s * 0.78, s * 0.8, s * 0.78, s * 0.92, s * 0.84);
            cairo_line_to(cr, s * 0.92, s * 0.18);
            cairo_curve_to(cr, s * 0.8, s * 0.12, s * 0.62, s * 0.12, s * 0.5, s * 0.22);
            cairo_close_path(cr);
            cairo_stroke(cr);
            polyline(cr, s, {{0.5, 0.22}, {0.5, 0.88}});
            cairo_stroke(cr);
        }},
        {"quote", [](cairo_t* cr, double s) { linedPage(cr, s, 0.44, 0.14); }},
        {"sync", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.1);
            cairo_arc(cr, s / 2, s / 2, s * 0.32, M_PI * 1.15, M_PI * 1.95);
            cairo_stroke(cr);
            cairo_arc(cr, s / 2, s / 2, s * 0.32, M_PI * 0.15, M_PI * 0.95);
            cairo_stroke(cr);
            auto head = [&](double angle, double direction) {
                double x = s / 2 + s * 0.32 * std::cos(angle), y = s / 2 + s * 0.32 * std::sin(angle);
                double tangent = angle + direction * M_PI / 2;
                double size = s * 0.16;
                cairo_move_to(cr, x + size * std::cos(tangent), y + size * std::sin(tangent));
                cairo_line_to(cr, x + size * std::cos(tangent + 2.3), y + size * std::sin(tangent + 2.3));
                cairo_line_to(cr, x + size * std::cos(tangent - 2.3), y + size * std::sin(tangent - 2.3));
                cairo_close_path(cr);
                cairo_fill(cr);
            };
            head(M_PI * 1.95, 1);
            head(M_PI * 0.95, 1);
        }},
        {"gear", [](cairo_t* cr, double s) {
            for (int i = 0; i < 8; ++i) {
                cairo_save(cr);
                cairo_translate(cr, s / 2, s / 2);
                cairo_rotate(cr, i * M_PI / 4);
                cairo_rectangle(cr, -s * 0.07, -s * 0.44, s * 0.14, s * 0.2);
                cairo_fill(cr);
                cairo_restore(cr);
            }
            cairo_arc(cr, s / 2, s / 2, s * 0.3, 0, 2 * M_PI);
            cairo_arc_negative(cr, s / 2, s / 2, s * 0.12, 2 * M_PI, 0);
            cairo_fill(cr);
        }},
        {"cart", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            polyline(cr, s, {{0.08, 0.2}, {0.22, 0.2}, {0.32, 0.64}, {0.8, 0.64}, {0.9, 0.32}, {0.26, 0.32}});
            cairo_stroke(cr);
            cairo_arc(cr, s * 0.38, s * 0.8, s * 0.07, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, s * 0.74, s * 0.8, s * 0.07, 0, 2 * M_PI);
            cairo_fill(cr);
        }},
        {"play", [](cairo_t* cr, double s) {
            polygon(cr, s, {{0.3, 0.18}, {0.82, 0.5}, {0.3, 0.82}});
            cairo_fill(cr);
        }},
        {"file", [](cairo_t* cr, double s) { linedPage(cr, s, 0.42, 0.13); }},
        {"slides", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.07);
            cairo_rectangle(cr, s * 0.1, s * 0.16, s * 0.8, s * 0.54);
            cairo_stroke(cr);
            polyline(cr, s, {{0.5, 0.7}, {0.5, 0.86}});
            polyline(cr, s, {{0.34, 0.88}, {0.66, 0.88}});
            cairo_stroke(cr);
            cairo_rectangle(cr, s * 0.24, s * 0.46, s * 0.1, s * 0.16);
            cairo_rectangle(cr, s * 0.45, s * 0.36, s * 0.1, s * 0.26);
            cairo_rectangle(cr, s * 0.66, s * 0.28, s * 0.1, s * 0.34);
            cairo_fill(cr);
        }},
        {"plus", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.14);
            polyline(cr, s, {{0.5, 0.24}, {0.5, 0.76}});
            polyline(cr, s, {{0.24, 0.5}, {0.76, 0.5}});
            cairo_stroke(cr);
        }},
        {"minus", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.14);
            polyline(cr, s, {{0.24, 0.5}, {0.76, 0.5}});
            cairo_stroke(cr);
        }},
        {"cross", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.13);
            polyline(cr, s, {{0.3, 0.3}, {0.7, 0.7}});
            polyline(cr, s, {{0.7, 0.3}, {0.3, 0.7}});
            cairo_stroke(cr);
        }},
        {"check", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.12);
            polyline(cr, s, {{0.22, 0.52}, {0.42, 0.72}, {0.8, 0.3}});
            cairo_stroke(cr);
        }},
        {"chevronright", [](cairo_t* cr, double s) { chevron(cr, s, 0); }},
        {"chevronleft", [](cairo_t* cr, double s) { chevron(cr, s, M_PI); }},
        {"chevrondown", [](cairo_t* cr, double s) { chevron(cr, s, M_PI / 2); }},
        {"chevronup", [](cairo_t* cr, double s) { chevron(cr, s, -M_PI / 2); }},
        {"compare", [](cairo_t* cr, double s) {
            roundedRect(cr, s * 0.16, s * 0.2, s * 0.28, s * 0.6, s * 0.05);
            roundedRect(cr, s * 0.56, s * 0.2, s * 0.28, s * 0.6, s * 0.05);
            strokeStyle(cr, s, 0.08);
            cairo_stroke(cr);
            polyline(cr, s, {{0.22, 0.36}, {0.38, 0.36}});
            polyline(cr, s, {{0.62, 0.36}, {0.78, 0.36}});
            cairo_stroke(cr);
        }},
        {"star", [](cairo_t* cr, double s) { star(cr, s); }},
        {"share", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            polyline(cr, s, {{0.34, 0.42}, {0.22, 0.42}, {0.22, 0.88}, {0.78, 0.88}, {0.78, 0.42}, {0.66, 0.42}});
            polyline(cr, s, {{0.5, 0.64}, {0.5, 0.1}});
            polyline(cr, s, {{0.34, 0.26}, {0.5, 0.1}, {0.66, 0.26}});
            cairo_stroke(cr);
        }},
        {"edit", [](cairo_t* cr, double s) {
            cairo_save(cr);
            cairo_translate(cr, s / 2, s / 2);
            cairo_rotate(cr, M_PI / 4);
            cairo_rectangle(cr, -s * 0.09, -s * 0.4, s * 0.18, s * 0.58);
            cairo_fill(cr);
            cairo_move_to(cr, -s * 0.09, s * 0.22);
            cairo_line_to(cr, s * 0.09, s * 0.22);
            cairo_line_to(cr, 0, s * 0.4);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_restore(cr);
        }},
        {"menu", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.1);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, s * 0.2, s * (0.28 + 0.22 * i));
                cairo_line_to(cr, s * 0.8, s * (0.28 + 0.22 * i));
            }
            cairo_stroke(cr);
        }},
        {"split", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            roundedRect(cr, s * 0.14, s * 0.2, s * 0.72, s * 0.6, s * 0.06);
            cairo_stroke(cr);
            polyline(cr, s, {{0.4, 0.2}, {0.4, 0.8}});
            cairo_stroke(cr);
        }},
        {"related", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.09);
            roundedRect(cr, s * 0.12, s * 0.38, s * 0.42, s * 0.24, s * 0.12);
            roundedRect(cr, s * 0.46, s * 0.38, s * 0.42, s * 0.24, s * 0.12);
            cairo_stroke(cr);
        }},
        {"folder", [](cairo_t* cr, double s) {
            polygon(cr, s, {{0.1, 0.24}, {0.4, 0.24}, {0.48, 0.34}, {0.9, 0.34}, {0.9, 0.8}, {0.1, 0.8}});
            cairo_fill(cr);
        }},
        {"mail", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            roundedRect(cr, s * 0.1, s * 0.22, s * 0.8, s * 0.56, s * 0.05);
            cairo_stroke(cr);
            polyline(cr, s, {{0.12, 0.26}, {0.5, 0.56}, {0.88, 0.26}});
            cairo_stroke(cr);
        }},
        {"print", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.08);
            cairo_rectangle(cr, s * 0.28, s * 0.1, s * 0.44, s * 0.24);
            cairo_stroke(cr);
            roundedRect(cr, s * 0.08, s * 0.34, s * 0.84, s * 0.36, s * 0.06);
            cairo_stroke(cr);
            cairo_rectangle(cr, s * 0.28, s * 0.56, s * 0.44, s * 0.32);
            cairo_fill(cr);
        }},
        {"info", [](cairo_t* cr, double s) {
            cairo_arc(cr, s * 0.5, s * 0.26, s * 0.08, 0, 2 * M_PI);
            cairo_fill(cr);
            roundedRect(cr, s * 0.43, s * 0.4, s * 0.14, s * 0.42, s * 0.04);
            cairo_fill(cr);
        }},
        {"percent", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.09);
            polyline(cr, s, {{0.72, 0.24}, {0.28, 0.76}});
            cairo_stroke(cr);
            cairo_arc(cr, s * 0.32, s * 0.32, s * 0.1, 0, 2 * M_PI);
            cairo_stroke(cr);
            cairo_arc(cr, s * 0.68, s * 0.68, s * 0.1, 0, 2 * M_PI);
            cairo_stroke(cr);
        }},
        {"photo", [](cairo_t* cr, double s) {
            strokeStyle(cr, s, 0.06);
            roundedRect(cr, s * 0.08, s * 0.18, s * 0.84, s * 0.64, s * 0.06);
            cairo_stroke(cr);
            polygon(cr, s, {{0.14, 0.76}, {0.38, 0.46}, {0.54, 0.64}, {0.66, 0.52}, {0.86, 0.76}});
            cairo_fill(cr);
            cairo_arc(cr, s * 0.7, s * 0.34, s * 0.07, 0, 2 * M_PI);
            cairo_fill(cr);
        }},
    };
    return table;
}

// Draws a glyph centred in a w x h box, as large as the smaller side allows.
void drawGlyph(cairo_t* cr, const std::string& name, double w, double h, double fraction, Colour colour)
{
    auto found = glyphs().find(name);
    if (found == glyphs().end()) {
        std::fprintf(stderr, "ImageGenerator: unknown glyph %s\n", name.c_str());
        std::exit(1);
    }
    double side = std::min(w, h) * fraction;
    cairo_save(cr);
    cairo_translate(cr, (w - side) / 2, (h - side) / 2);
    setColour(cr, colour);
    found->second(cr, side);
    cairo_restore(cr);
}

void drawBar(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height;
    Colour top = recipe.colour("top", "#2F6AA3"), bottom = recipe.colour("bottom", "#1B4875");
    verticalGradient(cr, h, top, bottom);
    cairo_paint(cr);
    setColour(cr, mix(top, {1, 1, 1, 1}, 0.35));
    cairo_rectangle(cr, 0, 0, w, 1);
    cairo_fill(cr);
    setColour(cr, mix(bottom, {0, 0, 0, 1}, 0.3));
    cairo_rectangle(cr, 0, h - 1, w, 1);
    cairo_fill(cr);
}

void drawButton(cairo_t* cr, const ImageRecipe& recipe, int arrow)
{
    double w = recipe.width, h = recipe.height, r = recipe.number("radius", 5);
    Colour top = recipe.colour("top", "#3F7FBF"), bottom = recipe.colour("bottom", "#1F5590");
    Colour border = recipe.colour("border", "#174270");
    double tip = arrow == 0 ? 0 : h * 0.38;
    auto outline = [&](double inset) {
        double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset, ri = std::max(0.0, r - inset);
        cairo_new_path(cr);
        if (arrow < 0) {
            cairo_move_to(cr, x0, h / 2);
            cairo_line_to(cr, x0 + tip, y0);
            cairo_arc(cr, x1 - ri, y0 + ri, ri, -M_PI / 2, 0);
            cairo_arc(cr, x1 - ri, y1 - ri, ri, 0, M_PI / 2);
            cairo_line_to(cr, x0 + tip, y1);
            cairo_close_path(cr);
        } else if (arrow > 0) {
            cairo_move_to(cr, x1, h / 2);
            cairo_line_to(cr, x1 - tip, y1);
            cairo_arc(cr, x0 + ri, y1 - ri, ri, M_PI / 2, M_PI);
            cairo_arc(cr, x0 + ri, y0 + ri, ri, M_PI, 3 * M_PI / 2);
            cairo_line_to(cr, x1 - tip, y0);
            cairo_close_path(cr);
        } else {
            roundedRect(cr, x0, y0, x1 - x0, y1 - y0, ri);
        }
    };
    outline(0);
    setColour(cr, border);
    cairo_fill(cr);
    outline(1);
    verticalGradient(cr, h, top, bottom);
    cairo_fill(cr);
    // A soft gloss on the upper half.
    cairo_save(cr);
    outline(1);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, w, h * 0.48);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawFrame(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height, r = recipe.number("radius", 5), line = recipe.number("width", 1);
    roundedRect(cr, line / 2, line / 2, w - line, h - line, r);
    setColour(cr, recipe.colour("fill", "#FFFFFF"));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, line);
    setColour(cr, recipe.colour("border", "#9AA8B6"));
    cairo_stroke(cr);
    if (auto glyph = recipe.option("glyph"); !glyph.empty())
        drawGlyph(cr, glyph, w, h, 0.4, recipe.colour("color", "#2E8B57"));
}

void drawIcon(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height;
    std::string plate = recipe.option("plate", "none");
    double fraction = 0.9;
    if (plate == "circle") {
        double radius = std::min(w, h) / 2 - 0.5;
        cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * M_PI);
        setColour(cr, recipe.colour("bg", "#2D6CA8"));
        cairo_fill(cr);
        fraction = 0.62;
    } else if (plate == "rounded") {
        roundedRect(cr, 0.5, 0.5, w - 1, h - 1, std::min(w, h) * 0.22);
        setColour(cr, recipe.colour("bg", "#FFFFFF33"));
        cairo_fill(cr);
        fraction = 0.7;
    }
    drawGlyph(cr, recipe.option("glyph"), w, h, fraction, recipe.colour("color", "#FFFFFF"));
}

void drawPill(cairo_t* cr, const ImageRecipe& recipe, int segment)
{
    double w = recipe.width, h = recipe.height, r = h / 2;
    auto shape = [&](double inset) {
        double x0 = inset, y0 = inset, x1 = w - inset, y1 = h - inset, ri = r - inset;
        cairo_new_path(cr);
        if (segment < 0) {
            cairo_move_to(cr, x1, y0);
            cairo_line_to(cr, x1, y1);
            cairo_arc(cr, x0 + ri, y1 - ri, ri, M_PI / 2, 3 * M_PI / 2);
            cairo_close_path(cr);
        } else if (segment > 0) {
            cairo_move_to(cr, x0, y0);
            cairo_arc(cr, x1 - ri, y0 + ri, ri, -M_PI / 2, M_PI / 2);
            cairo_line_to(cr, x0, y1);
            cairo_close_path(cr);
        } else {
            roundedRect(cr, x0, y0, x1 - x0, y1 - y0, ri);
        }
    };
    shape(0);
    setColour(cr, recipe.colour("border", "#B8C2CC"));
    cairo_fill(cr);
    shape(1);
    setColour(cr, recipe.colour("fill", "#E6ECF2"));
    cairo_fill(cr);
}

void drawCheckbox(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height, side = std::min(w, h) * 0.6;
    double x = (w - side) / 2, y = (h - side) / 2;
    bool on = recipe.option("state") == "on";
    roundedRect(cr, x, y, side, side, side * 0.18);
    setColour(cr, on ? parseColour("#2D6CA8") : parseColour("#FFFFFF"));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    setColour(cr, on ? parseColour("#1F5590") : parseColour("#8797A8"));
    cairo_stroke(cr);
    if (on)
        drawGlyph(cr, "check", w, h, 0.55, {1, 1, 1, 1});
}

void drawPlaceholder(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height;
    verticalGradient(cr, h, parseColour("#F1F4F7"), parseColour("#DCE3EA"));
    cairo_paint(cr);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    setColour(cr, parseColour("#C5CED8"));
    cairo_stroke(cr);
    drawGlyph(cr, recipe.option("glyph"), w, h, 0.55, parseColour("#9AA8B6"));
}

void drawBadge(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height, radius = std::min(w, h) / 2 - 1;
    cairo_arc(cr, w / 2, h / 2, radius, 0, 2 * M_PI);
    setColour(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h / 2, radius - 2, 0, 2 * M_PI);
    setColour(cr, recipe.colour("color", "#D0312D"));
    cairo_fill(cr);
}

// The letter of the mark, white, centred in the box.
void markLetter(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "K", &extents);
    cairo_move_to(cr, x + (w - extents.width) / 2 - extents.x_bearing, y + (h - extents.height) / 2 - extents.y_bearing);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, "K");
}

void drawWordmark(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height;
    std::string style = recipe.option("style", "logo");
    if (style == "app") {
        roundedRect(cr, 0, 0, w, h, w * 0.2);
        verticalGradient(cr, h, parseColour("#3C7DBD"), parseColour("#163A5E"));
        cairo_fill(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, h * 0.62);
        markLetter(cr, 0, 0, w, h);
        cairo_arc(cr, w * 0.78, h * 0.24, w * 0.07, 0, 2 * M_PI);
        setColour(cr, parseColour("#F2A65A"));
        cairo_fill(cr);
        return;
    }
    bool highlight = style == "logo-highlight";
    double mark = h * 0.8, y = (h - mark) / 2;
    roundedRect(cr, 4, y, mark, mark, mark * 0.2);
    setColour(cr, highlight ? parseColour("#F2A65A") : parseColour("#3C7DBD"));
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, mark * 0.7);
    markLetter(cr, 4, y, mark, mark);
    cairo_set_font_size(cr, h * 0.46);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Kalvoria", &extents);
    cairo_move_to(cr, mark + 14 - extents.x_bearing, (h - extents.height) / 2 - extents.y_bearing);
    // Dark on the light bottom bar that the logo stands on.
    setColour(cr, highlight ? parseColour("#E8892B") : parseColour("#24364A"));
    cairo_show_text(cr, "Kalvoria");
}

void fillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Colour colour)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, colour);
    cairo_fill(cr);
}

void fillRounded(cairo_t* cr, double x, double y, double w, double h, double r, Colour colour)
{
    roundedRect(cr, x, y, w, h, r);
    setColour(cr, colour);
    cairo_fill(cr);
}

// The home screen's picture: a catalogue's front page, a calm room with a sofa, a side table and
// a lamp on the left, the company's masthead and a strip of its products on the right, and a light
// floor under the company link at the lower right.
void drawFrontPage(cairo_t* cr, const ImageRecipe& recipe)
{
    double w = recipe.width, h = recipe.height;
    auto sx = [w](double x) { return x * w / 1024; };
    auto sy = [h](double y) { return y * h / 682; };
    // A lamp shade or a pot: edges from (left, right) at the top to (left, right) at the bottom.
    auto trapezoid = [&](double top, double bottom, double topLeft, double topRight, double bottomLeft,
                         double bottomRight, const char* colour) {
        cairo_move_to(cr, sx(topLeft), sy(top));
        cairo_line_to(cr, sx(topRight), sy(top));
        cairo_line_to(cr, sx(bottomRight), sy(bottom));
        cairo_line_to(cr, sx(bottomLeft), sy(bottom));
        cairo_close_path(cr);
        setColour(cr, parseColour(colour));
        cairo_fill(cr);
    };
    verticalGradient(cr, h, parseColour("#F4F7FA"), parseColour("#E2E9F0"));
    cairo_paint(cr);
    fillEllipse(cr, sx(330), sy(300), sx(250), sy(250), parseColour("#FFFFFF8C"));
    fillEllipse(cr, sx(820), sy(150), sx(120), sy(120), parseColour("#DCE6F099"));

    // The floor.
    double floor = sy(530);
    cairo_pattern_t* wood = cairo_pattern_create_linear(0, floor, 0, h);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.925, 0.906, 0.878);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.890, 0.863, 0.827);
    cairo_rectangle(cr, 0, floor, w, h - floor);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    setColour(cr, parseColour("#D5CCBF"));
    cairo_rectangle(cr, 0, floor, w, std::max(1.0, sy(2)));
    cairo_fill(cr);

    // A framed picture over the sofa: hills under a pale sky.
    double fx = sx(250), fy = sy(150), fw = sx(200), fh = sy(130);
    fillRounded(cr, fx - sx(6), fy - sy(6), fw + sx(12), fh + sy(12), sx(3), parseColour("#FFFFFF"));
    cairo_save(cr);
    cairo_rectangle(cr, fx, fy, fw, fh);
    cairo_clip(cr);
    verticalGradient(cr, fy + fh, parseColour("#CFE0EE"), parseColour("#F1E6D6"));
    cairo_paint(cr);
    fillEllipse(cr, fx + fw * 0.3, fy + fh * 1.05, fw * 0.55, fh * 0.5, parseColour("#8FB39A"));
    fillEllipse(cr, fx + fw * 0.8, fy + fh * 1.1, fw * 0.5, fh * 0.55, parseColour("#6F9A80"));
    fillEllipse(cr, fx + fw * 0.75, fy + fh * 0.3, fw * 0.07, fw * 0.07, parseColour("#F2C08A"));
    cairo_restore(cr);

    // The sofa and its shadow.
    fillEllipse(cr, sx(350), sy(532), sx(200), sy(12), parseColour("#0000001F"));
    fillRounded(cr, sx(215), sy(372), sx(270), sy(72), sx(22), parseColour("#4A7FB0"));
    fillRounded(cr, sx(200), sy(422), sx(300), sy(92), sx(18), parseColour("#3C6E9E"));
    fillRounded(cr, sx(185), sy(400), sx(42), sy(114), sx(16), parseColour("#335F89"));
    fillRounded(cr, sx(473), sy(400), sx(42), sy(114), sx(16), parseColour("#335F89"));
    fillRounded(cr, sx(240), sy(428), sx(108), sy(26), sx(10), parseColour("#4F86B8"));
    fillRounded(cr, sx(352), sy(428), sx(108), sy(26), sx(10), parseColour("#4F86B8"));
    fillRounded(cr, sx(395), sy(392), sx(52), sy(40), sx(10), parseColour("#F2A65A"));
    for (double x : {205.0, 487.0})
        fillRounded(cr, sx(x), sy(512), sx(8), sy(18), sx(2), parseColour("#5A4632"));

    // The side table with its lamp.
    fillEllipse(cr, sx(612), sy(532), sx(52), sy(7), parseColour("#0000001A"));
    fillRounded(cr, sx(607), sy(450), sx(10), sy(80), sx(3), parseColour("#A98460"));
    fillEllipse(cr, sx(612), sy(528), sx(34), sy(6), parseColour("#A98460"));
    fillEllipse(cr, sx(612), sy(448), sx(48), sy(9), parseColour("#C8A27A"));
    setColour(cr, parseColour("#6B5B4B"));
    cairo_rectangle(cr, sx(610), sy(330), sx(4), sy(112));
    cairo_fill(cr);
    fillEllipse(cr, sx(612), sy(442), sx(18), sy(5), parseColour("#6B5B4B"));
    trapezoid(290, 338, 585, 639, 568, 656, "#F2A65A");

    // A plant in a pot at the left.
    fillEllipse(cr, sx(112), sy(532), sx(36), sy(6), parseColour("#0000001A"));
    for (auto [x, y, rx, ry] : {std::array<double, 4>{92, 420, 22, 50}, {130, 410, 20, 56}, {112, 392, 18, 60},
                                {78, 448, 18, 34}, {146, 450, 18, 32}})
        fillEllipse(cr, sx(x), sy(y), sx(rx), sy(ry), parseColour(x == 112 ? "#5F8F6C" : "#74A381"));
    trapezoid(470, 530, 86, 138, 94, 130, "#B8C4CF");

    // The page's masthead: the company's mark and name, an accent rule, and a strip of the
    // catalogue's products (a chair, a lamp, a desk) on their own plates. No words but the name, so
    // that the picture reads the same in every language.
    double tx = sx(690), markSize = sy(64);
    roundedRect(cr, tx, sy(262), markSize, markSize, markSize * 0.2);
    verticalGradient(cr, sy(262) + markSize, parseColour("#3C7DBD"), parseColour("#1F5590"));
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, markSize * 0.7);
    markLetter(cr, tx, sy(262), markSize, markSize);
    cairo_set_font_size(cr, sy(40));
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "Kalvoria", &extents);
    cairo_move_to(cr, tx + markSize + sx(16) - extents.x_bearing, sy(262) + (markSize - extents.height) / 2 - extents.y_bearing);
    setColour(cr, parseColour("#24364A"));
    cairo_show_text(cr, "Kalvoria");
    fillRounded(cr, tx, sy(352), sx(64), sy(5), sy(2.5), parseColour("#F2A65A"));

    double plate = sx(78), gap = sx(14), py = sy(378);
    for (int k = 0; k < 3; ++k) {
        double px = tx + k * (plate + gap);
        fillEllipse(cr, px + plate / 2, py + plate + sy(6), plate * 0.42, sy(5), parseColour("#0000001A"));
        fillRounded(cr, px, py, plate, plate, sx(10), parseColour("#FFFFFF"));
        double cx = px + plate / 2, base = py + plate * 0.82;
        if (k == 0) {
            // An office chair: back, seat, column and base.
            fillRounded(cr, cx - plate * 0.18, py + plate * 0.14, plate * 0.36, plate * 0.34, plate * 0.08, parseColour("#3C6E9E"));
            fillRounded(cr, cx - plate * 0.24, py + plate * 0.5, plate * 0.48, plate * 0.1, plate * 0.05, parseColour("#335F89"));
            fillRounded(cr, cx - plate * 0.03, py + plate * 0.6, plate * 0.06, plate * 0.16, 1, parseColour("#6B5B4B"));
            fillRounded(cr, cx - plate * 0.22, base - plate * 0.06, plate * 0.44, plate * 0.05, plate * 0.02, parseColour("#6B5B4B"));
        } else if (k == 1) {
            // A desk lamp: shade, arm and foot.
            cairo_move_to(cr, cx - plate * 0.22, py + plate * 0.42);
            cairo_line_to(cr, cx + plate * 0.06, py + plate * 0.42);
            cairo_line_to(cr, cx - plate * 0.02, py + plate * 0.16);
            cairo_line_to(cr, cx - plate * 0.14, py + plate * 0.16);
            cairo_close_path(cr);
            setColour(cr, parseColour("#F2A65A"));
            cairo_fill(cr);
            cairo_set_line_width(cr, plate * 0.05);
            cairo_move_to(cr, cx - plate * 0.08, py + plate * 0.42);
            cairo_line_to(cr, cx + plate * 0.12, py + plate * 0.6);
            cairo_line_to(cr, cx + plate * 0.02, base - plate * 0.06);
            setColour(cr, parseColour("#6B5B4B"));
            cairo_stroke(cr);
            fillRounded(cr, cx - plate * 0.14, base - plate * 0.07, plate * 0.3, plate * 0.06, plate * 0.03, parseColour("#6B5B4B"));
        } else {
            // A desk: top, drawers and legs.
            fillRounded(cr, cx - plate * 0.34, py + plate * 0.36, plate * 0.68, plate * 0.07, 1, parseColour("#A98460"));
            fillRounded(cr, cx + plate * 0.06, py + plate * 0.43, plate * 0.24, plate * 0.3, 1, parseColour("#C8A27A"));
            for (double dy : {0.52, 0.63})
                fillRounded(cr, cx + plate * 0.14, py + plate * dy, plate * 0.08, plate * 0.02, 1, parseColour("#6B5B4B"));
            fillRounded(cr, cx - plate * 0.3, py + plate * 0.43, plate * 0.05, plate * 0.33, 1, parseColour("#A98460"));
        }
    }
}

void draw(cairo_t* cr, const ImageRecipe& recipe)
{
    const std::string& style = recipe.style;
    if (style == "bar")
        drawBar(cr, recipe);
    else if (style == "fill") {
        setColour(cr, recipe.colour("color", "#FFFFFF"));
        cairo_paint(cr);
    } else if (style == "gradient") {
        verticalGradient(cr, recipe.height, recipe.colour("top", "#FFFFFF"), recipe.colour("bottom", "#DDDDDD"));
        cairo_paint(cr);
    } else if (style == "line") {
        setColour(cr, recipe.colour("color", "#C5CED8"));
        cairo_paint(cr);
    } else if (style == "button")
        drawButton(cr, recipe, 0);
    else if (style == "back")
        drawButton(cr, recipe, -1);
    else if (style == "forward")
        drawButton(cr, recipe, 1);
    else if (style == "frame")
        drawFrame(cr, recipe);
    else if (style == "icon")
        drawIcon(cr, recipe);
    else if (style == "pill")
        drawPill(cr, recipe, 0);
    else if (style == "segment-left")
        drawPill(cr, recipe, -1);
    else if (style == "segment-right")
        drawPill(cr, recipe, 1);
    else if (style == "checkbox")
        drawCheckbox(cr, recipe);
    else if (style == "placeholder")
        drawPlaceholder(cr, recipe);
    else if (style == "badge")
        drawBadge(cr, recipe);
    else if (style == "wordmark")
        drawWordmark(cr, recipe);
    else if (style == "frontpage")
        drawFrontPage(cr, recipe);
    else {
        std::fprintf(stderr, "ImageGenerator: unknown style %s for %s\n", style.c_str(), recipe.name.c_str());
        std::exit(1);
    }
}

bool render(const ImageRecipe& recipe, int scale, const std::filesystem::path& file)
{
    int pixelsWide = static_cast<int>(std::lround(recipe.width * scale));
    int pixelsHigh = static_cast<int>(std::lround(recipe.height * scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    draw(cr, recipe);
    cairo_destroy(cr);
    auto temporary = file;
    temporary += ".part";
    bool ok = cairo_surface_write_to_png(surface, temporary.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    std::error_code error;
    if (ok)
        std::filesystem::rename(temporary, file, error);
    return ok && !error;
}

std::vector<ImageRecipe> readManifest(const std::filesystem::path& file)
{
    std::vector<ImageRecipe> recipes;
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto hash = line.find('#');
        if (hash != std::string::npos && (hash == 0 || line.find_first_not_of(" \t") == hash))
            continue;
        std::istringstream words(line);
        ImageRecipe recipe;
        if (!(words >> recipe.name))
            continue;
        if (!(words >> recipe.width >> recipe.height >> recipe.style) || recipe.width <= 0 || recipe.height <= 0) {
            std::fprintf(stderr, "ImageGenerator: %s:%d: bad line\n", file.c_str(), number);
            std::exit(1);
        }
        std::string option;
        while (words >> option) {
            auto equals = option.find('=');
            if (equals == std::string::npos)
                continue;
            recipe.options[option.substr(0, equals)] = option.substr(equals + 1);
        }
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ImageGenerator MANIFEST OUTPUT_FOLDER\n");
        return 2;
    }
    std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output, error);
    auto recipes = readManifest(argv[1]);
    if (recipes.empty()) {
        std::fprintf(stderr, "ImageGenerator: no images in %s\n", argv[1]);
        return 1;
    }
    for (const auto& recipe : recipes) {
        auto stem = recipe.name.substr(0, recipe.name.size() - 4);
        if (!render(recipe, 1, output / recipe.name) || !render(recipe, 2, output / (stem + "@2x.png"))) {
            std::fprintf(stderr, "ImageGenerator: cannot write %s\n", recipe.name.c_str());
            return 1;
        }
    }
    return 0;
}
