/*
 * Prepares the process and the window for scenes that show the application's own shell.
 * Environment variables lead the application to a temporary folder tree, print backends with fixed
 * answers take the place of a real queue, and the shared application becomes a fake bound to the
 * scene's window. showShell() sets neither folders nor language, so a scene that needs them calls
 * useLanguage() first, which creates the folders before it reaches the language manager.
 */
#include "tools/screenshot/SceneSupport.h"

#include "tools/screenshot/Scenes.h"

#include "Classes/Shell/KalvoriaNavigationController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/support/FakeApplication.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace screenshot {

namespace {

namespace fs = std::filesystem;

class SceneFolders {
public:
    SceneFolders()
    {
        // mkdtemp() writes the unique suffix over the X's in place, so it needs a writable string.
        // m_root is set only when the folder was made, and the destructor tests it before removing
        // anything.
        std::string pattern = (fs::temp_directory_path() / "kalvoria-scene-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
        std::error_code error;
        for (const char* name : {"documents", "config", "cache"})
            fs::create_directories(m_root / name, error);
        ::setenv("KALVORIA_DOCUMENTS_DIR", (m_root / "documents").c_str(), 1);
        ::setenv("KALVORIA_DEFAULTS_DIR", (m_root / "config").c_str(), 1);
        ::setenv("KALVORIA_CACHE_DIR", (m_root / "cache").c_str(), 1);
    }
    ~SceneFolders()
    {
        // The error_code overload keeps remove_all() from throwing out of a destructor, which
        // would end the process.
        std::error_code error;
        if (!m_root.empty())
            fs::remove_all(m_root, error);
    }
    const fs::path& root() const { return m_root; }

private:
    fs::path m_root;
};

class ShowcasePrinters : public services::PrintBackend {
public:
    std::vector<services::PrintDestination> destinations() override { return {{"Office_LaserJet", {}}}; }
    services::PrintOutcome submit(const services::PrintJobRequest&) override { return {true, std::nullopt}; }
};

// Offers an empty list, and a job submitted all the same comes back as false.
class NoPrinters : public services::PrintBackend {
public:
    std::vector<services::PrintDestination> destinations() override { return {}; }
    services::PrintOutcome submit(const services::PrintJobRequest&) override { return {false, std::nullopt}; }
};

}

const std::filesystem::path& sceneFolder()
{
    // Built on the first call and destroyed at normal exit; later calls return the same path and
    // leave the environment alone.
    static SceneFolders folders;
    return folders.root();
}

std::shared_ptr<UITabBarControllerExt> showShell(ui::Window& window, ui::TestDriver& driver, int tab)
{
    auto shell = UITabBarControllerExt::create();
    auto root = std::make_shared<KalvoriaNavigationController>(shell);
    root->setNavigationBarHidden(true);
    window.setRootViewController(root);
    KalvoriaApplication::setShared(sceneApplication(window));
    window.makeKeyAndVisible();
    shell->view();
    shell->selectTab(tab);
    driver.advance(1);
    return shell;
}

void registerInBothLanguages(const std::string& name, void (*build)(ui::Window&, ui::TestDriver&, int language))
{
    // The lambda copies the function pointer, so it stays valid after this call returns. With the
    // name "login", the scene "login-en" runs build with language 1 and "login-cn" with 2.
    registerScene(name + "-en", [build](ui::Window& window, ui::TestDriver& driver) { build(window, driver, 1); });
    registerScene(name + "-cn", [build](ui::Window& window, ui::TestDriver& driver) { build(window, driver, 2); });
}

void useShowcaseServices()
{
    // The backend is set for the whole process, not for one window. /bin/true ignores its
    // arguments and exits with success, so a mail handed to it appears to be accepted.
    services::PrintInteractionController::setBackend(std::make_shared<ShowcasePrinters>());
    ::setenv("MAILER", "/bin/true", 1);
}

void usePrintersGone()
{
    // MAILER stays as it was, so a scene that also wants the mail handler calls
    // useShowcaseServices() first.
    services::PrintInteractionController::setBackend(std::make_shared<NoPrinters>());
}

void useLanguage(int language)
{
    // Called for its side effect: the folder variables must be set before the language manager is
    // asked for anything.
    sceneFolder();
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    services::ServiceTexts::setProvider([](std::string_view key) {
        // A key without a text gives an empty string and never reaches stringWithName().
        return Language::hasString(key) ? Language::stringWithName(key) : std::string();
    });
}

std::shared_ptr<KalvoriaApplication> sceneApplication(ui::Window& window)
{
    auto application = std::make_shared<testing_support::FakeApplication>();
    // The window must already be owned by a shared_ptr, since sharedFromThis() can only share
    // existing ownership.
    application->m_window = std::static_pointer_cast<ui::Window>(window.sharedFromThis());
    return application;
}

}
