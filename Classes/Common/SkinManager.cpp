#include "Classes/Common/SkinManager.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinUnpacker.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Window.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace {
constinit core::SharedInstance<SkinManager> g_shared;
}

std::shared_ptr<SkinManager> SkinManager::sharedInstance()
{
    return g_shared.get([] { return std::shared_ptr<SkinManager>(new SkinManager()); });
}

namespace {
// The last factor logged, so that the log tells each change once.
std::atomic<double> g_loggedScale{0};
}

double SkinManager::getUIScreenScaleFactor()
{
    // Read from the key window each time: a window made later (the next one in the same process,
    // or one on another screen) may have another scale.
    auto window = ui::Window::keyWindow();
    if (!window)
        return 1.0;
    double scale = window->scale();
    double factor = scale > 1.9 ? 2.0 : 1.0;
    if (g_loggedScale.exchange(factor) != factor)
        core::Log::printf("UIScreen-ScaleFactor:%0.f", scale);
    return factor;
}

namespace {

// Decoded skin files by path, with the time and size they had: screens ask for the same
// images again and again (a grid's every tile), and a new skin writes new files.
struct SkinFile {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::shared_ptr<gfx::Image> image;
};
std::mutex g_skinMutex;
std::map<std::filesystem::path, SkinFile> g_skinFiles;

std::shared_ptr<gfx::Image> skinImage(const std::filesystem::path& path)
{
    std::error_code error;
    auto written = std::filesystem::last_write_time(path, error);
    auto size = error ? 0 : std::filesystem::file_size(path, error);
    if (error)
        return gfx::Image::load(path);
    {
        std::lock_guard lock(g_skinMutex);
        if (auto found = g_skinFiles.find(path); found != g_skinFiles.end() && found->second.written == written && found->second.size == size)
            return found->second.image;
    }
    auto image = gfx::Image::load(path);
    if (image) {
        std::lock_guard lock(g_skinMutex);
        g_skinFiles[path] = {written, size, image};
    }
    return image;
}

}

std::shared_ptr<gfx::Image> SkinManager::skinFromImageName(std::string_view name)
{
    return skinFromImageName(name, getUIScreenScaleFactor());
}

std::shared_ptr<gfx::Image> SkinManager::skinFromImageName(std::string_view name, double scale)
{
    if (name.empty())
        return nullptr;
    if (auto path = skinFilePath(name, scale)) {
        if (auto image = skinImage(*path))
            return image;
    }
    return BundleImage::named(name, scale);
}

std::optional<std::filesystem::path> SkinManager::skinFilePath(std::string_view name, double scale)
{
    if (!core::isPlainPathComponent(name))
        return std::nullopt;
    auto client = PublicFunction::clientFolder();
    if (!client)
        return std::nullopt;
    auto folder = *client / SkinUnpacker::kFolderName;
    std::string plain(name);
    // A name too short to end in an extension has no double-resolution variant to look for.
    if (scale == 2.0 && plain.size() >= 4) {
        auto doubled = folder / (plain.substr(0, plain.size() - 4) + "@2x.png");
        if (core::FileManager::exists(doubled))
            return doubled;
    }
    auto path = folder / plain;
    if (core::FileManager::exists(path))
        return path;
    return std::nullopt;
}

bool SkinManager::initializeSkinImage()
{
    auto client = PublicFunction::clientFolder();
    if (!client)
        return false;
    if (core::FileManager::exists(*client / SkinUnpacker::kFolderName))
        return true;
    auto archive = PublicFunction::filePathWithName(PublicFunction::kSkinArchiveName, PublicFunction::SkinArchive);
    if (!archive || !core::FileManager::exists(*archive))
        return false;
    return SkinUnpacker::unpack(*archive, *client);
}
