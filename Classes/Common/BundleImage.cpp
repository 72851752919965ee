/*
 * Finds interface images in the bundle folder and caches them by name and scale class. named looks
 * in g_cache under the lock, but calls load without it, so a slow file read does not hold up other
 * threads. Only images that loaded are stored, so a missing one is looked for on disk at each
 * call.
 */
#include "Classes/Common/BundleImage.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Graphics/Image.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex g_mutex;
std::map<std::pair<std::string, int>, std::shared_ptr<gfx::Image>> g_cache;

std::shared_ptr<gfx::Image> load(std::string name, bool doubled)
{
    auto folder = core::Locations::bundleFolder();
    // A name without an extension means its PNG, as on the tablet.
    if (name.find('.') == std::string::npos)
        name += ".png";
    if (doubled && name.size() >= 4) {
        auto path = folder / (name.substr(0, name.size() - 4) + "@2x" + name.substr(name.size() - 4));
        if (core::FileManager::exists(path))
            if (auto image = gfx::Image::load(path))
                return image;
    }
    return gfx::Image::load(folder / name);
}

}

std::shared_ptr<gfx::Image> BundleImage::named(std::string_view name, double scale)
{
    if (!core::isPlainPathComponent(name))
        return nullptr;
    // Scales fall into two classes: 1.5 gives 1, while 2 and 3 give 2. The name is kept as passed,
    // so "icon" and "icon.png" have separate entries.
    std::pair<std::string, int> key{std::string(name), scale > 1.5 ? 2 : 1};
    {
        std::lock_guard lock(g_mutex);
        if (auto found = g_cache.find(key); found != g_cache.end())
            return found->second;
    }
    auto image = load(key.first, key.second == 2);
    if (image) {
        std::lock_guard lock(g_mutex);
        // When two threads load the same image at once, emplace keeps the first entry and the
        // later caller returns its own copy.
        g_cache.emplace(key, image);
    }
    return image;
}

std::shared_ptr<gfx::Image> BundleImage::named(std::string_view name)
{
    return named(name, SkinManager::getUIScreenScaleFactor());
}
