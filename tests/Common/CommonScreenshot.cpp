// Writes the shared widgets' showcase screen as PNGs in English and Chinese:
//   common_screenshot <output folder> [--scale 2]
#include "Core/KalvoriaIdentity.h"
#include "Core/LanguageManager.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Common/WidgetShowcase.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [--scale 2]\n", argv[0]);
        return 2;
    }
    // The scale is read only when --scale directly follows the folder and has a value after it:
    // "out --scale 2" makes argc 4 and gives 2.0, while "out --scale" makes argc 3 and keeps 1.
    double scale = argc >= 4 && std::strcmp(argv[2], "--scale") == 0 ? std::atof(argv[3]) : 1;
    std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (auto [language, suffix] : {std::pair{1, "en"}, std::pair{2, "cn"}}) {
        // The language is set before the widgets are built, because texts looked up while building
        // come from the current language's table. Each pass has its own window and driver, so no
        // widget of the English screen is carried into the Chinese one.
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        auto window = std::make_shared<ui::Window>();
        window->setScale(scale);
        ui::TestDriver driver(window);
        buildWidgetShowcase(driver);
        std::string message;
        auto file = folder / (std::string("common-widgets-") + suffix + ".png");
        if (!driver.renderPNG(file, &message)) {
            std::fprintf(stderr, "common_screenshot: %s\n", message.c_str());
            return 1;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
