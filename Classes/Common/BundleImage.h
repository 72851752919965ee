#pragma once

#include <memory>
#include <string_view>

namespace gfx {
class Image;
}

// The application's own interface images, read from the bundle folder and kept once read. At
// scale 2 the "@2x" file is preferred when the bundle has one; a name without an extension names
// a PNG. Any thread.
class BundleImage {
public:
    static std::shared_ptr<gfx::Image> named(std::string_view name, double scale);
    // At the screen's scale (SkinManager::getUIScreenScaleFactor).
    static std::shared_ptr<gfx::Image> named(std::string_view name);
};
