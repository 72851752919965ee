/*
 * Runs a view controller's life: building its view on first use, placing it, pairing the will/did
 * appearance hooks, keeping parent and child links, and presenting or dismissing another
 * controller over the window. Presenting wraps the new controller's view in a container added to
 * the window as an overlay, and a finish callback ends the appearance transitions once the
 * animation is over. Parents own children and a presenter owns what it presents, while the links
 * back are weak. Calls that link controllers use sharedFromThis, so controllers must live in a
 * shared_ptr.
 */
#include "Platform/UI/ViewController.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kModalLevel = 50;
constexpr double kModalDuration = 0.3;
constexpr gfx::Size kFormSheetSize{540, 620};

// The layer of a presented screen: Escape is the screen's to answer.
class PresentationLayer : public View {
public:
    // Holds the controller weakly because the controller owns this container through
    // m_presentationContainer; a strong link would keep both alive forever. Once the controller is
    // gone, Escape is reported as not handled.
    PresentationLayer(gfx::Rect frame, std::weak_ptr<ViewController> presented) : View(frame), m_presented(std::move(presented)) {}
    bool dismissByEscape() override
    {
        auto presented = m_presented.lock();
        return presented && presented->accessibilityPerformEscape();
    }

private:
    std::weak_ptr<ViewController> m_presented;
};

}

ViewController::ViewController(std::string nibName) : m_nibName(std::move(nibName)) {}

ViewController::~ViewController()
{
    // Other owners may keep the view alive after the controller, so its link back is cleared.
    if (m_view)
        m_view->setViewDelegate({});
}

std::shared_ptr<View> ViewController::view()
{
    // Loading is lazy. loadView must not call view() before setView, because m_view is still null
    // then and the load would recurse. If it leaves the view unset, a plain one of window size
    // takes its place. viewDidLoad runs with m_view already set, so it can call view() freely.
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(std::make_shared<View>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight}));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(const std::shared_ptr<View>& view)
{
    // The old view is unlinked first, so a replaced view no longer passes events on to this
    // controller.
    if (m_view)
        m_view->setViewDelegate({});
    m_view = view;
    if (m_view)
        m_view->setViewDelegate(weak_from_this());
}

void ViewController::setTitle(const std::string& title)
{
    m_title = title;
    m_navigationItem.setTitle(title);
    // The tab title is filled just while empty: with no tab title yet, setting "A" and then "B"
    // leaves the tab at "A" and the navigation item at "B".
    if (m_tabBarItem.title.empty())
        m_tabBarItem.title = title;
}

gfx::Rect ViewController::frameForArea(gfx::Rect area, bool areaUnderStatusBar) const
{
    if (!areaUnderStatusBar || m_wantsFullScreenLayout)
        return area;
    // The min keeps the height from going negative. With a bar of 20, an area at y 0 and 768 high
    // becomes y 20 and 748 high; an area 10 high shrinks to height 0.
    double bar = std::min(Window::kStatusBarHeight, area.size.height);
    return {area.origin.x, area.origin.y + bar, area.size.width, area.size.height - bar};
}

gfx::Rect ViewController::placeView(gfx::Rect area, bool areaUnderStatusBar)
{
    gfx::Rect frame = frameForArea(area, areaUnderStatusBar);
    view()->setFrame(frame);
    bool under = areaUnderStatusBar && m_wantsFullScreenLayout;
    // The hook fires on a change of the flag alone, and after the frame is set, so it sees the new
    // geometry.
    if (under != m_viewUnderStatusBar) {
        m_viewUnderStatusBar = under;
        viewUnderStatusBarChanged();
    }
    return frame;
}

void ViewController::loadView()
{
    auto view = std::make_shared<View>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight});
    view->setBackgroundColor(gfx::Color{1, 1, 1, 1});
    setView(view);
}

