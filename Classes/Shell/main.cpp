// Until the shell's own start exists, the application opens its window on an empty screen.
#include "Platform/Foundation/Log.h"
#include "Platform/UI/SdlPresenter.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <cstdlib>
#include <memory>
#include <string>

int main(int, char**)
{
    auto window = std::make_shared<ui::Window>();
    if (const char* scale = std::getenv("KALVORIA_UI_SCALE"))
        window->setScale(std::atof(scale));
    window->setRootViewController(std::make_shared<ui::ViewController>());
    ui::SdlPresenter presenter(window);
    std::string error;
    if (!presenter.open(&error)) {
        core::Log::printf("kalvoria: cannot open the window: %s", error.c_str());
        return 1;
    }
    return presenter.run();
}
