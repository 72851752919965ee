/*
 * Shows a content controller's view in an arrowed box on a full-window backdrop. Presenting stores
 * the anchor in window coordinates, builds backdrop and box, and lets layoutBox() apply the frame
 * that place() computes; a new content size or a keyboard notice runs the layout again. Touches
 * that miss the box reach the backdrop, which asks the controller whether to let them through or
 * to dismiss. While up, the backdrop owns the controller and the controller refers to its views
 * weakly; dismissal undoes this after the fade.
 */
#include "Platform/UI/PopoverController.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr int kPopoverLevel = 60;

// The popovers on screen, in the order they came up. Never destroyed: a popover may be dismissed
// while the statics of the process go away.
std::vector<std::weak_ptr<PopoverController>>& visibleList()
{
    static auto* list = new std::vector<std::weak_ptr<PopoverController>>();
    return *list;
}

// Drops the given popover and, on the way, entries whose popover no longer exists.
void forget(const PopoverController* popover)
{
    auto& list = visibleList();
    std::erase_if(list, [popover](const std::weak_ptr<PopoverController>& weak) {
        auto strong = weak.lock();
        return !strong || strong.get() == popover;
    });
}
constexpr double kFadeDuration = 0.2;
constexpr double kCorner = 10;

// Covers the screen while a popover is up: touches outside the box dismiss it, except on
// passthrough views, which get them as if nothing were there.
class PopoverBackdrop : public View {
public:
    PopoverBackdrop(gfx::Rect frame, std::weak_ptr<PopoverController> owner) : View(frame), m_owner(std::move(owner)) {}

    // Asks the subviews from front to back, then the passthrough views, and takes what is left
    // itself. The order matters: a passthrough view lying under the box must not get the box's
    // touches.
    std::shared_ptr<View> hitTest(gfx::Point point) override
    {
        if (isHidden() || !pointInside(point))
            return nullptr;
        for (auto it = subviews().rbegin(); it != subviews().rend(); ++it) {
            if (auto hit = (*it)->hitTest((*it)->convertPointFromSuperview(point)))
                return hit;
        }
        auto owner = m_owner.lock();
        if (owner && owner->isPassthrough(convertPointTo(point, nullptr)))
            return nullptr;
        return sharedFromThis();
    }

    // Acts as the finger goes down, without waiting for it to lift.
    void touchesBegan(const TouchList&, const Event&) override
    {
        if (auto owner = m_owner.lock())
            owner->touchedOutside();
    }
    void touchesEnded(const TouchList&, const Event&) override {}
    bool passesKeysTo(const View& focused) const override
    {
        auto owner = m_owner.lock();
        return owner && owner->passesKeysTo(focused);
    }
    // Escape is a tap outside: the delegate may keep the popover.
    bool dismissByEscape() override
    {
        auto owner = m_owner.lock();
        if (!owner || !owner->isPopoverVisible())
            return false;
        owner->touchedOutside();
        // True even when the delegate refuses, so Escape counts as used while the popover is up.
        return true;
    }

    // Set while the popover is up and during its fade. The controller holds the backdrop weakly,
    // so this strong reference makes no cycle.
    std::shared_ptr<PopoverController> keep;

private:
    std::weak_ptr<PopoverController> m_owner;
};

// The dark rounded box with its arrow, over a soft shadow; the content sits inside the border.
class PopoverBox : public View {
public:
    explicit PopoverBox(gfx::Rect frame = {}) : View(frame)
    {
        layer()->setCornerRadius(kCorner);
        layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
        layer()->setShadowOpacity(0.45);
        layer()->setShadowRadius(12);
        layer()->setShadowOffset({0, 4});
    }
    PopoverArrowDirection direction = PopoverArrowUp;
    gfx::Point arrowTip; // in the box's coordinates
    // 2 draws a grey gradient, any other value a dark blue one.
    int style = 0;

    // The view's bounds include a strip for the arrow on the side it points to; this is the rest.
    // For 320 x 480 content with the arrow up, the bounds are 336 x 509 and the body is {0, 13,
    // 336, 496}.
    gfx::Rect bodyRect() const
    {
        gfx::Rect b = bounds();
        double a = PopoverController::kArrowLength;
        switch (direction) {
        case PopoverArrowUp:
            return {b.minX(), b.minY() + a, b.size.width, b.size.height - a};
        case PopoverArrowDown:
            return {b.minX(), b.minY(), b.size.width, b.size.height - a};
        case PopoverArrowLeft:
            return {b.minX() + a, b.minY(), b.size.width - a, b.size.height};
        case PopoverArrowRight:
            return {b.minX(), b.minY(), b.size.width - a, b.size.height};
        default:
            return b;
        }
    }

