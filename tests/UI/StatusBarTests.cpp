/*
 * Checks where screens come to lie around the 20-point status bar of a 1024 by 768 window. Tests
 * build controllers with screen(), nest them in navigation or tab containers, make the outermost
 * one the root and compare inWindow() with the expected rectangle. The rule behind the tables is
 * that a child reaches y = 0 only when it and the container around it both want full-screen layout
 * and no bar lies between. Animated changes are advanced to their end before positions are read.
 */
#include "UITestSupport.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/ViewController.h"

using namespace ui;

namespace {

// Sets the wish before the controller is handed out, so it is in place when a container first
// positions the view.
std::shared_ptr<ViewController> screen(bool fullScreen = false)
{
    auto controller = std::make_shared<ViewController>();
    controller->setWantsFullScreenLayout(fullScreen);
    return controller;
}

// Converts the view's bounds with a null target, which yields window coordinates. A frame would
// not do: it is relative to the parent, so a screen nested in containers could have y = 0 there
// and still start at 20 in the window.
gfx::Rect inWindow(ViewController& controller)
{
    auto view = controller.view();
    return view->convertRectTo(view->bounds(), nullptr);
}

// The height is what the strip leaves: 768 - 20 = 748.
const gfx::Rect kBelowStatusBar{0, 20, 1024, 748};
const gfx::Rect kWholeWindow{0, 0, 1024, 768};

}

class StatusBarTest : public UITest { };

TEST_F(StatusBarTest, IsAnOpaqueStripOverEverythingThatTakesItsTouches)
{
    auto below = std::make_shared<RecordingView>(window->bounds());
    below->setBackgroundColor(gfx::Color{1, 0, 0, 1});
    window->setRootView(below);
    auto overlay = std::make_shared<View>(window->bounds());
    overlay->setBackgroundColor(gfx::Color{0, 0, 1, 1});
    window->addOverlay(overlay, Window::kKeyboardLevel);
    // The overlay covers the whole window, so it would otherwise take the tap at y = 25 that has
    // to reach the view below.
    overlay->setUserInteractionEnabled(false);

    EXPECT_EQ(window->statusBar()->frame(), (gfx::Rect{0, 0, 1024, 20}));
    driver->render();
    // Near two opposite corners and in the middle, the last point half a point above the lower
    // edge. Pure red or blue would add up to 1, so a sum under 0.5 rules out both the root view
    // and the overlay showing through.
    for (gfx::Point point : {gfx::Point{1, 1}, gfx::Point{512, 10}, gfx::Point{1023, 19.5}}) {
        gfx::Color c = driver->pixel(point);
        EXPECT_LT(c.red + c.green + c.blue, 0.5) << point.x << "," << point.y << " is dark";
        EXPECT_DOUBLE_EQ(c.alpha, 1);
    }
    EXPECT_GT(driver->pixel({512, 21}).blue, 0.9) << "the strip ends at 20";

    // This tap goes first, while the list of events is still empty; after the second one the check
    // would say nothing.
    driver->tap({512, 10});
    EXPECT_TRUE(below->events.empty()) << "a touch on the status bar reaches nothing below it";
    driver->tap({512, 25});
    EXPECT_FALSE(below->events.empty());
}

TEST_F(StatusBarTest, RootAndFullScreenModalsBeginBelowItUnlessTheyWantFullScreenLayout)
{
    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full-screen layout" : "below the status bar");
        gfx::Rect expected = fullScreen ? kWholeWindow : kBelowStatusBar;
        auto root = screen(fullScreen);
        window->setRootViewController(root);
        EXPECT_EQ(inWindow(*root), expected);

        auto modal = screen(fullScreen);
        root->presentViewController(modal, false);
        EXPECT_EQ(inWindow(*modal), expected);
        // Takes the modal down so that the same controller can be presented again, this time with
        // animation.
        root->dismissViewController(false);

        // Animated, it slides up to the same place.
        root->presentViewController(modal, true);
        driver->advance(1);
        EXPECT_EQ(inWindow(*modal), expected);
        root->dismissViewController(false);

        // Its place does not depend on the flag: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74.
        // Centred in the area below the status bar it would start at 84 instead.
        auto sheet = screen(fullScreen);
        sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        root->presentViewController(sheet, false);
        EXPECT_EQ(inWindow(*sheet), (gfx::Rect{242, 74, 540, 620})) << "a form sheet stays centred in the window";
        root->dismissViewController(false);
    }
}

