/*
 * Checks when view controllers load, show, hide and drop their views as they are pushed, popped,
 * presented or switched by tabs, and how much room the bars leave for them. The logging screens
 * write into one log that the fixture owns, so the order of calls across several controllers can
 * be compared as a single list. Taking the log empties it, so a comparison covers just what
 * happened since the previous take. Animated changes make their "will" calls at once and their
 * "did" calls when the slide ends, which needs the clock to be advanced; unanimated ones make them
 * all straight away.
 */
#include "UITestSupport.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TableViewController.h"
#include "Platform/UI/ViewController.h"

#include <algorithm>
#include <utility>

using namespace ui;

namespace {

// Writes every lifecycle call, named after the controller, into a shared log.
class Screen : public ViewController {
public:
    // The base is initialised before the members, so name is still whole when "View" is appended
    // and is moved from only afterwards. Screen "A" thus gets the interface file name "AView".
    Screen(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : ViewController(name + "View"), m_name(std::move(name)), m_log(std::move(log))
    {
        // Uses the member, because the parameter has been moved from by now.
        setTitle(m_name);
    }
    void loadView() override
    {
        // Logged before the base class makes the view, so this entry comes ahead of ".didLoad".
        m_log->push_back(m_name + ".load");
        ViewController::loadView();
    }
    void viewDidLoad() override { m_log->push_back(m_name + ".didLoad"); }
    void viewDidUnload() override { m_log->push_back(m_name + ".unload"); }
    void viewWillAppear(bool) override { m_log->push_back(m_name + ".willAppear"); }
    void viewDidAppear(bool) override { m_log->push_back(m_name + ".didAppear"); }
    void viewWillDisappear(bool) override { m_log->push_back(m_name + ".willDisappear"); }
    void viewDidDisappear(bool) override { m_log->push_back(m_name + ".didDisappear"); }

private:
    std::string m_name;
    std::shared_ptr<std::vector<std::string>> m_log;
};

using Log = std::vector<std::string>;

}

class ControllerTest : public UITest {
protected:
    std::shared_ptr<Screen> screen(const std::string& name) { return std::make_shared<Screen>(name, log); }
    // Hands out the calls logged so far and starts afresh. Tests also call it without using the
    // result, to drop the calls made by their set-up.
    Log take()
    {
        Log out = *log;
        log->clear();
        return out;
    }
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ControllerTest, ViewIsMadeLazilyOnceAndKeepsTheInterfaceFileName)
{
    auto a = screen("A");
    EXPECT_FALSE(a->isViewLoaded());
    EXPECT_EQ(a->nibName(), "AView");
    auto v = a->view();
    // The second access returns the same view, and the log below shows a single load for both.
    EXPECT_EQ(a->view(), v);
    EXPECT_EQ(take(), (Log{"A.load", "A.didLoad"}));
}

TEST_F(ControllerTest, MemoryWarningDropsAnOffScreenViewAndTheNextAccessReloadsIt)
{
    auto a = screen("A");
    window->setRootViewController(a);
    take();
    a->didReceiveMemoryWarning();
    EXPECT_TRUE(a->isViewLoaded()) << "on screen: kept";
    auto b = screen("B");
    // Loads the view without putting it on screen, which is what lets the warning drop it.
    b->view();
    take();
    b->didReceiveMemoryWarning();
    EXPECT_FALSE(b->isViewLoaded());
    // The same rule holds for a warning sent through the window: a is on screen and keeps its
    // view.
    window->simulateMemoryWarning();
    EXPECT_TRUE(a->isViewLoaded());
    b->view();
    // No entry of A is here, so neither warning touched it.
    EXPECT_EQ(take(), (Log{"B.unload", "B.load", "B.didLoad"}));
}

TEST_F(ControllerTest, PushAndPopCallAppearanceInOrderAroundTheSlide)
{
    auto a = screen("A"), b = screen("B");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    EXPECT_EQ(take(), (Log{"A.load", "A.didLoad", "A.willAppear", "A.didAppear"}));

    nav->pushViewController(b, true);
    // B is loaded before A hears that it will disappear. The "did" calls are still missing because
    // the slide has only started.
    EXPECT_EQ(take(), (Log{"B.load", "B.didLoad", "A.willDisappear", "B.willAppear"}));
    driver->advance(0.15);
    // The presentation frame is the position in mid-slide, here 0.15 seconds in, so it lies
    // strictly between the start at 1024 and the end at 0.
    EXPECT_GT(b->view()->presentationFrame().origin.x, 0) << "sliding in from the right";
    EXPECT_LT(b->view()->presentationFrame().origin.x, 1024);
    driver->advance(0.2);
    EXPECT_EQ(take(), (Log{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    ASSERT_TRUE(nav->navigationBar()->backButton());
    // The back button is titled after the screen it leads to, and the bar after the screen on top.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "A");
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "B");
    EXPECT_FALSE(a->view()->superview()) << "the covered screen leaves the tree";

    driver->tap(nav->navigationBar()->backButton());
    // Long enough for the whole slide, so one list holds all four calls: both "will" calls, then
    // both "did" calls, the leaving screen first each time.
    driver->advance(0.5);
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    // The popped screen loses its parent even though the test still holds it.
    EXPECT_FALSE(b->parentViewController());
}

TEST_F(ControllerTest, PopToRootSkipsTheMiddleScreens)
{
    auto a = screen("A"), b = screen("B"), c = screen("C");
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    take();
    // Returns the screens taken off, B and C. B was already covered by C, so it gets no appearance
    // calls on the way out.
    auto popped = nav->popToRootViewController(false);
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(ControllerTest, NavigationBarHidesAnimatedAndTheContentTakesItsPlace)
{
    auto a = screen("A");
    a->navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("Done", BarButtonItemStyle::Done));
    auto nav = std::make_shared<NavigationController>(a);
    window->setRootViewController(nav);
    // Lets the pending layout run before frames are read.
    driver->settle();
    // The content starts right below the navigation bar, which is 44 high.
    EXPECT_EQ(a->view()->superview()->frame().origin.y, 44);
    EXPECT_TRUE(driver->findByText("Done"));
    nav->setNavigationBarHidden(true, true);
    driver->advance(0.1);
    // The bar counts as visible while it slides out, and as hidden only once the slide is over.
    EXPECT_FALSE(nav->navigationBar()->isHidden());
    driver->advance(0.2);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->superview()->frame(), gfx::Rect(0, 0, 1024, 748));
    nav->setNavigationBarHidden(false, false);
    EXPECT_FALSE(nav->navigationBar()->isHidden());
}

namespace {

// A screen that brings its bar when it comes and takes it away when it goes, over a stack whose
// bar is hidden.
class BarScreen : public ViewController {
public:
    // Both hooks reach the stack through navigationController(), so this screen has to be inside
    // one whenever it appears or disappears.
    void viewWillAppear(bool) override { navigationController()->setNavigationBarHidden(false); }
    void viewWillDisappear(bool) override { navigationController()->setNavigationBarHidden(true); }
};

}

TEST_F(ControllerTest, AScreenUnderABarThatItsNeighbourTogglesFillsTheContentAfterTheSlide)
{
    auto a = screen("A");
    auto nav = std::make_shared<NavigationController>(a);
    // Hidden before the stack is shown, so a starts out without a bar above it.
    nav->setNavigationBarHidden(true);
    window->setRootViewController(nav);
    auto b = std::make_shared<BarScreen>();
    nav->pushViewController(b, true);
    driver->advance(0.5);
    // 748 less the 44 of the bar leaves 704.
    EXPECT_EQ(b->view()->frame(), gfx::Rect(0, 0, 1024, 704)) << "below the bar";
    ASSERT_TRUE(driver->tap(nav->navigationBar()->backButton()));
    // The pop makes b hide the bar while a is coming back, and a must still end up with the full
    // 748 rather than the 704 left under a bar.
    driver->advance(0.5);
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->frame(), gfx::Rect(0, 0, 1024, 748)) << "the whole content, where the bar was too";
}

TEST_F(ControllerTest, ModalPresentationAndDismissalCallAppearanceAndCompletion)
{
    auto a = screen("A"), sheet = screen("Sheet");
    window->setRootViewController(a);
    take();
    bool presented = false, dismissed = false;
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    a->presentViewController(sheet, true, [&] { presented = true; });
    // A logs nothing, because it stays visible around the sheet.
    EXPECT_EQ(take(), (Log{"Sheet.load", "Sheet.didLoad", "Sheet.willAppear"})) << "a form sheet leaves the presenter up";
    driver->advance(0.4);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"Sheet.didAppear"}));
    // Centred in the 1024 by 768 window: (1024 - 540) / 2 = 242 and (768 - 620) / 2 = 74.
    EXPECT_EQ(sheet->view()->frame(), gfx::Rect(242, 74, 540, 620));
    EXPECT_EQ(sheet->presentingViewController(), a);
    EXPECT_EQ(a->presentedViewController(), sheet);
    sheet->dismissViewController(true, [&] { dismissed = true; });
    driver->advance(0.4);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"Sheet.willDisappear", "Sheet.didDisappear"}));
    EXPECT_FALSE(a->presentedViewController());

    // With no presentation style set, this screen covers the presenter, so A gets disappearance
    // calls as well. The arriving screen is told first here, unlike in a push.
    auto full = screen("Full");
    full->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    a->presentViewController(full, false);
    EXPECT_EQ(take(), (Log{"Full.load", "Full.didLoad", "Full.willAppear", "A.willDisappear", "Full.didAppear",
                           "A.didDisappear"}));
    // Called on the presenter, it takes down the screen being presented; the sheet above was
    // dismissed through itself.
    a->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"Full.willDisappear", "A.willAppear", "Full.didDisappear", "A.didAppear"}));
}