    // The arrow's strip is not part of the box, so a touch there goes to the backdrop as one
    // outside.
    bool pointInside(gfx::Point p) const override { return bodyRect().contains(p); }

    // Touches inside the box stay in it: they must not reach the backdrop through the chain.
    void touchesBegan(const TouchList&, const Event&) override {}
    void touchesMoved(const TouchList&, const Event&) override {}
    void touchesEnded(const TouchList&, const Event&) override {}
    void touchesCancelled(const TouchList&, const Event&) override {}

    void drawRect(gfx::Context& context, gfx::Rect) override
    {
        gfx::Rect body = bodyRect();
        double a = PopoverController::kArrowLength;
        gfx::Path path = gfx::Path::roundedRect(body, kCorner);
        gfx::Path arrow;
        gfx::Point t = arrowTip;
        switch (direction) {
        case PopoverArrowUp:
            // The arrow's base reaches 1 point into the body, so that no gap shows between the two
            // shapes. It is 26 points wide and 13 high.
            arrow.addLines({{t.x - a, body.minY() + 1}, t, {t.x + a, body.minY() + 1}});
            break;
        case PopoverArrowDown:
            arrow.addLines({{t.x - a, body.maxY() - 1}, t, {t.x + a, body.maxY() - 1}});
            break;
        case PopoverArrowLeft:
            arrow.addLines({{body.minX() + 1, t.y - a}, t, {body.minX() + 1, t.y + a}});
            break;
        case PopoverArrowRight:
            arrow.addLines({{body.maxX() - 1, t.y - a}, t, {body.maxX() - 1, t.y + a}});
            break;
        default:
            break;
        }
        arrow.close();
        gfx::Color top = style == 2 ? gfx::Color::white(0.35) : gfx::Color::rgb255(58, 72, 100);
        gfx::Color bottom = style == 2 ? gfx::Color::white(0.12) : gfx::Color::rgb255(14, 22, 40);
        // Body and arrow are clipped in turn, but the gradient spans the whole bounds both times,
        // so the colours match where they meet. It reaches the bottom colour at 12% of the height,
        // about 61 points down a 509-point box.
        for (const gfx::Path* p : {&path, &arrow}) {
            context.save();
            context.clip(*p);
            context.drawLinearGradient({{0, top}, {0.12, bottom}, {1, bottom}}, {0, bounds().minY()}, {0, bounds().maxY()});
            context.restore();
        }
    }
};

}

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : m_content(std::move(content)) {}

// For a popover that was shown, this runs after the dismissal has let go of keep, or when the
// backdrop goes away with its window.
PopoverController::~PopoverController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto backdrop = m_backdrop.lock())
        backdrop->removeFromSuperview();
}

// On a hidden popover this only swaps the pointer. On a visible one the old content gets its
// disappearance calls around the removal and the new one its appearance calls around the
// insertion. The animation flag has no effect.
void PopoverController::setContentViewController(std::shared_ptr<ViewController> content, bool)
{
    bool visible = m_visible;
    if (visible && m_content) {
        m_content->beginAppearanceTransition(false);
        // Asking for view() could load a view just to remove it.
        if (m_content->isViewLoaded())
            m_content->view()->removeFromSuperview();
        m_content->endAppearanceTransition();
    }
    m_content = std::move(content);
    auto box = m_box.lock();
    if (visible && m_content && box) {
        m_content->beginAppearanceTransition(true);
        box->addSubview(m_content->view());
        // Without an explicit size the new content decides the size, so the box must be placed
        // again.
        layoutBox();
        m_content->endAppearanceTransition();
    }
}

gfx::Size PopoverController::popoverContentSize() const
{
    // An explicit size counts only when both sides are positive; setting {0, 0} goes back to the
    // content's own size.
    if (m_contentSize.width > 0 && m_contentSize.height > 0)
        return m_contentSize;
    return m_content ? m_content->contentSizeForViewInPopover() : gfx::Size{320, 480};
}

void PopoverController::setPopoverContentSize(gfx::Size size, bool)
{
    m_contentSize = size;
    if (m_visible)
        layoutBox();
}

gfx::Rect PopoverController::popoverFrame() const
{
    auto box = m_box.lock();
    return m_visible && box ? box->frame() : gfx::Rect{};
}

