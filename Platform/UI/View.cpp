/*
 * Keeps a tree of views with their geometry, order, layout, hit testing and gesture recognizers.
 * Setters of animatable values hand the value now on screen to the animation and then store the
 * target at once, so plain getters give the target and presentation getters what is shown. Parents
 * own their children through shared pointers, while the way up is a raw pointer that attaching,
 * detaching and the destructor keep correct. Changes of look or layout climb to the root and ask
 * the window there for a render.
 */
#include "Platform/UI/View.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AnimationGroup.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

gfx::Point midpoint(const gfx::Rect& r)
{
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// Compared exactly: a transform that is only nearly the identity just takes the longer way through
// boundingBox.
bool isIdentity(const gfx::AffineTransform& t)
{
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1 && t.tx == 0 && t.ty == 0;
}

gfx::Point apply(const gfx::AffineTransform& t, gfx::Point p)
{
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

// A rotated or scaled view turns a rectangle into another shape; what is wanted is the rectangle
// that holds all four of its converted corners.
template <typename Convert>
gfx::Rect boundingRectOfCorners(const gfx::Rect& rect, Convert convert)
{
    gfx::Point a = convert(rect.origin);
    gfx::Point b = convert({rect.origin.x + rect.size.width, rect.origin.y + rect.size.height});
    gfx::Point c = convert({rect.origin.x + rect.size.width, rect.origin.y});
    gfx::Point d = convert({rect.origin.x, rect.origin.y + rect.size.height});
    double minX = std::min({a.x, b.x, c.x, d.x}), maxX = std::max({a.x, b.x, c.x, d.x});
    double minY = std::min({a.y, b.y, c.y, d.y}), maxY = std::max({a.y, b.y, c.y, d.y});
    return gfx::Rect{minX, minY, maxX - minX, maxY - minY};
}

gfx::AffineTransform invert(const gfx::AffineTransform& t)
{
    double det = t.a * t.d - t.b * t.c;
    // A determinant of 0, as with a scale of 0, has no inverse; returning t avoids the division by
    // zero.
    if (det == 0)
        return t;
    double a = t.d / det, b = -t.b / det, c = -t.c / det, d = t.a / det;
    // The translation is undone after the scaling: scale 2 with tx 10 takes 10 to 30, and its
    // inverse, 0.5 with tx -5, takes 30 back to 10.
    return gfx::AffineTransform{a, b, c, d, -(a * t.tx + c * t.ty), -(b * t.tx + d * t.ty)};
}

// m1 then m2.
gfx::AffineTransform concat(const gfx::AffineTransform& m1, const gfx::AffineTransform& m2)
{
    // The order matters: doubling and then moving by 10 takes 3 to 16, moving first takes it to
    // 26.
    return gfx::AffineTransform{m1.a * m2.a + m1.b * m2.c,   m1.a * m2.b + m1.b * m2.d,
                                m1.c * m2.a + m1.d * m2.c,   m1.c * m2.b + m1.d * m2.d,
                                m1.tx * m2.a + m1.ty * m2.c + m2.tx, m1.tx * m2.b + m1.ty * m2.d + m2.ty};
}

gfx::Rect boundingBox(const gfx::AffineTransform& t, const gfx::Rect& r)
{
    // After a rotation any corner can be the outermost one; a 40 by 20 rectangle turned by a
    // quarter gives a box of 20 by 40.
    gfx::Point corners[4] = {apply(t, {r.origin.x, r.origin.y}),
                             apply(t, {r.origin.x + r.size.width, r.origin.y}),
                             apply(t, {r.origin.x, r.origin.y + r.size.height}),
                             apply(t, {r.origin.x + r.size.width, r.origin.y + r.size.height})};
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return gfx::Rect{minX, minY, maxX - minX, maxY - minY};
}

// Gives the animated value at the run loop's current time, or the model value when the track is
// empty, has nothing for this property or holds another type.
template<class T>
T valueOr(const AnimationTrack& track, AnimatedProperty property, const T& model)
{
    if (track.empty())
        return model;
    if (auto value = track.valueAt(property, core::RunLoop::main().now())) {
        if (auto typed = std::get_if<T>(&*value))
            return *typed;
    }
    return model;
}

}

View::View(gfx::Rect frame)
    : m_bounds{0, 0, frame.size.width, frame.size.height}, m_center(midpoint(frame)),
      m_transform(gfx::AffineTransform{1, 0, 0, 1, 0, 0}), m_layer(std::make_shared<Layer>())
{
    m_layer->m_view = this;
}

View::~View()
{
    // Children, recognizers and the layer are shared and can outlive this view, so their raw
    // pointers back to it have to be cleared.
    for (auto& child : m_subviews)
        child->m_superview = nullptr;
    for (auto& recognizer : m_recognizers)
        recognizer->m_view = nullptr;
    if (m_layer)
        m_layer->m_view = nullptr;
    m_track.removeAll();
}

gfx::Rect View::frame() const
{
    // The frame is worked out from centre and size: centre (50, 40) with bounds of 20 by 10 gives
    // the origin (40, 35).
    gfx::Rect local{m_center.x - m_bounds.size.width / 2, m_center.y - m_bounds.size.height / 2, m_bounds.size.width,
                    m_bounds.size.height};
    if (isIdentity(m_transform))
        return local;
    // The transform acts around the centre, which is moved to the origin and back again. A view of
    // 40 by 20 centred at (50, 50) and turned by a quarter has the frame (40, 30, 20, 40).
    auto t = concat(concat(gfx::AffineTransform{1, 0, 0, 1, -m_center.x, -m_center.y}, m_transform),
                    gfx::AffineTransform{1, 0, 0, 1, m_center.x, m_center.y});
    return boundingBox(t, local);
}

void View::setFrame(gfx::Rect frame)
{
    // The origin of the bounds is kept. The size goes into the bounds as it is, so the frame reads
    // back the same only under a transform that leaves the box unchanged, such as the identity.
    setCenter(midpoint(frame));
    setBounds(gfx::Rect{m_bounds.origin.x, m_bounds.origin.y, frame.size.width, frame.size.height});
}

void View::setBounds(gfx::Rect bounds)
{
    // Recorded before the new value is stored: with no animation running, presentationBounds
    // returns m_bounds, which must still be the starting value.
    Animation::record(*this, AnimatedProperty::Bounds, presentationBounds(), bounds);
    gfx::Size oldSize = m_bounds.size;
    m_bounds = bounds;
    // A new origin alone shifts what is seen of the subviews but neither resizes them nor asks for
    // layout.
    if (oldSize.width != bounds.size.width || oldSize.height != bounds.size.height)
        boundsSizeDidChange(oldSize);
    setNeedsDisplay();
}

void View::boundsSizeDidChange(gfx::Size oldSize)
{
    // Autoresizing runs at once and layoutSubviews in a later pass, which can therefore override
    // the frames set here.
    resizeSubviews(oldSize);
    setNeedsLayout();
}

void View::setCenter(gfx::Point center)
{
    Animation::record(*this, AnimatedProperty::Center, presentationCenter(), center);
    m_center = center;
    notifyWindowOfChange();
}

void View::setTransform(const gfx::AffineTransform& transform)
{
    Animation::record(*this, AnimatedProperty::Transform, presentationTransform(), transform);
    m_transform = transform;
    notifyWindowOfChange();
}

void View::setContentMode(ContentMode mode)
{
    m_contentMode = mode;
    setNeedsDisplay();
}

gfx::Rect View::presentationBounds() const
{
    return valueOr(m_track, AnimatedProperty::Bounds, m_bounds);
}

gfx::Point View::presentationCenter() const
{
    return valueOr(m_track, AnimatedProperty::Center, m_center);
}

gfx::AffineTransform View::presentationTransform() const
{
    return valueOr(m_track, AnimatedProperty::Transform, m_transform);
}

double View::presentationAlpha() const
{
    return m_layer->presentationOpacity(valueOr(m_track, AnimatedProperty::Alpha, m_alpha));
}

gfx::Rect View::presentationFrame() const
{
    // Follows the steps of frame() with the values on screen, since each of the three can have its
    // own animation.
    gfx::Rect b = presentationBounds();
    gfx::Point c = presentationCenter();
    gfx::AffineTransform t = presentationTransform();
    gfx::Rect local{c.x - b.size.width / 2, c.y - b.size.height / 2, b.size.width, b.size.height};
    if (isIdentity(t))
        return local;
    auto full = concat(concat(gfx::AffineTransform{1, 0, 0, 1, -c.x, -c.y}, t), gfx::AffineTransform{1, 0, 0, 1, c.x, c.y});
    return boundingBox(full, local);
}

void View::setAlpha(double alpha)
{
    // Clamped before recording, so that the animation ends at the value that is stored.
    alpha = std::clamp(alpha, 0.0, 1.0);
    Animation::record(*this, AnimatedProperty::Alpha, valueOr(m_track, AnimatedProperty::Alpha, m_alpha), alpha);
    m_alpha = alpha;
    notifyWindowOfChange();
}

void View::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    // The parent's layout may depend on which children are shown.
    if (m_superview)
        m_superview->setNeedsLayout();
    notifyWindowOfChange();
}