TEST_F(ControllerTest, TabSwitchesCallAppearanceOldBeforeNew)
{
    auto a = screen("A"), b = screen("B");
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, b});
    window->setRootViewController(tabs);
    // The first tab is selected from the start, and B is not loaded until its tab is chosen.
    EXPECT_EQ(take(), (Log{"A.load", "A.didLoad", "A.willAppear", "A.didAppear"}));
    tabs->setSelectedIndex(1);
    // A is told that it will disappear before B is loaded, while a push loads the new screen
    // first.
    EXPECT_EQ(take(), (Log{"A.willDisappear", "B.load", "B.didLoad", "B.willAppear", "A.didDisappear", "B.didAppear"}));
    // Selecting the tab that is already selected makes no calls.
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(take().empty());
    // The item's rectangle is in tab bar coordinates, so its centre is converted for the tap.
    driver->tap(tabs->tabBar()->convertPointTo(tabs->tabBar()->itemRect(0).center(), nullptr));
    EXPECT_EQ(take(), (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(tabs->selectedViewController(), a);
    EXPECT_EQ(a->tabBarController(), tabs);

    tabs->tabBar()->setHidden(true);
    driver->settle();
    EXPECT_EQ(a->view()->superview()->frame().size.height, 748) << "a hidden bar leaves the whole view";
    tabs->tabBar()->setHidden(false);
    driver->settle();
    EXPECT_EQ(a->view()->superview()->frame().size.height, 748 - TabBar::kHeight);
    // This bar is not hidden, but with no height at the bottom edge it takes no room from the
    // content.
    tabs->tabBar()->setFrame({0, 748, 1024, 0});
    driver->settle();
    EXPECT_EQ(a->view()->superview()->frame().size.height, 748) << "a bar framed away leaves the whole view";
}

namespace {

// Pushes the next screen from its own viewWillAppear, as a list does that opens an order waiting
// for it.
class Forwarding : public Screen {
public:
    using Screen::Screen;
    std::shared_ptr<ViewController> next;
    void viewWillAppear(bool animated) override
    {
        Screen::viewWillAppear(animated);
        // The pointer is emptied before the push, so when the list appears again later it does not
        // push the same screen twice.
        if (auto pushed = std::exchange(next, nullptr))
            navigationController()->pushViewController(pushed, false);
    }
};

}

TEST_F(ControllerTest, AScreenPushedWhileTheStackAppearsAppearsWithIt)
{
    auto a = screen("A");
    auto list = std::make_shared<Forwarding>("L", log);
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({a, std::make_shared<NavigationController>(list)});
    window->setRootViewController(tabs);
    take();
    auto order = screen("O");
    // Set while the list is still off screen, so the push happens in the middle of the tab switch.
    list->next = order;
    tabs->setSelectedIndex(1);
    driver->settle();
    auto calls = take();
    // These calls have to be there, but their order is left open.
    for (const char* call : {"O.willAppear", "O.didAppear", "L.didDisappear"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    EXPECT_TRUE(order->isAppeared());
    EXPECT_FALSE(list->isAppeared());
}

namespace {

class Letters : public TableViewController {
public:
    std::vector<int> selected;
    int numberOfRowsInSection(TableView&, int) override { return 26; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Cell");
        // A reused cell still shows its old letter, so the text is set on both paths. Row 0 gives
        // "A", row 2 "C" and row 25 "Z".
        cell->textLabel()->setText(std::string(1, char('A' + path.row)));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path.row); }
};

}

TEST_F(ControllerTest, TableViewControllerFeedsItsOwnTable)
{
    auto letters = std::make_shared<Letters>();
    auto nav = std::make_shared<NavigationController>(letters);
    window->setRootViewController(nav);
    // The rows have to be laid out before one can be found by its text.
    driver->settle();
    EXPECT_TRUE(driver->findByText("C"));
    driver->tap(driver->findByText("C"));
    EXPECT_EQ(letters->selected, (std::vector<int>{2}));
    // Covering the table and coming back makes it appear again, which is what clears the selected
    // row.
    nav->pushViewController(screen("Next"), false);
    nav->popViewController(false);
    EXPECT_FALSE(letters->tableView()->indexPathForSelectedRow()) << "cleared on coming back";
}