// Pure geometry: collects the permitted sides, picks one, then clamps the box into the screen less
// its margin. Example: 320 x 480 content, an anchor {100, 50, 40, 30} and a 768 x 1024 screen give
// W = 336 and H = 496. Below the anchor there are 1014 - 80 = 934 points and 509 are needed, so
// the arrow points up. Centring would put x at -48, which clamps to 10; the frame is {10, 80, 336,
// 509} with the tip at (120, 80).
PopoverController::Placement PopoverController::place(gfx::Size content, gfx::Rect anchor, unsigned directions,
                                                      gfx::Rect screen)
{
    double A = kArrowLength, M = kScreenMargin;
    double W = content.width + 2 * kBorder, H = content.height + 2 * kBorder;
    gfx::Rect area = screen.insetBy(M, M);
    // No direction given means any, so that there is a side to choose.
    if (directions == 0)
        directions = PopoverArrowAny;
    W = std::min(W, area.size.width);
    H = std::min(H, area.size.height);
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A box too large for the area then starts at its left or top edge.
    auto clampX = [&](double x, double w) { return std::clamp(x, area.minX(), std::max(area.minX(), area.maxX() - w)); };
    auto clampY = [&](double y, double h) { return std::clamp(y, area.minY(), std::max(area.minY(), area.maxY() - h)); };
    struct Option {
        PopoverArrowDirection direction;
        double room;
        bool fits;
    };
    std::vector<Option> options;
    for (PopoverArrowDirection d : {PopoverArrowUp, PopoverArrowDown, PopoverArrowLeft, PopoverArrowRight}) {
        if (!(directions & d))
            continue;
        double room = 0, need = 0;
        switch (d) {
        // The direction is the arrow's, not the box's: an arrow pointing up belongs to a box below
        // the anchor, so the room below counts. The other cases follow the same way.
        case PopoverArrowUp:
            room = area.maxY() - anchor.maxY();
            need = H + A;
            break;
        case PopoverArrowDown:
            room = anchor.minY() - area.minY();
            need = H + A;
            break;
        case PopoverArrowLeft:
            room = area.maxX() - anchor.maxX();
            need = W + A;
            break;
        case PopoverArrowRight:
            room = anchor.minX() - area.minX();
            need = W + A;
            break;
        default:
            break;
        }
        options.push_back({d, room, room >= need});
    }
    // The options stand in the order up, down, left, right, so the first that fits wins even if
    // another has more room. If none fits, the roomiest is taken, and the earlier one on a tie.
    auto chosen = std::find_if(options.begin(), options.end(), [](const Option& o) { return o.fits; });
    if (chosen == options.end())
        chosen = std::max_element(options.begin(), options.end(),
                                  [](const Option& a, const Option& b) { return a.room < b.room; });
    Placement placement;
    placement.direction = chosen->direction;
    gfx::Rect f;
    switch (chosen->direction) {
    case PopoverArrowUp:
        f = {clampX(anchor.midX() - W / 2, W), anchor.maxY(), W, H + A};
        // Has an effect when the side was chosen without fitting: the box is then pushed back over
        // the anchor instead of off the screen.
        f.origin.y = std::min(f.origin.y, std::max(area.minY(), area.maxY() - f.size.height));
        // The tip aims at the anchor's middle but stays 23 points from the box's ends, corner
        // radius 10 plus half the arrow's base 13, so that the base never runs into a rounded
        // corner.
        placement.arrowTip = {std::clamp(anchor.midX(), f.minX() + kCorner + A, f.maxX() - kCorner - A), f.minY()};
        break;
    case PopoverArrowDown:
        f = {clampX(anchor.midX() - W / 2, W), anchor.minY() - H - A, W, H + A};
        f.origin.y = std::max(f.origin.y, area.minY());
        placement.arrowTip = {std::clamp(anchor.midX(), f.minX() + kCorner + A, f.maxX() - kCorner - A), f.maxY()};
        break;
    case PopoverArrowLeft:
        f = {anchor.maxX(), clampY(anchor.midY() - H / 2, H), W + A, H};
        f.origin.x = std::min(f.origin.x, std::max(area.minX(), area.maxX() - f.size.width));
        placement.arrowTip = {f.minX(), std::clamp(anchor.midY(), f.minY() + kCorner + A, f.maxY() - kCorner - A)};
        break;
    case PopoverArrowRight:
        f = {anchor.minX() - W - A, clampY(anchor.midY() - H / 2, H), W + A, H};
        f.origin.x = std::max(f.origin.x, area.minX());
        placement.arrowTip = {f.maxX(), std::clamp(anchor.midY(), f.minY() + kCorner + A, f.maxY() - kCorner - A)};
        break;
    default:
        break;
    }
    placement.frame = f;
    return placement;
}

