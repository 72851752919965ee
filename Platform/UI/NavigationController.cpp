/*
 * Keeps a stack of screens and shows the last one in a clipped content view beneath a navigation
 * bar. Pushes, pops and changes of the top screen edit the stack first and then go through
 * transition, which swaps the views, sends appearance calls, refreshes the bar and slides if
 * asked. Before the view is loaded only the stack changes, and viewDidLoad later attaches whatever
 * it holds. Frames are derived from the bar's hidden flag and the status bar, so layout and
 * animations compute the same positions.
 */
#include "Platform/UI/NavigationController.h"

#include "Platform/UI/ContainerView.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBarDuration = 0.2;
}

// Only the stack is filled here; the root becomes a child controller in viewDidLoad.
NavigationController::NavigationController(const std::shared_ptr<ViewController>& root)
{
    if (root)
        m_stack.push_back(root);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    auto top = topViewController();
    if (auto presented = presentedViewController())
        return presented;
    return top;
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar()
{
    // Loading the view creates the bar, so callers get a bar even before the controller has been
    // shown.
    view();
    return m_bar;
}

void NavigationController::loadView()
{
    auto container = std::make_shared<ContainerView>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight});
    container->setBackgroundColor(gfx::Color{1, 1, 1, 1});
    // The controller owns the container and the bar, which own these closures; a strong reference
    // back would form a cycle and nothing would be freed.
    std::weak_ptr<ViewController> weak = sharedFromThis();
    auto self = [weak] { return std::static_pointer_cast<NavigationController>(weak.lock()); };
    container->onLayout = [self] {
        if (auto nav = self())
            nav->layoutContent();
    };
    m_content = std::make_shared<View>(contentFrame());
    m_content->setClipsToBounds(true);
    container->addSubview(m_content);
    m_bar = std::make_shared<NavigationBar>(gfx::Rect{0, 0, Window::kWidth, NavigationBar::kHeight});
    m_bar->onBack = [self] {
        if (auto nav = self())
            nav->popViewController(true);
    };
    container->addSubview(m_bar);
    setView(container);
}

void NavigationController::viewDidLoad()
{
    for (auto& controller : m_stack)
        addChildViewController(controller);
    if (auto top = topViewController()) {
        auto topView = top->view();
        placeChild(*top);
        topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        m_content->addSubview(topView);
    }
    refreshBar();
}

double NavigationController::barTop() const
{
    return isViewUnderStatusBar() ? Window::kStatusBarHeight : 0;
}

gfx::Rect NavigationController::barFrame() const
{
    // A hidden bar is parked just above the view, at y = -44, so that animating between the two
    // frames slides it in or out.
    return {0, m_barHidden ? -NavigationBar::kHeight : barTop(), contentFrame().size.width, NavigationBar::kHeight};
}

gfx::Rect NavigationController::contentFrame() const
{
    // The cast is needed only because view() is not const. loadView calls this before it sets the
    // view, and the window size stands in for the bounds then.
    gfx::Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds()
                                 : gfx::Rect{0, 0, Window::kWidth, Window::kHeight};
    if (m_barHidden)
        return b;
    // In a 320 by 480 view that is not under the status bar, the content starts at y = 44 and is
    // 436 high.
    double top = barTop() + NavigationBar::kHeight;
    return {b.origin.x, b.origin.y + top, b.size.width, b.size.height - top};
}

bool NavigationController::childrenUnderStatusBar() const
{
    // A shown bar already sits below the status bar; only a hidden one leaves it over the content.
    return m_barHidden && isViewUnderStatusBar();
}

gfx::Rect NavigationController::placeChild(ViewController& child)
{
    return child.placeView(m_content->bounds(), childrenUnderStatusBar());
}

void NavigationController::viewUnderStatusBarChanged()
{
    if (isViewLoaded())
        layoutContent();
}

