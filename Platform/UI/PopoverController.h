#pragma once

#include "Platform/Graphics/Rect.h"

#include <memory>
#include <vector>

namespace ui {

class PopoverController;
class View;
class ViewController;

enum PopoverArrowDirection : unsigned {
    PopoverArrowUp = 1 << 0,
    PopoverArrowDown = 1 << 1,
    PopoverArrowLeft = 1 << 2,
    PopoverArrowRight = 1 << 3,
    PopoverArrowAny = 0xF,
    PopoverArrowUnknown = 0,
};

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// Shows a content controller in a floating box with an arrow that points at a rect of a view.
//
// The box takes the first permitted arrow direction (up, down, left, right) for which it fits on
// the screen next to the rect, and slides along the edge to stay on screen. While it is visible a
// tap anywhere outside it, except on a passthrough view, asks the delegate (held weakly) whether
// to dismiss, dismisses and tells the delegate; dismissal by code tells nobody. Keys go to its
// own fields, to its passthrough views and to the field that had the focus when it was shown (a
// search typed on while its results show), to no other view beneath it. A visible popover
// stays alive while it is on screen, also when its owner lets go of it.
class PopoverController : public std::enable_shared_from_this<PopoverController> {
public:
    static constexpr double kArrowLength = 13;
    static constexpr double kBorder = 8;
    static constexpr double kScreenMargin = 10;

    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();

    std::shared_ptr<ViewController> contentViewController() const { return m_content; }
    void setContentViewController(std::shared_ptr<ViewController> content, bool animated = false);
    gfx::Size popoverContentSize() const;
    void setPopoverContentSize(gfx::Size size, bool animated = false);
    bool isPopoverVisible() const { return m_visible; }
    PopoverArrowDirection popoverArrowDirection() const { return m_direction; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views) { m_passthrough = std::move(views); }
    const std::vector<std::weak_ptr<View>>& passthroughViews() const { return m_passthrough; }
    void setDelegate(const std::weak_ptr<PopoverControllerDelegate>& delegate) { m_delegate = delegate; }
    int backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(int style) { m_backgroundStyle = style; }

    void presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<View>& view, unsigned arrowDirections, bool animated);
    void dismissPopoverAnimated(bool animated);
    // The view it was last presented from, while that view lives.
    std::shared_ptr<View> presentingView() const { return m_presentingView.lock(); }
    // The popovers on screen, in the order they came up.
    static std::vector<std::shared_ptr<PopoverController>> visiblePopovers();

    // The popover's frame in window coordinates while visible.
    gfx::Rect popoverFrame() const;
    // Where a box of the content size lands for an anchor rect (window coordinates) on a screen.
    struct Placement {
        gfx::Rect frame;
        PopoverArrowDirection direction = PopoverArrowUnknown;
        gfx::Point arrowTip;
    };
    static Placement place(gfx::Size content, gfx::Rect anchor, unsigned directions, gfx::Rect screen);

    // Called by the backdrop for a touch outside the popover.
    void touchedOutside();
    bool isPassthrough(gfx::Point windowPoint) const;
    // Whether keys typed while it is on top reach the focused view beneath it.
    bool passesKeysTo(const View& focused) const;

private:
    void layoutBox();

    std::shared_ptr<ViewController> m_content;
    gfx::Size m_contentSize{0, 0};
    bool m_visible = false;
    PopoverArrowDirection m_direction = PopoverArrowUnknown;
    std::vector<std::weak_ptr<View>> m_passthrough;
    std::weak_ptr<PopoverControllerDelegate> m_delegate;
    int m_backgroundStyle = 0;
    // The window owns the backdrop and the backdrop owns this controller while it is up, so a
    // window that goes away takes a forgotten popover with it.
    std::weak_ptr<View> m_backdrop;
    std::weak_ptr<View> m_box;
    // The view that had the focus when the popover showed; it keeps the keys.
    std::weak_ptr<View> m_keyOwner;
    gfx::Rect m_anchor;
    unsigned m_directions = PopoverArrowAny;
    std::weak_ptr<View> m_presentingView;
};

}