// Places the box and its content afresh from the stored anchor, directions and size. Does nothing
// once the views are gone, so late calls do no harm.
void PopoverController::layoutBox()
{
    auto boxView = m_box.lock();
    auto backdrop = m_backdrop.lock();
    if (!boxView || !backdrop)
        return;
    // The cast holds because presentPopoverFromRect() stores nothing but a PopoverBox in m_box.
    auto* box = static_cast<PopoverBox*>(boxView.get());
    // While the keyboard is up the box stays above it, so that its fields can be seen.
    gfx::Rect screen = backdrop->bounds();
    if (Window* window = backdrop->window()) {
        gfx::Rect keyboard = window->coveredKeyboardFrame();
        double above = keyboard.minY() - screen.minY();
        // The screen is shortened only if the whole box, its margins and arrow still fit above the
        // keyboard: 480-point content needs 480 + 36 + 13 = 529. With less space the full screen
        // is used and the keyboard may cover part of the box.
        if (keyboard.size.height > 0 && above < screen.size.height
            && above >= popoverContentSize().height + 2 * (kBorder + kScreenMargin) + kArrowLength)
            screen.size.height = above;
    }
    Placement p = place(popoverContentSize(), m_anchor, m_directions, screen);
    // An anchor under the keyboard: the box (and its arrow) is lifted whole above it.
    double over = p.frame.maxY() - (screen.maxY() - kScreenMargin);
    // With the keyboard's top at 700 and an anchor whose top is at 800, a box above the anchor
    // ends at 800. The limit is 690, so box and tip both move up by 110.
    if (screen.size.height < backdrop->bounds().size.height && over > 0) {
        p.frame.origin.y -= over;
        p.arrowTip.y -= over;
    }
    m_direction = p.direction;
    // Direction and frame must be set before bodyRect() is used below, since it reads both.
    box->direction = p.direction;
    // The style reaches the box here only, so a change on a visible popover shows at the next
    // layout.
    box->style = m_backgroundStyle;
    box->setFrame(p.frame);
    // place() works in window coordinates, while drawRect() needs the tip relative to the box.
    box->arrowTip = {p.arrowTip.x - p.frame.minX(), p.arrowTip.y - p.frame.minY()};
    // The shadow follows the body alone; the arrow casts none.
    box->layer()->setShadowPath(box->bodyRect());
    if (m_content) {
        gfx::Rect body = box->bodyRect().insetBy(kBorder, kBorder);
        auto contentView = m_content->view();
        contentView->setFrame(body);
        contentView->layer()->setCornerRadius(4);
        contentView->setClipsToBounds(true);
    }
    // Direction, style and tip are plain fields, so the box would not know by itself that it must
    // be drawn again.
    box->setNeedsDisplay();
}

