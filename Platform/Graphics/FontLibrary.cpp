/*
 * Loads one fontconfig configuration for the process and builds from it, for each thread that
 * asks, a Pango font map, a measuring context and a short list of drawing contexts. The
 * configuration is shared behind a mutex, while the Pango objects are thread-local and need no
 * lock. A generation counter ties the two together: every set-up raises it, and a thread that
 * holds an older number drops its objects and builds new ones at its next request.
 */
#include "Platform/Graphics/FontLibrary.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace gfx {

namespace {

// Guards the configuration, its origin flag and its path, which setUp() replaces together.
std::mutex g_mutex;
FcConfig* g_config = nullptr;
bool g_ownConfiguration = false;
std::filesystem::path g_configurationFile;
// Bumped by every set-up, so threads drop font maps made from an older configuration.
std::atomic<int> g_generation{0};

// Animated scales draw at many transformations in turn; a few contexts keep the usual ones.
constexpr size_t kDrawingContexts = 8;

// A drawing context and what it was made for: the surface kind, the user transformation without
// its translation, and the surface's device scale.
struct DrawingContext {
    cairo_surface_type_t surface;
    std::array<double, 6> transform;
    PangoContext* context;
};

struct ThreadFonts {
    // No real generation is -1, so a thread's first request builds its objects.
    int generation = -1;
    PangoFontMap* fontMap = nullptr;
    PangoContext* measuring = nullptr;
    std::vector<DrawingContext> drawing; // most recently used first

    void reset()
    {
        for (auto& d : drawing)
            g_object_unref(d.context);
        drawing.clear();
        if (measuring)
            g_object_unref(measuring);
        if (fontMap)
            g_object_unref(fontMap);
        measuring = nullptr;
        fontMap = nullptr;
    }
    ~ThreadFonts() { reset(); }
};

thread_local ThreadFonts t_fonts;

std::filesystem::path defaultFontsFolder()
{
    return core::Locations::bundleFolder() / "fonts";
}

// An explicit setUp() leaves the counter above zero, and the default set-up is then skipped. The
// check is repeated inside call_once for a setUp() that finished in between. Callers must not hold
// g_mutex here, since setUp() locks it and it is not recursive.
void ensureSetUp()
{
    static std::once_flag once;
    if (g_generation.load() != 0)
        return;
    std::call_once(once, [] {
        if (g_generation.load() != 0)
            return;
        std::string error;
        if (!FontLibrary::setUp(defaultFontsFolder(), &error))
            core::Log::printf("fonts: %s; using the system's font set-up", error.c_str());
    });
}

ThreadFonts& threadFonts()
{
    ensureSetUp();
    // The number is read before the configuration. If a set-up comes in between, the new map
    // carries the older number and is merely rebuilt at the next call; the other order could keep
    // an outdated map.
    int generation = g_generation.load();
    if (t_fonts.generation != generation || !t_fonts.fontMap) {
        t_fonts.reset();
        t_fonts.fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        {
            std::lock_guard lock(g_mutex);
            if (g_config && PANGO_IS_FC_FONT_MAP(t_fonts.fontMap))
                pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(t_fonts.fontMap), g_config);
        }
        // Pango's default font map is per thread, so code on this thread that relies on the
        // default gets the same faces.
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(t_fonts.fontMap));
        t_fonts.measuring = pango_font_map_create_context(t_fonts.fontMap);
        FontLibrary::configure(t_fonts.measuring);
        t_fonts.generation = generation;
    }
    return t_fonts;
}

}

bool FontLibrary::setUp(const std::filesystem::path& fontsFolder, std::string* error)
{
    std::lock_guard lock(g_mutex);
    auto file = fontsFolder / "fonts.conf";
    FcConfig* config = nullptr;
    std::error_code ec;
    // With an empty folder the path would be a bare "fonts.conf", looked up in the working
    // directory.
    if (!fontsFolder.empty() && std::filesystem::is_regular_file(file, ec)) {
        config = FcConfigCreate();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue)
            || !FcConfigBuildFonts(config)) {
            FcConfigDestroy(config);
            config = nullptr;
            if (error)
                *error = "cannot load " + file.string();
        }
    } else if (error) {
        *error = "no font set-up at " + file.string();
    }
    bool own = config != nullptr;
    if (!config)
        config = FcInitLoadConfigAndFonts();
    // Font maps hold their own reference to the old configuration, so other threads can go on
    // using it until they rebuild.
    if (g_config)
        FcConfigDestroy(g_config);
    g_config = config;
    g_ownConfiguration = own;
    g_configurationFile = own ? file : std::filesystem::path();
    // Code that asks fontconfig directly sees the same faces.
    FcConfigSetCurrent(g_config);
    // Raised only once the new configuration is in place, so a thread that sees the new number
    // also finds the new configuration.
    g_generation.fetch_add(1);
    return own;
}

bool FontLibrary::isUsingOwnConfiguration()
{
    ensureSetUp();
    std::lock_guard lock(g_mutex);
    return g_ownConfiguration;
}

std::filesystem::path FontLibrary::configurationFile()
{
    ensureSetUp();
    std::lock_guard lock(g_mutex);
    return g_configurationFile;
}

PangoFontMap* FontLibrary::fontMap()
{
    return threadFonts().fontMap;
}

PangoContext* FontLibrary::measuringContext()
{
    return threadFonts().measuring;
}

PangoContext* FontLibrary::drawingContext(cairo_t* cr)
{
    ThreadFonts& fonts = threadFonts();
    cairo_surface_t* target = cairo_get_target(cr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    // The matrix's x0 and y0 are left out, so text that scrolls from y 20 to y 300 at one scale
    // keeps its context. The numbers are compared exactly.
    DrawingContext key{cairo_surface_get_type(target), {m.xx, m.yx, m.xy, m.yy, scaleX, scaleY}, nullptr};
    auto found = std::find_if(fonts.drawing.begin(), fonts.drawing.end(), [&](const DrawingContext& d) {
        return d.surface == key.surface && d.transform == key.transform;
    });
    if (found != fonts.drawing.end()) {
        // Updating a context from a cairo context marks it changed, which would lay every layout
        // made with it out again: one made for the same surface kind and transformation serves.
        std::rotate(fonts.drawing.begin(), found, found + 1);
        return fonts.drawing.front().context;
    }
    // Hits move to the front, so the last entry is the one unused for longest. Releasing it drops
    // only the list's reference; code that keeps a context across calls needs its own.
    if (fonts.drawing.size() == kDrawingContexts) {
        g_object_unref(fonts.drawing.back().context);
        fonts.drawing.pop_back();
    }
    key.context = pango_font_map_create_context(fonts.fontMap);
    pango_cairo_update_context(cr, key.context);
    configure(key.context);
    fonts.drawing.insert(fonts.drawing.begin(), key);
    return key.context;
}

void FontLibrary::configure(PangoContext* context)
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // At 72 dots per inch one point is one user-space unit. Glyph positions stay fractional, so
    // that line widths do not depend on pixel rounding.
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
}

}
