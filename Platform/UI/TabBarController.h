#pragma once

#include "Platform/UI/TabBar.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) {}
};

// Shows one of its controllers at a time above its tab bar. Selecting another (by code or by a tap
// on the bar) takes the old one away and brings the new one with their appearance calls, old
// before new. The bar can be hidden (the content then fills the whole view) or given a frame by
// the screen that owns it. When its own view reaches under the status bar, the shown controller
// begins below it unless it wants full-screen layout.
class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    const std::shared_ptr<TabBar>& tabBar();
    void setDelegate(const std::weak_ptr<TabBarControllerDelegate>& delegate) { m_delegate = delegate; }

    void loadView() override;
    void viewDidLoad() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    void viewUnderStatusBarChanged() override;

private:
    void select(int index, bool byUser);
    void layoutContent();
    void updateTabBarItems();
    void showInContent(ViewController& controller);

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    int m_selected = -1;
    std::shared_ptr<TabBar> m_tabBar;
    std::shared_ptr<View> m_content;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

}
