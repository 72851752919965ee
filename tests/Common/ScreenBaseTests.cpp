/*
 * Checks the base classes for screens and panels: one-time set-up, language changes, the
 * appearance flag, memory warnings and the panel's title bar. A small screen subclass counts the
 * calls to its hooks, and a delegate records each request to close. Loading a view is what signs a
 * screen up for language changes, after which a switch in the manager comes back through
 * updateLanguage. Tests of appearance and taps need a key window and a driver to let the interface
 * settle.
 */
#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PopBaseController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class Screen : public BaseViewController {
public:
    // This runs each time the view is loaded, not once per screen. The flag is still false on the
    // first load and true afterwards, which keeps the set-up to a single run.
    void viewDidLoad() override
    {
        BaseViewController::viewDidLoad();
        if (!bViewHasLoad())
            viewAfterFirstDidLoad();
    }
    void viewAfterFirstDidLoad() override
    {
        BaseViewController::viewAfterFirstDidLoad();
        ++setUps;
    }
    void updateLanguage(BaseViewController& sender) override
    {
        ++languageChanges;
        EXPECT_EQ(&sender, this);
    }
    void hightVersionViewDidUnload() override { ++unloads; }

    int setUps = 0;
    int languageChanges = 0;
    int unloads = 0;
};

// Records the animated argument of each call, so the log shows both how often the panel asked to
// close and in which way.
struct Closer : PopControllerDelegate {
    void dismissPopController(bool animated) override { calls.push_back(animated); }
    std::vector<bool> calls;
};

}

TEST(ScreenBase, LanguageChangesReachLoadedLiveScreensOnce)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(1);
    auto loaded = std::make_shared<Screen>();
    auto unloaded = std::make_shared<Screen>();
    auto released = std::make_shared<Screen>();
    // Asking for the view loads it. The second screen is never asked, so it is not registered and
    // hears nothing of the switch.
    loaded->view();
    released->view();
    EXPECT_EQ(loaded->setUps, 1);
    // The weak pointer shows that being registered does not keep a screen alive once its owner
    // lets go.
    std::weak_ptr<Screen> gone = released;
    released.reset();
    EXPECT_TRUE(gone.expired());

    manager->setCurrentLanguage(2);
    EXPECT_EQ(loaded->languageChanges, 1);
    EXPECT_EQ(unloaded->languageChanges, 0);
    EXPECT_EQ(manager->observerCount(), 1u);

    // A view loaded again keeps its one-time set-up and its one registration.
    loaded->setView(nullptr);
    loaded->view();
    EXPECT_EQ(loaded->setUps, 1);
    manager->setCurrentLanguage(1);
    EXPECT_EQ(loaded->languageChanges, 2);
}

TEST(ScreenBase, AppearanceFlagAndMemoryWarnings)
{
    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    auto screen = std::make_shared<Screen>();
    EXPECT_FALSE(screen->bViewAppear());
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver.settle();
    EXPECT_TRUE(screen->bViewAppear());

    std::vector<std::string> lines;
    // The capture refers to a local vector, so the earlier one is put back as soon as the warning
    // has been handled.
    auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    screen->didReceiveMemoryWarning();
    core::Log::setCapture(previous);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "~~~~~~~~~~~~~~level~~~~~~~~~~~~~~~ 1"), lines.end());
    // The expected count comes from the same rule the screen uses for the device version. The next
    // two lines fix that rule itself: 5.1 does not unload and 6.0 does.
    EXPECT_EQ(screen->unloads, BaseViewController::unloadsViewsOnMemoryWarning(PublicFunction::getDeviceVersion()) ? 1 : 0);
    EXPECT_FALSE(BaseViewController::unloadsViewsOnMemoryWarning(5.1f));
    EXPECT_TRUE(BaseViewController::unloadsViewsOnMemoryWarning(6.0f));
}

TEST(ScreenBase, PanelTitleBarAndClose)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    auto panel = std::make_shared<PopBaseController>();
    window->setRootViewController(panel);
    window->makeKeyAndVisible();
    driver.settle();

    ASSERT_TRUE(panel->titlebar());
    EXPECT_EQ(panel->titlebar()->frame(), (gfx::Rect{0, 0, 1024, 44}));
    EXPECT_TRUE(panel->titlebar()->isUserInteractionEnabled());
    // The order matters, because later subviews lie over earlier ones: the background has to come
    // first or it would cover the title.
    ASSERT_EQ(panel->titlebar()->subviews().size(), 3u);
    auto background = std::dynamic_pointer_cast<ui::ImageView>(panel->titlebar()->subviews()[0]);
    ASSERT_TRUE(background);
    // This pointer comparison holds because an unchanged skin image is handed out again, not
    // decoded anew.
    EXPECT_EQ(background->image(), SkinManager::skinFromImageName("topbar-bg.png"));
    EXPECT_EQ(panel->titlebar()->subviews()[1], panel->lblTittle());
    EXPECT_EQ(panel->lblTittle()->frame(), (gfx::Rect{0, 5, 1024, 30}));
    // The button ends at 949 + 60 = 1009, which leaves 15 units to the right edge of the 1024 wide
    // bar.
    EXPECT_EQ(panel->btnClose()->frame(), (gfx::Rect{949, 5, 60, 34}));
    EXPECT_EQ(panel->btnClose()->titleForState(ui::StateNormal), "Close");

    // No delegate: nothing happens.
    driver.tap(panel->btnClose());
    auto closer = std::make_shared<Closer>();
    panel->setDelegate(closer);
    driver.tap(panel->btnClose());
    // One entry, true: the tap made before the delegate was set is not delivered late, and closing
    // is animated.
    EXPECT_EQ(closer->calls, (std::vector<bool>{true}));
    // The test lets go of the delegate before the last tap, which then only has to return without
    // a crash.
    closer.reset();
    driver.tap(panel->btnClose());

    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    // The manager is switched first, as updateLanguage looks the title up in whichever table is
    // current.
    panel->updateLanguage();
    EXPECT_EQ(panel->btnClose()->titleForState(ui::StateNormal), "关闭");
}
