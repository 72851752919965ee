#pragma once

#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class TabBarController;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve, PartialCurl };

struct TabBarItem {
    std::string title;
    std::shared_ptr<gfx::Image> image;
    int tag = 0;
    std::string badgeValue;
};

// Owns one screen's view, made on first access (loadView, then viewDidLoad).
//
// Containers (navigation, tab bar), the window and modal presentation call the appearance methods
// (will-appear, did-appear, will-disappear, did-disappear) in that order around every change of
// what is on screen; a controller's state guards against double calls. A memory warning drops the
// view of a controller that is not on screen; the next access loads it again. The interface-file
// name the controller was made with is kept as its identifier; screens build their controls in
// code. Parents, the presenting controller and the navigation or tab container are held weakly.
//
// Layout follows the platform's older rule for the window's 20-point status bar: a view that would
// reach up under the bar begins below it unless its controller wants full-screen layout. The
// window applies it to its root, full-screen presentation to the presented controller, and the
// navigation and tab bar containers to their children when their own view reaches under the bar.
class ViewController : public Responder {
public:
    explicit ViewController(std::string nibName = {});
    ~ViewController() override;

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    const std::string& nibName() const { return m_nibName; }

    const std::string& title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return m_navigationItem; }
    TabBarItem& tabBarItem() { return m_tabBarItem; }
    gfx::Size contentSizeForViewInPopover() const { return m_popoverSize; }
    void setContentSizeForViewInPopover(gfx::Size size) { m_popoverSize = size; }

    // Status bar layout (see above).
    bool wantsFullScreenLayout() const { return m_wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool wants) { m_wantsFullScreenLayout = wants; }
    // Whether the view, as it was last placed, reaches up under the status bar.
    bool isViewUnderStatusBar() const { return m_viewUnderStatusBar; }
    // The frame of the view filling an area (in the superview's coordinates) whose top lies under
    // the status bar when areaUnderStatusBar.
    gfx::Rect frameForArea(gfx::Rect area, bool areaUnderStatusBar) const;
    // For whoever places the view so: frames it, records where its top came to and returns the frame.
    gfx::Rect placeView(gfx::Rect area, bool areaUnderStatusBar);

    // Lifecycle hooks
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void viewWillLayoutSubviews() {}
    virtual void didReceiveMemoryWarning();
    // The view came to reach under the status bar or left it; containers place their children again.
    virtual void viewUnderStatusBarChanged() {}

    // Appearance calls, made by containers; each is passed on to the visible children.
    void beginAppearanceTransition(bool appearing, bool animated = false);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::Appeared; }
    bool isAppearing() const { return m_appearance == Appearance::Appearing; }

    // Relations
    std::shared_ptr<ViewController> parentViewController() const { return m_parent.lock(); }
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    std::shared_ptr<ViewController> sharedFromThis() { return std::static_pointer_cast<ViewController>(shared_from_this()); }

    // Modal presentation
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return m_presented; }
    std::shared_ptr<ViewController> presentingViewController() const { return m_presenting.lock(); }
    // Escape pressed while this presented screen is the topmost layer: true when the screen went
    // away (or took the key); otherwise the key ends the editing of a field.
    virtual bool accessibilityPerformEscape() { return false; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_transitionStyle = style; }

    std::shared_ptr<Responder> nextResponder() const override;

protected:
    // Children that take part in this controller's appearance calls (the visible ones).
    virtual std::vector<std::shared_ptr<ViewController>> appearanceChildren() const;

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::string m_nibName;
    std::string m_title;
    std::shared_ptr<View> m_view;
    NavigationItem m_navigationItem;
    TabBarItem m_tabBarItem;
    gfx::Size m_popoverSize{320, 1100};
    bool m_wantsFullScreenLayout = false;
    bool m_viewUnderStatusBar = false;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_appearanceAnimated = false;
    std::weak_ptr<ViewController> m_parent;
    std::vector<std::shared_ptr<ViewController>> m_children;
    std::shared_ptr<ViewController> m_presented;
    std::weak_ptr<ViewController> m_presenting;
    std::shared_ptr<View> m_presentationContainer;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;

    friend class ModalPresenter;
};

}
