/*
 * Swaps the views of several child controllers in one content view that shares the screen with a
 * tab bar. Taps on the bar and selections made in code meet in select, which updates the index,
 * exchanges the views and sends the appearance calls. Before the view is loaded only the index and
 * the list of controllers change; viewDidLoad then fills the bar and the content from them.
 */
#include "Platform/UI/TabBarController.h"

#include "Platform/UI/ContainerView.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

TabBarController::TabBarController() = default;

const std::shared_ptr<TabBar>& TabBarController::tabBar()
{
    // The bar is created in loadView, so the view is requested first; asking for the bar can
    // therefore load the view.
    view();
    return m_tabBar;
}

void TabBarController::loadView()
{
    auto container = std::make_shared<ContainerView>(gfx::Rect{0, 0, Window::kWidth, Window::kHeight});
    container->setBackgroundColor(gfx::Color{0, 0, 0, 1});
    // The bar belongs to this controller and stores onSelect, so a strong pointer in the callback
    // would form a cycle and neither would be released.
    std::weak_ptr<ViewController> weak = sharedFromThis();
    auto self = [weak] { return std::static_pointer_cast<TabBarController>(weak.lock()); };
    container->onLayout = [self] {
        if (auto tabs = self())
            tabs->layoutContent();
    };
    m_content = std::make_shared<View>(container->bounds());
    container->addSubview(m_content);
    m_tabBar = std::make_shared<TabBar>(
        gfx::Rect{0, Window::kHeight - TabBar::kHeight, Window::kWidth, TabBar::kHeight});
    m_tabBar->onSelect = [self](int index) {
        if (auto tabs = self())
            tabs->select(index, true);
    };
    container->addSubview(m_tabBar);
    setView(container);
}

void TabBarController::viewDidLoad()
{
    updateTabBarItems();
    if (auto selected = selectedViewController())
        showInContent(*selected);
}

void TabBarController::layoutContent()
{
    gfx::Rect b = view()->bounds();
    // The content stops at the bar while the bar shows inside the view; a hidden bar (or one the
    // screen moved away) leaves the whole view to the content.
    gfx::Rect bar = m_tabBar->frame();
    // In a 480-point view a bar from 431 to 480 leaves the content 431 points. A bar moved down to
    // start at 480 no longer counts, and the content gets all 480.
    bool barCovers = !m_tabBar->isHidden() && bar.maxY() >= b.maxY() - 0.5 && bar.minY() < b.maxY();
    m_content->setFrame({0, 0, b.size.width, barCovers ? bar.minY() : b.size.height});
    if (auto selected = selectedViewController(); selected && selected->isViewLoaded())
        selected->placeView(m_content->bounds(), isViewUnderStatusBar());
}

void TabBarController::viewUnderStatusBarChanged()
{
    if (isViewLoaded())
        layoutContent();
}

void TabBarController::updateTabBarItems()
{
    // This needs m_tabBar, so it is called only from viewDidLoad or after a check that the view is
    // loaded.
    std::vector<TabBarItem> items;
    for (auto& controller : m_controllers)
        items.push_back(controller->tabBarItem());
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
}

void TabBarController::showInContent(ViewController& controller)
{
    auto v = controller.view();
    controller.placeView(m_content->bounds(), isViewUnderStatusBar());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_content->addSubview(v);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selected < 0 || m_selected >= int(m_controllers.size()))
        return nullptr;
    return m_controllers[size_t(m_selected)];
}

std::vector<std::shared_ptr<ViewController>> TabBarController::appearanceChildren() const
{
    if (auto selected = selectedViewController())
        return {selected};
    return {};
}

void TabBarController::setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool)
{
    // The old controller is fetched before m_controllers is replaced, because the lookup goes
    // through the index into that list.
    auto old = selectedViewController();
    bool onScreen = isAppeared();
    if (old) {
        if (onScreen)
            old->beginAppearanceTransition(false);
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        if (onScreen)
            old->endAppearanceTransition();
    }
    for (auto& controller : m_controllers)
        controller->removeFromParentViewController();
    m_controllers = controllers;
    for (auto& controller : m_controllers)
        addChildViewController(controller);
    // A new list starts at its first controller, whatever was selected before, and the delegate is
    // not told.
    m_selected = m_controllers.empty() ? -1 : 0;
    if (!isViewLoaded())
        return;
    updateTabBarItems();
    if (auto selected = selectedViewController()) {
        if (onScreen)
            selected->beginAppearanceTransition(true);
        showInContent(*selected);
        if (onScreen)
            selected->endAppearanceTransition();
    }
}

void TabBarController::setSelectedIndex(int index)
{
    select(index, false);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it != m_controllers.end())
        select(int(it - m_controllers.begin()), false);
}

void TabBarController::select(int index, bool byUser)
{
    if (index < 0 || index >= int(m_controllers.size()))
        return;
    auto to = m_controllers[size_t(index)];
    auto delegate = m_delegate.lock();
    // The delegate is consulted only for taps; a selection made in code can't be refused and isn't
    // reported.
    if (byUser && delegate && !delegate->shouldSelectViewController(*this, *to))
        return;
    // Tapping the tab that is already selected leaves the views alone but still reaches the
    // delegate.
    if (index == m_selected) {
        if (byUser && delegate)
            delegate->didSelectViewController(*this, *to);
        return;
    }
    // The outgoing controller must be read before m_selected changes, since the lookup uses that
    // index.
    auto from = selectedViewController();
    m_selected = index;
    if (!isViewLoaded())
        return;
    m_tabBar->setSelectedIndex(index);
    bool onScreen = isAppeared();
    // The exchange of views lies between the begin and end calls. Whether the controller is on
    // screen is read once, so each begin gets its matching end.
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false);
        to->beginAppearanceTransition(true);
    }
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    showInContent(*to);
    if (onScreen) {
        if (from)
            from->endAppearanceTransition();
        to->endAppearanceTransition();
    }
    if (byUser && delegate)
        delegate->didSelectViewController(*this, *to);
}

}
