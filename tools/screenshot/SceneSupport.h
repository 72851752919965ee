#pragma once

#include <filesystem>
#include <memory>
#include <string>

class KalvoriaApplication;
class UITabBarControllerExt;

namespace ui {
class TestDriver;
class Window;
}

namespace screenshot {

// A folder of the command's own for the scenes' documents, settings and cache (the environment is
// pointed at it on first use); removed when the command ends.
const std::filesystem::path& sceneFolder();
// The interface language of the scene (1 English, 2 Chinese), for the application's texts and the
// desktop services' panels.
void useLanguage(int language);
// A print queue and a mail handler as the desktop would offer them, so that the panels and buttons
// that need them show; nothing is printed or sent.
void useShowcaseServices();
// The showcase's services with the print queue gone, as when the desktop's print server stopped.
void usePrintersGone();
// The application as a scene on WINDOW sees it: the interface flags kept as they are set, no screen
// switching.
std::shared_ptr<KalvoriaApplication> sceneApplication(ui::Window& window);
// The main shell in the window, as after a login, with TAB selected.
std::shared_ptr<UITabBarControllerExt> showShell(ui::Window& window, ui::TestDriver& driver, int tab);
// Registers NAME-en and NAME-cn, each building the scene in its language.
void registerInBothLanguages(const std::string& name, void (*build)(ui::Window&, ui::TestDriver&, int language));

}