TEST_F(StatusBarTest, NavigationUnderTheStatusBarKeepsItsBarAndScreensBelowIt)
{
    // A barY of -1 marks a hidden bar, whose position is not checked. With the bar shown, a screen
    // starts at 20 + 44 = 64 and keeps 768 - 64 = 704, whether or not it wants full-screen layout.
    struct Case { bool navigationFullScreen, barHidden, childFullScreen; double barY, childY, childHeight; };
    for (const Case& c : std::vector<Case>{
             // The navigation view itself begins at 20: nothing of it lies under the status bar.
             {false, false, false, 20, 64, 704},
             {false, true, false, -1, 20, 748},
             {false, true, true, -1, 20, 748},
             // It reaches under: the bar sits below the status bar, and so do bare screens.
             {true, false, false, 20, 64, 704},
             {true, false, true, 20, 64, 704},
             {true, true, false, -1, 20, 748},
             {true, true, true, -1, 0, 768},
         }) {
        SCOPED_TRACE(testing::Message() << "navigation " << c.navigationFullScreen << " hidden " << c.barHidden
                                        << " child " << c.childFullScreen);
        auto first = screen(c.childFullScreen);
        auto navigation = std::make_shared<NavigationController>(first);
        navigation->setWantsFullScreenLayout(c.navigationFullScreen);
        navigation->setNavigationBarHidden(c.barHidden);
        window->setRootViewController(navigation);
        driver->settle();
        if (c.barY >= 0) {
            auto bar = navigation->navigationBar();
            EXPECT_EQ(bar->convertRectTo(bar->bounds(), nullptr).origin.y, c.barY);
        }
        EXPECT_EQ(inWindow(*first), (gfx::Rect{0, c.childY, 1024, c.childHeight}));

        // A pushed screen takes the same place once the slide is over, and the one it covered
        // gets its own back.
        auto pushed = screen(c.childFullScreen);
        navigation->pushViewController(pushed, true);
        driver->advance(1);
        EXPECT_EQ(inWindow(*pushed), (gfx::Rect{0, c.childY, 1024, c.childHeight}));
        // The first screen is covered at this point, so the two are compared by their frames.
        EXPECT_EQ(first->view()->frame(), pushed->view()->frame());
        navigation->popViewController(true);
        driver->advance(1);
        EXPECT_EQ(inWindow(*first), (gfx::Rect{0, c.childY, 1024, c.childHeight}));
    }
}

TEST_F(StatusBarTest, ShowingTheBarOfANavigationUnderTheStatusBarMovesItsScreenBelowBoth)
{
    auto first = screen();
    auto navigation = std::make_shared<NavigationController>(first);
    navigation->setWantsFullScreenLayout(true);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    // Read without settling or advancing: the place has to be right as soon as the root is set.
    EXPECT_EQ(inWindow(*first), kBelowStatusBar);
    // The bar takes 44 points below the status bar, moving the screen from 20 to 64. Hiding it
    // again has to give back exactly those 44 and leave the 20 in place.
    navigation->setNavigationBarHidden(false, true);
    driver->advance(1);
    EXPECT_EQ(inWindow(*first), (gfx::Rect{0, 64, 1024, 704}));
    navigation->setNavigationBarHidden(true, true);
    driver->advance(1);
    EXPECT_EQ(inWindow(*first), kBelowStatusBar);
}

TEST_F(StatusBarTest, TabChildrenBeginBelowItWhenTheTabViewReachesUnderIt)
{
    // In the second case the child's wish has no effect, since the tab view itself already begins
    // at 20.
    struct Case { bool tabsFullScreen, childFullScreen; double childY; };
    for (const Case& c : std::vector<Case>{{false, false, 20}, {false, true, 20}, {true, false, 20}, {true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "tabs " << c.tabsFullScreen << " child " << c.childFullScreen);
        auto first = screen(c.childFullScreen), second = screen(c.childFullScreen);
        auto tabs = std::make_shared<TabBarController>();
        tabs->setWantsFullScreenLayout(c.tabsFullScreen);
        tabs->setViewControllers({first, second});
        // With the tab bar hidden a child runs to the bottom of the window, so its height is
        // simply 768 - childY.
        tabs->tabBar()->setHidden(true);
        window->setRootViewController(tabs);
        driver->settle();
        EXPECT_EQ(inWindow(*first), (gfx::Rect{0, c.childY, 1024, 768 - c.childY}));
        tabs->setSelectedIndex(1);
        driver->settle();
        EXPECT_EQ(inWindow(*second), (gfx::Rect{0, c.childY, 1024, 768 - c.childY}));
    }
}

TEST_F(StatusBarTest, AShellSpanningTheWindowHasItsTabsAndPushedScreensBelowTheStatusBar)
{
    // The application's shape: a full-screen tab bar controller at the bottom of a full-screen
    // navigation controller with its bar hidden; each tab wrapped in a navigation controller.
    auto home = screen();
    // Keeps the default layout, unlike the two containers around it, so somewhere between the tabs
    // and home the 20 points have to be given up.
    auto wrapped = std::make_shared<NavigationController>(home);
    wrapped->setNavigationBarHidden(true);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setWantsFullScreenLayout(true);
    tabs->setViewControllers({wrapped});
    tabs->tabBar()->setHidden(true);
    auto root = std::make_shared<NavigationController>(tabs);
    root->setWantsFullScreenLayout(true);
    root->setNavigationBarHidden(true);
    window->setRootViewController(root);
    driver->settle();

    EXPECT_EQ(inWindow(*tabs), kWholeWindow);
    // Three containers enclose this screen, yet the strip is allowed for once: y is 20, not 40.
    EXPECT_EQ(inWindow(*home), kBelowStatusBar);

    auto pushed = screen();
    // Pushed on the outer navigation, so it covers the whole shell, tabs included. It lies
    // directly in a full-screen container and must be moved down there.
    root->pushViewController(pushed, true);
    driver->advance(1);
    EXPECT_EQ(inWindow(*pushed), kBelowStatusBar);
    root->popViewController(true);
    driver->advance(1);
    EXPECT_EQ(inWindow(*tabs), kWholeWindow) << "the shell gets its whole place back";
    EXPECT_EQ(inWindow(*home), kBelowStatusBar);
}
