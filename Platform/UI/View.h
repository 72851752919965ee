#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Context;
}

namespace ui {

class GestureRecognizer;
class Layer;
class Window;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};

enum class ContentMode { ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right };

// A rectangle of the screen and the root of everything drawn and touched.
//
// A view owns its subviews (drawn in order, the last on top) and knows its superview through a
// back pointer that the tree keeps valid: it is set by addSubview and cleared on removal and when
// the superview goes away. The frame is derived from center, bounds and transform; a changed size
// resizes autoresizing subviews and asks for layout. Inside an animation block (Animation.h) a
// change to frame, bounds, center, alpha, transform or background colour takes its new value at
// once while the drawing follows the presentation value over the animation's time.
// Views live in std::shared_ptr (create them with std::make_shared); all calls on the main thread.
class View : public Responder {
public:
    explicit View(gfx::Rect frame = {});
    ~View() override;

    // Geometry
    gfx::Rect frame() const;
    void setFrame(gfx::Rect frame);
    gfx::Rect bounds() const { return m_bounds; }
    void setBounds(gfx::Rect bounds);
    gfx::Point center() const { return m_center; }
    void setCenter(gfx::Point center);
    gfx::AffineTransform transform() const { return m_transform; }
    void setTransform(const gfx::AffineTransform& transform);
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // What is drawn while animations run (the model value otherwise).
    gfx::Rect presentationBounds() const;
    gfx::Point presentationCenter() const;
    gfx::AffineTransform presentationTransform() const;
    gfx::Rect presentationFrame() const;
    double presentationAlpha() const;
    // Maps this view's bounds coordinates into its superview's, at model or presentation values.
    gfx::AffineTransform toSuperviewTransform(bool presentation) const;

    // Appearance
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    std::optional<gfx::Color> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<gfx::Color> color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    const std::shared_ptr<Layer>& layer() const { return m_layer; }

    // Identity and interaction
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    std::shared_ptr<View> viewWithTag(int tag);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool on) { m_userInteractionEnabled = on; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool on) { m_multipleTouchEnabled = on; }
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool on) { m_exclusiveTouch = on; }

    // Hierarchy
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    virtual void addSubview(const std::shared_ptr<View>& view);
    void insertSubview(const std::shared_ptr<View>& view, size_t index);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void exchangeSubviews(size_t first, size_t second);
    bool isDescendantOf(const View* view) const;
    // Ends editing in this view or any view inside it (the first responder resigns); returns
    // whether nothing inside is first responder any more.
    bool endEditing();
    Window* window() const;
    std::shared_ptr<View> sharedFromThis() { return std::static_pointer_cast<View>(shared_from_this()); }

    // Layout
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual gfx::Size sizeThatFits(gfx::Size size) const { return size; }
    void sizeToFit();

    // Drawing
    void setNeedsDisplay();
    // Custom drawing in bounds coordinates, after the background and before the subviews.
    virtual void drawRect(gfx::Context& context, gfx::Rect rect);
    // Drawing on top of the subviews, in bounds coordinates (scroll indicators).
    virtual void drawOverlay(gfx::Context& context) { (void)context; }
    // True for a view whose drawRect paints its background colour itself, in a shape of its own:
    // the renderer then fills nothing under it.
    virtual bool drawsOwnBackground() const { return false; }
    // Draws this view and its subviews in the view's own coordinates.
    void drawHierarchy(gfx::Context& context);
    // Whether something of this view changes with time alone (spinners), to keep a screen redrawing.
    virtual bool isAnimatingByItself() const { return false; }
    // How often such a view needs a new frame, in seconds.
    virtual double selfAnimationInterval() const { return 1.0 / 60; }

    // Coordinates; a null view means the window.
    gfx::Point convertPointTo(gfx::Point point, const View* view) const;
    gfx::Point convertPointFrom(gfx::Point point, const View* view) const;
    gfx::Rect convertRectTo(gfx::Rect rect, const View* view) const;
    gfx::Rect convertRectFrom(gfx::Rect rect, const View* view) const;
    gfx::Point convertPointToSuperview(gfx::Point point) const;
    gfx::Point convertPointFromSuperview(gfx::Point point) const;

    // Touches
    virtual std::shared_ptr<View> hitTest(gfx::Point point);
    // Keys go to the window's topmost layer (an alert, a popover, a presented screen or the root).
    // Asked of that layer when Escape is pressed: true when it went away or swallowed the key.
    virtual bool dismissByEscape() { return false; }
    // Asked of the topmost layer when Return is pressed: true when it took the key (an alert
    // presses its default button).
    virtual bool acceptByReturn() { return false; }
    // Whether the topmost layer lets keys and text reach a focused view that lies outside it (a
    // popover the field it was shown for).
    virtual bool passesKeysTo(const View& focused) const { (void)focused; return false; }
    virtual bool pointInside(gfx::Point point) const;
    std::shared_ptr<Responder> nextResponder() const override;
    // A view controller that owns this view as its root answers next after the view.
    void setViewDelegate(const std::weak_ptr<Responder>& controller) { m_viewController = controller; }
    std::shared_ptr<Responder> viewDelegate() const { return m_viewController.lock(); }

    // Gestures
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }

    // Animations
    void removeAllAnimations();
    bool hasAnimations() const;

    // Hooks
    virtual void willMoveToSuperview(View*) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(const std::shared_ptr<View>&) {}
    virtual void willRemoveSubview(const std::shared_ptr<View>&) {}

    // Z order among a window's top-level views: overlays (alerts, the keyboard) stay above.
    int windowLevel() const { return m_windowLevel; }
    void setWindowLevel(int level) { m_windowLevel = level; }

    // Value store of running view animations, used by Animation and the renderer.
    AnimationTrack& animationTrack() { return m_track; }
    const AnimationTrack& animationTrack() const { return m_track; }

protected:
    // Subclasses that draw text or images refresh when the scale or content changes.
    void notifyWindowOfChange() const;
    virtual void boundsSizeDidChange(gfx::Size oldSize);

private:
    void attach(const std::shared_ptr<View>& view, size_t index);
    void detachFromSuperview();
    void resizeSubviews(gfx::Size oldSize);
    void propagateWindowChange();

    gfx::Rect m_bounds;
    gfx::Point m_center;
    gfx::AffineTransform m_transform;
    double m_alpha = 1.0;
    bool m_hidden = false;
    std::optional<gfx::Color> m_backgroundColor;
    bool m_clipsToBounds = false;
    bool m_opaque = false;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    bool m_exclusiveTouch = false;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    unsigned m_autoresizingMask = AutoresizingNone;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    int m_tag = 0;
    int m_windowLevel = 0;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::shared_ptr<Layer> m_layer;
    std::weak_ptr<Responder> m_viewController;
    AnimationTrack m_track;

    friend class Window;
};

}