bool NavigationController::accessibilityPerformEscape()
{
    auto top = topViewController();
    return top && top->accessibilityPerformEscape();
}

void NavigationController::layoutContent()
{
    m_bar->setFrame(barFrame());
    // A bar that is sliding away stays visible until its animation is over.
    m_bar->setHidden(m_barHidden && !m_bar->hasAnimations());
    m_content->setFrame(contentFrame());
    // During a slide the top screen's frame belongs to the animation; placing it here would make
    // it jump to its end position.
    if (!m_transitioning) {
        if (auto top = topViewController(); top && top->isViewLoaded())
            placeChild(*top);
    }
}

void NavigationController::refreshBar()
{
    if (!m_bar)
        return;
    auto top = topViewController();
    if (!top) {
        m_bar->showItem(nullptr, nullptr, "");
        return;
    }
    std::shared_ptr<ViewController> previous = m_stack.size() > 1 ? m_stack[m_stack.size() - 2] : nullptr;
    std::string backTitle;
    if (previous) {
        auto back = previous->navigationItem().backBarButtonItem();
        // A back item's title is used even ahead of the item's own title. If the chosen one is
        // empty, the controller's title is tried, then the word "Back".
        backTitle = back ? back->title() : previous->navigationItem().title();
        if (backTitle.empty())
            backTitle = previous->title();
        if (backTitle.empty())
            backTitle = "Back";
    }
    std::weak_ptr<ViewController> weak = sharedFromThis();
    // The handler refreshes for whichever screen is on top when it runs, so a change to a covered
    // screen's item just shows the current top again.
    top->navigationItem().setChangeHandler([weak] {
        if (auto nav = std::static_pointer_cast<NavigationController>(weak.lock()))
            nav->refreshBar();
    });
    m_bar->showItem(&top->navigationItem(), previous ? &previous->navigationItem() : nullptr, backTitle);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::appearanceChildren() const
{
    auto top = topViewController();
    if (!top)
        return {};
    return {top};
}

// Expects the stack to be updated already. The removed screens keep their parent until the
// transition ends, so their last appearance calls come while they are still children.
void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                      bool animated, bool forward, std::vector<std::shared_ptr<ViewController>> removed)
{
    if (!isViewLoaded()) {
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        return;
    }
    // The screens are placed in the content as it is now laid out, so that the slide is not cut
    // short by a layout still pending from a change of this view's frame.
    view()->layoutIfNeeded();
    // A screen pushed while the stack itself is coming on screen (from the top's viewWillAppear)
    // appears with it.
    bool onScreen = isAppeared() || isAppearing();
    animated = animated && onScreen && view()->window();
    auto delegate = m_delegate.lock();
    if (delegate && to)
        delegate->willShowViewController(*this, *to, animated);
    std::shared_ptr<View> toView = to ? to->view() : nullptr;
    gfx::Rect toFrame;
    if (toView) {
        toFrame = placeChild(*to);
        toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        // A pushed screen goes above the old one; on a pop the returning screen goes below, so the
        // leaving one stays on top as it slides off.
        if (forward)
            m_content->addSubview(toView);
        else if (from && from->isViewLoaded())
            m_content->insertSubviewBelow(toView, from->view());
        else
            m_content->addSubview(toView);
    }
    // The leaving screen is told before the coming one, and finish keeps the same order. Both
    // calls are skipped if the stack is off screen.
    if (onScreen) {
        if (from && from != to)
            from->beginAppearanceTransition(false, animated);
        if (to && from != to)
            to->beginAppearanceTransition(true, animated);
    }
    // A screen that shows or hides the bar as it comes or goes (in viewWillAppear or
    // viewWillDisappear) changes the content's frame: the new screen is placed in the content as
    // it is after that.
    if (toView)
        toFrame = placeChild(*to);
    // Done after the appearance calls, so the bar picks up item changes made in viewWillAppear.
    refreshBar();
    // The slide moves the old screen away; it gets back its own place once off screen.
    gfx::Rect fromFrame = from ? from->frameForArea(m_content->bounds(), childrenUnderStatusBar()) : gfx::Rect{};
    std::weak_ptr<ViewController> weakSelf = sharedFromThis();
    // Holds the screens strongly, so a popped one lives until its slide is over even if the caller
    // drops it. The controller is held weakly: if it is gone, views and appearance calls are still
    // completed, but no delegate is told.
    auto finish = [weakSelf, from, to, removed, onScreen, animated, fromFrame](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (from && from != to && from->isViewLoaded())
            from->view()->removeFromSuperview();
        if (from && from->isViewLoaded())
            from->view()->setFrame(fromFrame);
        if (onScreen) {
            if (from && from != to)
                from->endAppearanceTransition();
            if (to && from != to)
                to->endAppearanceTransition();
        }
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        if (!self)
            return;
        self->m_transitioning = false;
        if (auto d = self->m_delegate.lock(); d && to)
            d->didShowViewController(*self, *to, animated);
    };
    // Without a slide, or without two different screens to slide between, the same cleanup runs at
    // once, before the call returns.
    if (!animated || !from || !toView || from == to) {
        finish(true);
        return;
    }
    m_transitioning = true;
    auto fromView = from->view();
    double w = m_content->bounds().size.width;
    // With a width of 320, a push moves the new screen from x = 320 to 0 and the old one from 0 to
    // -320; a pop mirrors this.
    toView->setFrame(toFrame.offsetBy(forward ? w : -w, 0));
    Animation::animate(kSlideDuration, 0, AnimationCurve::EaseInOut, [&] {
        toView->setFrame(toFrame);
        fromView->setFrame(fromFrame.offsetBy(forward ? -w : w, 0));
    }, finish);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    // A screen can be on the stack only once; pushing it again, or pushing null, does nothing.
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end())
        return;
    auto from = topViewController();
    m_stack.push_back(controller);
    if (isViewLoaded())
        addChildViewController(controller);
    transition(from, controller, animated, true, {});
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    // The last remaining screen is never popped; the caller gets null.
    if (m_stack.size() <= 1)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, m_stack.back(), animated, false, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    // This passes a reference into the stack itself, which stays valid because only the elements
    // after the front are erased.
    return popToViewController(m_stack.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    // For a stack A, B, C, D and target B, C and D are removed and the slide goes straight from D
    // to B. C gets no appearance calls from it and just loses its parent.
    std::vector<std::shared_ptr<ViewController>> removed(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    transition(from, controller, animated, false, removed);
    return removed;
}

void NavigationController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated)
{
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> removed;
    for (auto& old : m_stack) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    }
    m_stack = controllers;
    if (isViewLoaded()) {
        for (auto& controller : m_stack)
            addChildViewController(controller);
    }
    auto to = topViewController();
    // The same screen stays on top, so nothing slides, but the back title may differ because the
    // screen below can have changed.
    if (from == to) {
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        refreshBar();
        return;
    }
    transition(from, to, animated, true, removed);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (m_barHidden == hidden)
        return;
    m_barHidden = hidden;
    if (!isViewLoaded())
        return;
    // The bar has to be visible while it slides in either direction. Without animation,
    // layoutContent sets the final hidden state right away.
    m_bar->setHidden(false);
    if (!animated) {
        layoutContent();
        return;
    }
    std::weak_ptr<ViewController> weakSelf = sharedFromThis();
    Animation::animate(kBarDuration, [&] {
        m_bar->setFrame(barFrame());
        m_content->setFrame(contentFrame());
        if (auto top = topViewController(); top && top->isViewLoaded())
            placeChild(*top);
    }, [weakSelf](bool) {
        // Reads the flag as it is now, so if the bar was toggled again during the animation, the
        // latest setting wins.
        if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock()))
            self->m_bar->setHidden(self->m_barHidden);
    });
}

}
