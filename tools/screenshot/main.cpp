// Renders a view tree (a scene) into a PNG without a display:
//   screenshot <scene> <output.png> [--scale 2]
//   screenshot --list
#include "Core/KalvoriaIdentity.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/screenshot/Scenes.h"
#include "Platform/Foundation/WorkQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last on every return path, after the window and driver.
    core::WorkQueue::ProcessScope workers;
    KalvoriaIdentity::install();
    screenshot::registerPlatformScenes();
    screenshot::registerScreenScenes();
    // Handled ahead of the argument count check because --list alone gives argc 2, and after
    // registration so there are names to print.
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const auto& [name, builder] : screenshot::scenes())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <scene> <output.png> [--scale 2] | --list\n", argv[0]);
        return 2;
    }
    double scale = 1;
    // Options start at index 3. With "--scale 2" there, argc is 5 and argv[4] supplies the value;
    // a trailing --scale without a value is ignored, and the last of several wins.
    for (int i = 3; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0)
            scale = std::atof(argv[i + 1]);
    }
    auto it = screenshot::scenes().find(argv[1]);
    if (it == screenshot::scenes().end()) {
        std::fprintf(stderr, "screenshot: no scene named \"%s\" (try --list)\n", argv[1]);
        return 2;
    }
    auto window = std::make_shared<ui::Window>();
    window->setScale(scale);
    ui::TestDriver driver(window);
    it->second(*window, driver);
    // What the scene's screens read on the workers has landed by the end of the advance.
    driver.advance(2);
    // Runs after the advance and before the render, so what these steps change can still show in
    // the image.
    for (const auto& step : screenshot::renderSteps())
        step();
    std::string error;
    std::filesystem::path output(argv[2]);
    std::error_code ec;
    // A bare file name has no parent to create. The error_code overload doesn't throw, so control
    // still reaches renderPNG.
    if (output.has_parent_path())
        std::filesystem::create_directories(output.parent_path(), ec);
    if (!driver.renderPNG(output, &error)) {
        std::fprintf(stderr, "screenshot: %s\n", error.c_str());
        return 1;
    }
    // Checked after the PNG is written, so a failing scene still leaves its image, with exit code
    // 1.
    for (const auto& failure : screenshot::failures())
        std::fprintf(stderr, "screenshot: %s: %s\n", argv[1], failure.c_str());
    return screenshot::failures().empty() ? 0 : 1;
}