void PopoverController::presentPopoverFromRect(gfx::Rect rect, const std::shared_ptr<View>& view, unsigned arrows,
                                               bool animated)
{
    // A view that is in no window falls back to the key window; with no window at all nothing is
    // shown.
    Window* window = view ? view->window() : Window::keyWindow();
    if (!window)
        window = Window::keyWindow();
    if (!window)
        return;
    // Converted once, here: the box does not follow if the view scrolls or moves later. Presenting
    // again sets a new anchor.
    m_anchor = view ? view->convertRectTo(rect, nullptr) : rect;
    m_directions = arrows;
    m_presentingView = view;
    // Already up: only the anchor and directions change. A second backdrop or another round of
    // appearance calls would never be matched by the single dismissal.
    if (m_visible) {
        layoutBox();
        return;
    }
    auto self = shared_from_this();
    m_visible = true;
    // Taken before the overlay goes up, while the focus is still where the user left it.
    m_keyOwner = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    visibleList().push_back(self);
    auto backdrop = std::make_shared<PopoverBackdrop>(window->bounds(), self);
    // From here on the popover stays alive even if the caller drops its last reference.
    backdrop->keep = self;
    backdrop->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto box = std::make_shared<PopoverBox>();
    backdrop->addSubview(box);
    m_backdrop = backdrop;
    m_box = box;
    if (m_content) {
        m_content->beginAppearanceTransition(true, animated);
        box->addSubview(m_content->view());
    }
    layoutBox();
    window->addOverlay(backdrop, kPopoverLevel);
    std::weak_ptr<PopoverController> weakSelf = self;
    // Dismissal leaves the observers in place, so those of an earlier showing are removed first;
    // otherwise each showing would add another pair.
    core::NotificationCenter::defaultCenter().removeObserver(this);
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardWillHideNotification}) {
        core::NotificationCenter::defaultCenter().addObserver(weakSelf, name, [weakSelf](const core::Notification&) {
            // The visibility test is needed because the observers outlast a dismissal.
            if (auto popover = weakSelf.lock(); popover && popover->m_visible)
                popover->layoutBox();
        });
    }
    std::weak_ptr<PopoverController> weak = self;
    auto finish = [weak](bool) {
        // If the popover is dismissed during the fade-in, m_visible is already false and the
        // dismissal makes the closing call instead.
        if (auto strong = weak.lock(); strong && strong->m_content && strong->m_visible)
            strong->m_content->endAppearanceTransition();
    };
    if (!animated) {
        finish(true);
        return;
    }
    box->setAlpha(0);
    Animation::animate(kFadeDuration, [&] { box->setAlpha(1); }, finish);
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    if (!m_visible)
        return;
    // Cleared before anything that can call out: ending the editing or the content's appearance
    // calls may lead back here, and the second call then returns at once.
    m_visible = false;
    forget(this);
    // Keeps this object alive until the method returns, as finish may drop the last other
    // reference.
    auto self = shared_from_this();
    // The keyboard goes with the popover at once, not when the fade is over.
    auto backdrop = std::static_pointer_cast<PopoverBackdrop>(m_backdrop.lock());
    auto box = m_box.lock();
    if (box)
        box->endEditing();
    if (m_content)
        m_content->beginAppearanceTransition(false, animated);
    // Cut loose before the fade, so layoutBox() and popoverFrame() no longer see the old views and
    // a new presentation builds its own.
    m_backdrop.reset();
    m_box.reset();
    if (!backdrop || !box)
        return;
    auto content = m_content;
    // Holds backdrop and content strongly, so both last until the fade is over whatever happens to
    // the controller.
    auto finish = [backdrop, content](bool) {
        if (content && content->isViewLoaded() && content->view()->superview())
            content->view()->removeFromSuperview();
        backdrop->removeFromSuperview();
        if (content)
            content->endAppearanceTransition();
        // Moved to a local so that the controller is released last, when the lambda ends, after
        // the views are out and the content has had its final call.
        auto keep = std::move(backdrop->keep);
    };
    // Touches fall through at once; only the picture fades.
    backdrop->setUserInteractionEnabled(false);
    if (animated)
        Animation::animate(kFadeDuration, [&] { box->setAlpha(0); }, finish);
    else
        finish(true);
}

// The path for taps outside and Escape. Without a delegate the popover simply goes. The delegate
// hears of the dismissal as the fade starts, when isPopoverVisible() is already false.
void PopoverController::touchedOutside()
{
    // The delegate may drop its reference to this popover while it is being asked.
    auto self = shared_from_this();
    if (auto delegate = m_delegate.lock()) {
        if (!delegate->popoverControllerShouldDismissPopover(*this))
            return;
    }
    dismissPopoverAnimated(true);
    // Locked again because the delegate may have gone away or been replaced during the dismissal.
    if (auto delegate = m_delegate.lock())
        delegate->popoverControllerDidDismissPopover(*this);
}

bool PopoverController::passesKeysTo(const View& focused) const
{
    // If the earlier focus view is gone, the pointer is null and matches no view.
    if (auto owner = m_keyOwner.lock(); owner.get() == &focused)
        return true;
    return std::any_of(m_passthrough.begin(), m_passthrough.end(), [&](const std::weak_ptr<View>& weak) {
        auto view = weak.lock();
        return view && (view.get() == &focused || focused.isDescendantOf(view.get()));
    });
}

// Returns strong references in a list of its own, so a caller can dismiss popovers while walking
// it, although each dismissal edits visibleList().
std::vector<std::shared_ptr<PopoverController>> PopoverController::visiblePopovers()
{
    std::vector<std::shared_ptr<PopoverController>> shown;
    for (const auto& weak : visibleList()) {
        if (auto popover = weak.lock(); popover && popover->m_visible)
            shown.push_back(std::move(popover));
    }
    return shown;
}

// Takes the point in window coordinates and tests it in each view's own; views that are gone or in
// no window are passed over.
bool PopoverController::isPassthrough(gfx::Point windowPoint) const
{
    for (const auto& weak : m_passthrough) {
        auto view = weak.lock();
        if (view && view->window() && view->pointInside(view->convertPointFrom(windowPoint, nullptr)))
            return true;
    }
    return false;
}

}