void View::setBackgroundColor(std::optional<gfx::Color> color)
{
    // Only a change from colour to colour is animated; with no colour on one side there is nothing
    // to blend, and the change is immediate.
    if (color && m_backgroundColor)
        Animation::record(*this, AnimatedProperty::BackgroundColor,
                          valueOr(m_track, AnimatedProperty::BackgroundColor, *m_backgroundColor), *color);
    m_backgroundColor = color;
    setNeedsDisplay();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    setNeedsDisplay();
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // The search goes depth first and starts with the view itself, so among equal tags the first
    // in subview order wins.
    if (m_tag == tag)
        return sharedFromThis();
    for (auto& child : m_subviews) {
        if (auto found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

std::shared_ptr<View> View::superview() const
{
    if (!m_superview)
        return nullptr;
    // Also null when no shared pointer owns the parent any more, as during its destruction.
    return std::static_pointer_cast<View>(m_superview->weak_from_this().lock());
}

void View::attach(const std::shared_ptr<View>& view, size_t index)
{
    if (!view || view.get() == this)
        return;
    // Read before the links change, to tell later whether the view came into another window.
    Window* oldWindow = view->window();
    // A view that is already a child only changes its place, so none of the move callbacks are
    // sent.
    if (view->m_superview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        size_t current = size_t(it - m_subviews.begin());
        m_subviews.erase(it);
        // The index counts places before the removal: in [A, B, C], moving A to 2 becomes 1 and
        // gives [B, A, C].
        if (index > current)
            --index;
        m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
        setNeedsDisplay();
        return;
    }
    auto keep = view;
    // Called while the view still has its old parent; didAddSubview and didMoveToSuperview follow
    // once the new links are in place.
    view->willMoveToSuperview(this);
    if (view->m_superview)
        view->detachFromSuperview();
    // The limit is applied here because the callbacks before may have changed the list; an index
    // past the end appends.
    m_subviews.insert(m_subviews.begin() + std::min(index, m_subviews.size()), view);
    view->m_superview = this;
    didAddSubview(view);
    view->didMoveToSuperview();
    // A move within the same window sends no didMoveToWindow.
    if (view->window() != oldWindow)
        view->propagateWindowChange();
    setNeedsDisplay();
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    attach(view, m_subviews.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, size_t index)
{
    attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // A sibling that is not a child of this view puts the new view in front of all others.
    if (it == m_subviews.end())
        addSubview(view);
    else
        attach(view, size_t(it - m_subviews.begin()) + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // Here an unknown sibling puts the view at the back.
    attach(view, it == m_subviews.end() ? 0 : size_t(it - m_subviews.begin()));
}

// Leaves out the willMove and didMove calls, so that attach can send a single pair for a move from
// one parent to another.
void View::detachFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // The parent's list may hold the last reference, and the members are still used after the
    // erase.
    auto self = sharedFromThis();
    parent->willRemoveSubview(self);
    auto& siblings = parent->m_subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_superview = nullptr;
    // Asked of the parent, since this view no longer has a way up to the window.
    parent->setNeedsDisplay();
}

void View::removeFromSuperview()
{
    if (!m_superview)
        return;
    auto self = sharedFromThis();
    // Has to be read first, because window() walks up through the link that is about to be cut.
    bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow)
        propagateWindowChange();
}

void View::propagateWindowChange()
{
    // Out of the window, gestures under way are reset and the focus is given up before
    // didMoveToWindow is called.
    if (!window()) {
        for (auto& recognizer : m_recognizers)
            recognizer->reset();
        if (isFirstResponder())
            resignFirstResponder();
    }
    didMoveToWindow();
    // A copy, because a child's didMoveToWindow may add or remove siblings while the loop runs.
    auto children = m_subviews;
    for (auto& child : children)
        child->propagateWindowChange();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view)
{
    // Without this check attach would adopt a foreign view. The last child is the front one, which
    // hitTest asks first.
    if (view && view->m_superview == this)
        attach(view, m_subviews.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view)
{
    if (view && view->m_superview == this)
        attach(view, 0);
}

void View::exchangeSubviews(size_t first, size_t second)
{
    if (first < m_subviews.size() && second < m_subviews.size()) {
        std::swap(m_subviews[first], m_subviews[second]);
        setNeedsDisplay();
    }
}

bool View::isDescendantOf(const View* view) const
{
    // A view counts as its own descendant, which endEditing relies on when the view itself has the
    // focus; null gives false.
    for (const View* v = this; v; v = v->m_superview) {
        if (v == view)
            return true;
    }
    return false;
}

bool View::endEditing()
{
    auto responder = Responder::currentFirstResponder();
    auto* view = dynamic_cast<View*>(responder.get());
    // True also means that nothing in this subtree had the focus; false comes only from a
    // responder that refuses to give it up.
    if (!view || !view->isDescendantOf(this))
        return true;
    return responder->resignFirstResponder();
}

Window* View::window() const
{
    // Looked up on each call, so there is no stored window to update when a subtree moves; a root
    // that is not a Window gives null.
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    notifyWindowOfChange();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a setNeedsLayout made during layoutSubviews is kept for the
        // next pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // Children are visited even when this view needed nothing, since setNeedsLayout marks only the
    // view it is called on. The copy allows the list to change meanwhile.
    auto children = m_subviews;
    for (auto& child : children)
        child->layoutIfNeeded();
}

void View::sizeToFit()
{
    gfx::Size size = sizeThatFits(m_bounds.size);
    // Without a transform the top left corner stays where it is and the centre moves.
    gfx::Rect f = frame();
    setFrame(gfx::Rect{f.origin.x, f.origin.y, size.width, size.height});
}

void View::resizeSubviews(gfx::Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    // m_bounds already holds the new size here; only the old one has to be passed in.
    double dw = m_bounds.size.width - oldSize.width;
    double dh = m_bounds.size.height - oldSize.height;
    for (auto& child : m_subviews) {
        unsigned mask = child->m_autoresizingMask;
        if (mask == AutoresizingNone)
            continue;
        gfx::Rect f = child->frame();
        auto distribute = [](double delta, double margin1, double size, double margin2, bool flex1, bool flexSize,
                             bool flex2, double& outOrigin, double& outSize) {
            // The flexible parts share the change in proportion to their size. When a parent grows
            // from 100 to 200, a child at 20 with width 60 and flexible width and right margin
            // gains 100 * 60 / 80 = 75, and the margin takes the other 25.
            double flexible = (flex1 ? margin1 : 0) + (flexSize ? size : 0) + (flex2 ? margin2 : 0);
            int count = int(flex1) + int(flexSize) + int(flex2);
            double d1 = 0, ds = 0;
            if (count == 0)
                return;
            if (flexible > 0) {
                d1 = flex1 ? delta * margin1 / flexible : 0;
                ds = flexSize ? delta * size / flexible : 0;
            } else {
                // With no length to go by, the parts share equally: a child filling its parent,
                // with both margins flexible, moves by 20 when the parent grows by 40.
                d1 = flex1 ? delta / count : 0;
                ds = flexSize ? delta / count : 0;
            }
            outOrigin += d1;
            // A shrinking parent can take away more than the child has, so the size stops at 0.
            outSize = std::max(0.0, outSize + ds);
        };
        double x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
        distribute(dw, f.origin.x, f.size.width, oldSize.width - f.origin.x - f.size.width,
                   mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin, x, w);
        distribute(dh, f.origin.y, f.size.height, oldSize.height - f.origin.y - f.size.height,
                   mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin, y, h);
        // A child whose size changes here resizes its own subviews in turn, through setBounds.
        child->setFrame(gfx::Rect{x, y, w, h});
    }
}

void View::setNeedsDisplay()
{
    // No mark is kept on the view itself; the request goes to the whole window.
    notifyWindowOfChange();
}

void View::notifyWindowOfChange() const
{
    // Outside a window the request is dropped; attach makes a new one when the view is added.
    if (Window* w = window())
        w->setNeedsRender();
}

void View::drawRect(gfx::Context&, gfx::Rect) {}

void View::drawHierarchy(gfx::Context& context)
{
    Renderer::drawView(context, *this, false);
}

gfx::AffineTransform View::toSuperviewTransform(bool presentation) const
{
    gfx::Rect b = presentation ? presentationBounds() : m_bounds;
    gfx::Point c = presentation ? presentationCenter() : m_center;
    gfx::AffineTransform t = presentation ? presentationTransform() : m_transform;
    // The middle of the bounds lands on the centre, so an origin other than 0 shifts the content.
    // With bounds (0, 100, 200, 100) and centre (100, 50), the point (10, 110) becomes (10, 10).
    gfx::AffineTransform toCentre{1, 0, 0, 1, -(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2)};
    return concat(concat(toCentre, t), gfx::AffineTransform{1, 0, 0, 1, c.x, c.y});
}

gfx::Point View::convertPointToSuperview(gfx::Point point) const
{
    return apply(toSuperviewTransform(false), point);
}

gfx::Point View::convertPointFromSuperview(gfx::Point point) const
{
    return apply(invert(toSuperviewTransform(false)), point);
}

gfx::Point View::convertPointTo(gfx::Point point, const View* view) const
{
    // Through the coordinates of the tree's root (the window when there is one).
    for (const View* v = this; v->m_superview; v = v->m_superview)
        point = v->convertPointToSuperview(point);
    // Both views must share a root for the result to mean anything; a null view leaves the point
    // in root coordinates.
    return view ? view->convertPointFrom(point, nullptr) : point;
}

gfx::Point View::convertPointFrom(gfx::Point point, const View* view) const
{
    gfx::Point inRoot = view ? view->convertPointTo(point, nullptr) : point;
    // The links only lead upwards, but the conversion has to start at the root, so the path is
    // collected and then walked backwards.
    std::vector<const View*> chain;
    for (const View* v = this; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        inRoot = (*it)->convertPointFromSuperview(inRoot);
    return inRoot;
}

gfx::Rect View::convertRectTo(gfx::Rect rect, const View* view) const
{
    return boundingRectOfCorners(rect, [&](gfx::Point p) { return convertPointTo(p, view); });
}

gfx::Rect View::convertRectFrom(gfx::Rect rect, const View* view) const
{
    return boundingRectOfCorners(rect, [&](gfx::Point p) { return convertPointFrom(p, view); });
}

bool View::pointInside(gfx::Point point) const
{
    // The right and bottom edges are outside, so a point on the border between two neighbours
    // belongs to one of them, and an empty view contains no point.
    return point.x >= m_bounds.origin.x && point.y >= m_bounds.origin.y &&
           point.x < m_bounds.origin.x + m_bounds.size.width && point.y < m_bounds.origin.y + m_bounds.size.height;
}

std::shared_ptr<View> View::hitTest(gfx::Point point)
{
    // This shuts out the whole subtree. The stored alpha counts, not the one on screen, so a view
    // fading to 0 stops taking touches at once.
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    // Children that reach beyond these bounds are not hit there, even when the view does not clip
    // them.
    if (!pointInside(point))
        return nullptr;
    // From front to back, so the topmost of overlapping children gets the touch.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto child = *it;
        if (auto hit = child->hitTest(child->convertPointFromSuperview(point)))
            return hit;
    }
    return sharedFromThis();
}

std::shared_ptr<Responder> View::nextResponder() const
{
    // A view with a controller passes events to it first, and only a view without one goes
    // straight to its superview.
    if (auto controller = m_viewController.lock())
        return controller;
    return superview();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time; taking it from the old one also resets it.
    if (recognizer->m_view && recognizer->m_view != this)
        recognizer->m_view->removeGestureRecognizer(recognizer);
    // Adding the same recognizer twice leaves a single entry.
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end())
        m_recognizers.push_back(recognizer);
    recognizer->m_view = this;
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    auto it = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (it == m_recognizers.end())
        return;
    // Reset while the recognizer still knows its view.
    recognizer->reset();
    recognizer->m_view = nullptr;
    // Erased last, because the parameter may refer to this very element of the list.
    m_recognizers.erase(it);
}

void View::removeAllAnimations()
{
    // The targets are already stored in the members, so the view jumps to them.
    m_track.removeAll();
    m_layer->removeAllAnimations();
    setNeedsDisplay();
}

bool View::hasAnimations() const
{
    return !m_track.empty() || m_layer->hasAnimations();
}

}
