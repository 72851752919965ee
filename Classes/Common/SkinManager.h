#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace gfx {
class Image;
}

// Interface images by file name: the client's skin image when its unpacked skin folder
// (Documents/<client folder>/SkinImages) has one, else the application's own image of that name.
// On a double-resolution screen the skin's "@2x" variant is preferred. One instance, never freed.
class SkinManager {
public:
    static std::shared_ptr<SkinManager> sharedInstance();

    // The skin image of that name, else the bundle image; null when neither exists. A skin file is
    // decoded once while it stays as it is.
    static std::shared_ptr<gfx::Image> skinFromImageName(std::string_view name);
    // The same at a screen scale (1 or 2) given, from any thread.
    static std::shared_ptr<gfx::Image> skinFromImageName(std::string_view name, double scale);
    // 1 or 2: the key window's scale (1 while there is none); main thread only.
    static double getUIScreenScaleFactor();

    // The skin file that stands for the image name at the given screen scale, or nothing when
    // the skin has none (the bundle image is used then). A name that is not one plain path
    // component has none.
    static std::optional<std::filesystem::path> skinFilePath(std::string_view name, double scale);

    // YES when the skin folder exists or the client's skin archive was unpacked into it now.
    bool initializeSkinImage();

    SkinManager(const SkinManager&) = delete;
    SkinManager& operator=(const SkinManager&) = delete;

private:
    SkinManager() = default;
};