void ViewController::didReceiveMemoryWarning()
{
    // The view is dropped when it is loaded, in no window and fully disappeared; a controller in
    // mid-transition keeps its view. The next view() call builds it again and repeats viewDidLoad.
    if (m_view && !m_view->window() && m_appearance == Appearance::Disappeared) {
        setView(nullptr);
        viewDidUnload();
    }
}

std::vector<std::shared_ptr<ViewController>> ViewController::appearanceChildren() const
{
    return m_children;
}

// Starts a transition, telling this controller first and then its children. A repeated call in the
// same direction does nothing, so the will hooks are not doubled, but a call in the opposite
// direction is accepted before the first has ended.
void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing)
            return;
        // Loads the view before viewWillAppear, so the hook can rely on viewDidLoad having run.
        view();
        m_appearance = Appearance::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing)
            return;
        m_appearance = Appearance::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    for (auto& child : appearanceChildren())
        child->beginAppearanceTransition(appearing, animated);
}

// Completes whichever direction was begun last, with the animated flag stored then. With no
// transition pending it returns without reaching the children, so an extra call is harmless.
void ViewController::endAppearanceTransition()
{
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    for (auto& child : appearanceChildren())
        child->endAppearanceTransition();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so a navigation controller asked for its own gets an
    // enclosing one or null, and the nearest ancestor wins.
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(parent))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto parent = m_parent.lock(); parent; parent = parent->m_parent.lock()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(parent))
            return tab;
    }
    return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this)
        return;
    if (auto old = child->m_parent.lock()) {
        if (old.get() == this)
            return;
        // Leaving the old parent first keeps a child in one list at a time. A child already in
        // this list returned above, keeping its position.
        child->removeFromParentViewController();
    }
    m_children.push_back(child);
    child->m_parent = sharedFromThis();
}

