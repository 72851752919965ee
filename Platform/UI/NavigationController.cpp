#include "Platform/UI/NavigationController.h"

#include "Platform/UI/ContainerView.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kBarDuration = 0.2;
}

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
    view();
    return m_bar;
}

void NavigationController::loadView()
{
    auto container = std::make_shared<ContainerView>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight});
    container->setBackgroundColor(gfx::Color{1, 1, 1, 1});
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
        topView->setFrame(m_content->bounds());
        topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        m_content->addSubview(topView);
    }
    refreshBar();
}

gfx::Rect NavigationController::contentFrame() const
{
    gfx::Rect b = isViewLoaded() ? const_cast<NavigationController*>(this)->view()->bounds()
                                 : gfx::Rect{0, 0, Window::kWidth, Window::kHeight};
    if (m_barHidden)
        return b;
    return {b.origin.x, b.origin.y + NavigationBar::kHeight, b.size.width, b.size.height - NavigationBar::kHeight};
}

void NavigationController::layoutContent()
{
    gfx::Rect b = view()->bounds();
    m_bar->setFrame({0, m_barHidden ? -NavigationBar::kHeight : 0, b.size.width, NavigationBar::kHeight});
    m_bar->setHidden(m_barHidden && !m_bar->hasAnimations());
    m_content->setFrame(contentFrame());
    if (!m_transitioning) {
        if (auto top = topViewController(); top && top->isViewLoaded())
            top->view()->setFrame(m_content->bounds());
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
        backTitle = back ? back->title() : previous->navigationItem().title();
        if (backTitle.empty())
            backTitle = previous->title();
        if (backTitle.empty())
            backTitle = "Back";
    }
    std::weak_ptr<ViewController> weak = sharedFromThis();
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

void NavigationController::transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                                      bool animated, bool forward, std::vector<std::shared_ptr<ViewController>> removed)
{
    if (!isViewLoaded()) {
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        return;
    }
    // A screen pushed while the stack itself is coming on screen (from the top's viewWillAppear)
    // appears with it.
    bool onScreen = isAppeared() || isAppearing();
    animated = animated && onScreen && view()->window();
    auto delegate = m_delegate.lock();
    if (delegate && to)
        delegate->willShowViewController(*this, *to, animated);
    gfx::Rect area = m_content->bounds();
    std::shared_ptr<View> toView = to ? to->view() : nullptr;
    if (toView) {
        toView->setFrame(area);
        toView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        if (forward)
            m_content->addSubview(toView);
        else if (from && from->isViewLoaded())
            m_content->insertSubviewBelow(toView, from->view());
        else
            m_content->addSubview(toView);
    }
    if (onScreen) {
        if (from && from != to)
            from->beginAppearanceTransition(false, animated);
        if (to && from != to)
            to->beginAppearanceTransition(true, animated);
    }
    refreshBar();
    std::weak_ptr<ViewController> weakSelf = sharedFromThis();
    auto finish = [weakSelf, from, to, removed, onScreen, animated, area](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
        if (from && from != to && from->isViewLoaded())
            from->view()->removeFromSuperview();
        if (from && from->isViewLoaded())
            from->view()->setFrame(area);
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
    if (!animated || !from || !toView || from == to) {
        finish(true);
        return;
    }
    m_transitioning = true;
    auto fromView = from->view();
    double w = area.size.width;
    toView->setFrame(area.offsetBy(forward ? w : -w, 0));
    Animation::animate(kSlideDuration, 0, AnimationCurve::EaseInOut, [&] {
        toView->setFrame(area);
        fromView->setFrame(area.offsetBy(forward ? -w : w, 0));
    }, finish);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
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
    return popToViewController(m_stack.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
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
    m_bar->setHidden(false);
    if (!animated) {
        layoutContent();
        return;
    }
    std::weak_ptr<ViewController> weakSelf = sharedFromThis();
    Animation::animate(kBarDuration, [&] {
        gfx::Rect b = view()->bounds();
        m_bar->setFrame({0, hidden ? -NavigationBar::kHeight : 0, b.size.width, NavigationBar::kHeight});
        m_content->setFrame(contentFrame());
        if (auto top = topViewController(); top && top->isViewLoaded())
            top->view()->setFrame({0, 0, m_content->bounds().size.width, m_content->bounds().size.height});
    }, [weakSelf](bool) {
        if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock()))
            self->m_bar->setHidden(self->m_barHidden);
    });
}

}
