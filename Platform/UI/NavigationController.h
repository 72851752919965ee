#pragma once

#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool animated) { (void)animated; }
    virtual void didShowViewController(NavigationController&, ViewController&, bool animated) { (void)animated; }
};

// A stack of screens under a navigation bar. Push slides the new screen in from the right, pop
// slides it out (0.3 s on the run loop's clock); the screens going and coming get their
// appearance calls in order, the coming one's did-appear after the slide. The bar shows the top
// screen's navigation item, with a back button titled after the previous screen. When its own view
// reaches under the status bar, the bar sits below the status bar, and with the bar hidden the
// screens begin below it unless they want full-screen layout.
class NavigationController : public ViewController {
public:
    static constexpr double kSlideDuration = 0.3;

    explicit NavigationController(const std::shared_ptr<ViewController>& root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    bool isAnimating() const { return m_transitioning; }

    void setDelegate(const std::weak_ptr<NavigationControllerDelegate>& delegate) { m_delegate = delegate; }

    void loadView() override;
    void viewDidLoad() override;
    // The screen on top answers it.
    bool accessibilityPerformEscape() override;

protected:
    std::vector<std::shared_ptr<ViewController>> appearanceChildren() const override;
    void viewUnderStatusBarChanged() override;

private:
    void transition(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                    bool animated, bool forward, std::vector<std::shared_ptr<ViewController>> removed);
    double barTop() const;
    gfx::Rect barFrame() const;
    gfx::Rect contentFrame() const;
    bool childrenUnderStatusBar() const;
    gfx::Rect placeChild(ViewController& child);
    void layoutContent();
    void refreshBar();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::shared_ptr<View> m_content;
    bool m_barHidden = false;
    bool m_transitioning = false;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
};

}
