#pragma once

#include <filesystem>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _cairo cairo_t;

namespace gfx {

// The process's font set-up: our own fontconfig file (fonts/fonts.conf in the bundle), which maps
// the names the screens use to installed free faces, loaded once instead of the machine's and the
// user's configuration. setUp() is meant for start-up; without it the first text laid out sets up
// from the bundle's fonts folder (core::Locations). When our file cannot be read, the system's
// configuration serves and setUp() says why.
// Pango objects are not shared between threads, so every thread gets its own font map, measuring
// context and drawing contexts over the one shared fontconfig configuration.
class FontLibrary {
public:
    static bool setUp(const std::filesystem::path& fontsFolder, std::string* error = nullptr);
    static bool isUsingOwnConfiguration();
    // Our fontconfig file while it serves, for a helper process that draws text as we do; empty
    // while the system's configuration serves.
    static std::filesystem::path configurationFile();

    // This thread's font map and a context for measuring (no device, hinting of metrics off).
    static PangoFontMap* fontMap();
    static PangoContext* measuringContext();
    // This thread's context for drawing with the cairo context's surface kind and scale (its
    // transformation without the translation), shared by every text drawn that way, so that
    // layouts made with it stay valid from frame to frame. Not owned by the caller.
    static PangoContext* drawingContext(cairo_t* cr);
    // Gives a context the font options that keep metrics the same on every surface and scale.
    static void configure(PangoContext* context);
};

}
