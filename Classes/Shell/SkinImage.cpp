/*
 * Looks for an image in the client's skin and falls back to the application's bundle, also when
 * the skin's file is there but can't be loaded.
 */
#include "Classes/Shell/SkinImage.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Graphics/Image.h"

#include <filesystem>

std::shared_ptr<gfx::Image> bundleImage(std::string_view name)
{
    // A name with folders in it is refused, so the lookup stays directly in the bundle folder.
    if (!core::isPlainPathComponent(name))
        return nullptr;
    auto path = core::Locations::bundleFolder() / std::string(name);
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return nullptr;
    return gfx::Image::load(path);
}

std::shared_ptr<gfx::Image> skinImage(std::string_view name)
{
    if (auto path = SkinManager::skinFilePath(name, 1)) {
        if (auto image = gfx::Image::load(*path))
            return image;
    }
    return bundleImage(name);
}
