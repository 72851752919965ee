#pragma once

#include <memory>
#include <string_view>

namespace gfx {
class Image;
}

// An interface image by file name: the client's skin image when its skin has one, else the
// application's own; nothing when neither exists.
std::shared_ptr<gfx::Image> skinImage(std::string_view name);
// The application's own image of that name.
std::shared_ptr<gfx::Image> bundleImage(std::string_view name);