void ViewController::removeFromParentViewController()
{
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last strong reference; without this one, erasing could
    // destroy the object before m_parent is reset.
    auto keep = sharedFromThis();
    auto& list = parent->m_children;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    m_parent.reset();
}

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    if (m_view) {
        if (auto superview = m_view->superview())
            return superview;
    }
    return m_parent.lock();
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller.get() == this)
        return;
    // Forwards up the chain, so the new controller is presented by the topmost one.
    if (m_presented) {
        m_presented->presentViewController(controller, animated, std::move(completion));
        return;
    }
    Window* window = view()->window();
    if (!window)
        window = Window::keyWindow();
    if (!window)
        return;
    auto self = sharedFromThis();
    m_presented = controller;
    controller->m_presenting = self;

    auto screen = window->bounds();
    auto container = std::make_shared<PresentationLayer>(screen, controller);
    container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto content = controller->view();
    bool sheet = controller->m_presentationStyle == ModalPresentationStyle::FormSheet ||
                 controller->m_presentationStyle == ModalPresentationStyle::PageSheet;
    std::shared_ptr<View> dimming;
    if (sheet) {
        dimming = std::make_shared<View>(screen);
        dimming->setBackgroundColor(gfx::Color{0, 0, 0, 0.4});
        dimming->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        container->addSubview(dimming);
        gfx::Size size = controller->m_presentationStyle == ModalPresentationStyle::FormSheet
                             ? kFormSheetSize
                             : gfx::Size{768, screen.size.height};
        // Centres the sheet: on a 1024 by 768 screen a 540 by 620 form sheet lands at x 242, y 74.
        // A sheet passes false, so no room is taken off for the status bar.
        controller->placeView(gfx::Rect{(screen.size.width - size.width) / 2, (screen.size.height - size.height) / 2,
                                        size.width, size.height},
                              false);
        content->layer()->setCornerRadius(6);
        content->setClipsToBounds(true);
    } else {
        controller->placeView(screen, true);
        content->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    }
    container->addSubview(content);
    controller->m_presentationContainer = container;

    controller->beginAppearanceTransition(true, animated);
    // Behind a sheet the presenter stays visible, so it gets no disappearance hooks; finish
    // applies the same test to keep begin and end paired.
    if (!sheet)
        beginAppearanceTransition(false, animated);
    window->addOverlay(container, kModalLevel);

    std::weak_ptr<ViewController> weakSelf = self;
    std::weak_ptr<ViewController> weakPresented = controller;
    // Weak references let either controller go away during the animation; its end call is then
    // skipped, and the completion still runs.
    auto finish = [weakSelf, weakPresented, sheet, completion](bool) {
        auto presenter = weakSelf.lock();
        auto presented = weakPresented.lock();
        if (presented)
            presented->endAppearanceTransition();
        if (presenter && !sheet)
            presenter->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    if (controller->m_transitionStyle == ModalTransitionStyle::CrossDissolve) {
        container->setAlpha(0);
        Animation::animate(kModalDuration, [&] { container->setAlpha(1); }, finish);
    } else {
        gfx::Rect target = content->frame();
        // The start position is set outside the animation block, so it applies at once; the block
        // then moves the view from just below the screen up to its target.
        content->setFrame(gfx::Rect{target.origin.x, screen.size.height, target.size.width, target.size.height});
        if (dimming)
            dimming->setAlpha(0);
        Animation::animate(kModalDuration, 0, AnimationCurve::EaseOut, [&] {
            content->setFrame(target);
            if (dimming)
                dimming->setAlpha(1);
        }, finish);
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion)
{
    // With nothing presented here, the request climbs to the presenter, or failing that the
    // parent. A child inside a presented screen thus reaches its container, whose presenter does
    // the dismissal.
    if (!m_presented) {
        if (auto presenting = m_presenting.lock())
            presenting->dismissViewController(animated, std::move(completion));
        else if (auto parent = m_parent.lock())
            parent->dismissViewController(animated, std::move(completion));
        return;
    }
    auto presented = m_presented;
    if (presented->m_presented) {
        // Dismissing from a controller lower in the chain takes the upper ones away too.
        presented->dismissViewController(false);
    }
    auto self = sharedFromThis();
    // Read from the style again, so the style must not change while presented, or the presenter's
    // hooks would not match those sent at presentation.
    bool sheet = presented->m_presentationStyle == ModalPresentationStyle::FormSheet ||
                 presented->m_presentationStyle == ModalPresentationStyle::PageSheet;
    auto container = presented->m_presentationContainer;
    if (container)
        container->endEditing();
    presented->beginAppearanceTransition(false, animated);
    if (!sheet)
        beginAppearanceTransition(true, animated);
    m_presented.reset();

    std::weak_ptr<ViewController> weakSelf = self;
    // Holds the presented controller strongly, since m_presented has just let go of it and it must
    // survive until its viewDidDisappear. The container leaves the window before that hook runs.
    auto finish = [weakSelf, presented, container, sheet, completion](bool) {
        if (container)
            container->removeFromSuperview();
        presented->m_presentationContainer.reset();
        presented->m_presenting.reset();
        presented->endAppearanceTransition();
        if (auto presenter = weakSelf.lock(); presenter && !sheet)
            presenter->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (!animated || !container) {
        finish(true);
        return;
    }
    auto content = presented->view();
    if (presented->m_transitionStyle == ModalTransitionStyle::CrossDissolve) {
        Animation::animate(kModalDuration, [&] { container->setAlpha(0); }, finish);
    } else {
        gfx::Rect f = content->frame();
        Animation::animate(kModalDuration, 0, AnimationCurve::EaseIn, [&] {
            content->setFrame(gfx::Rect{f.origin.x, container->bounds().size.height, f.size.width, f.size.height});
            // The dimming view was added to the container before the content, so it is the front
            // element of a sheet's subviews.
            if (sheet && !container->subviews().empty())
                container->subviews().front()->setAlpha(0);
        }, finish);
    }
}

}
