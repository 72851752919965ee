/*
 * Keeps a layer's drawing properties, its tree of sublayers and its running animations. A layer
 * with a view passes opacity, clipping, background and frame through to that view, while a plain
 * one uses its own fields. Changes travel up the tree to the nearest view, which redraws. An added
 * animation gets two run loop timers, for its start and its end; the end leads to finish(), as
 * does early removal by key, and finish() drops the entry and informs the delegate.
 */
#include "Platform/UI/Layer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/View.h"

#include <algorithm>

namespace ui {

Layer::~Layer()
{
    for (auto& entry : m_animations) {
        entry.startTimer.cancel();
        entry.endTimer.cancel();
    }
    // Sublayers may be held elsewhere and outlive this layer, so their raw back pointers must be
    // cleared.
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

// Only views can be asked to redraw, so a plain sublayer climbs to the nearest layer that has one.
// In a tree attached to no view this does nothing.
void Layer::changed() const
{
    for (const Layer* layer = this; layer; layer = layer->m_superlayer) {
        if (layer->m_view) {
            layer->m_view->setNeedsDisplay();
            return;
        }
    }
}

void Layer::setGradient(std::vector<gfx::Color> colors, std::vector<double> locations, gfx::Point start, gfx::Point end)
{
    m_gradientColors = std::move(colors);
    m_gradientLocations = std::move(locations);
    m_gradientStart = start;
    m_gradientEnd = end;
    changed();
}

double Layer::opacity() const
{
    return m_view ? m_view->alpha() : m_opacity;
}

// With a view, the value is stored there and m_opacity keeps its old value, so read it through
// opacity(). Clipping, background and frame work the same way.
void Layer::setOpacity(double opacity)
{
    if (m_view)
        m_view->setAlpha(opacity);
    else
        m_opacity = opacity;
    changed();
}

bool Layer::masksToBounds() const
{
    return m_view ? m_view->clipsToBounds() : m_masksToBounds;
}

void Layer::setMasksToBounds(bool masks)
{
    if (m_view)
        m_view->setClipsToBounds(masks);
    else
        m_masksToBounds = masks;
    changed();
}

std::optional<gfx::Color> Layer::backgroundColor() const
{
    return m_view ? m_view->backgroundColor() : m_backgroundColor;
}

void Layer::setBackgroundColor(std::optional<gfx::Color> color)
{
    if (m_view)
        m_view->setBackgroundColor(color);
    else
        m_backgroundColor = color;
    changed();
}

gfx::Rect Layer::frame() const
{
    return m_view ? m_view->frame() : m_frame;
}

void Layer::setFrame(gfx::Rect frame)
{
    if (m_view)
        m_view->setFrame(frame);
    else
        m_frame = frame;
    changed();
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    insertSublayer(layer, m_sublayers.size());
}

// Ignores null, the layer itself and a layer that backs a view. A layer with another parent is
// moved, not shared.
void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, size_t index)
{
    if (!layer || layer.get() == this || layer->m_view)
        return;
    auto keep = layer;
    layer->removeFromSuperlayer();
    // The index counts the list after the removal: moving a to index 2 in a, b, c gives b, c, a.
    // Clamping makes larger indexes append, which addSublayer() relies on when the layer was
    // already in this list.
    m_sublayers.insert(m_sublayers.begin() + std::min(index, m_sublayers.size()), layer);
    layer->m_superlayer = this;
    changed();
}

void Layer::removeFromSuperlayer()
{
    // The parent is remembered because m_superlayer is cleared before the parent is told to
    // redraw; by then this layer no longer leads to the view.
    Layer* parent = m_superlayer;
    if (!parent)
        return;
    auto& siblings = parent->m_sublayers;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<Layer>& l) { return l.get() == this; }),
                   siblings.end());
    m_superlayer = nullptr;
    parent->changed();
}

double Layer::currentTime()
{
    return core::RunLoop::main().now();
}

// A named animation replaces the one under the same key, while unnamed ones add up. A begin time
// above 0 is a point on the currentTime() clock; otherwise the animation starts now.
void Layer::addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key)
{
    if (!animation)
        return;
    if (!key.empty())
        removeAnimationForKey(key);
    double now = currentTime();
    animation->startTime = animation->beginTime > 0 ? animation->beginTime : now;
    animation->started = false;
    // The picture has to be taken now, while the view still shows the old content. A plain
    // sublayer gets none.
    if (std::dynamic_pointer_cast<Transition>(animation) && m_view)
        m_snapshot = Renderer::snapshot(*m_view);

    Entry entry;
    entry.key = key;
    entry.animation = animation;
    // Weak pointers keep the timers from prolonging the life of the layer or the animation. They
    // work only if a shared_ptr owns the layer; otherwise the callbacks do nothing.
    std::weak_ptr<Layer> weakSelf = weak_from_this();
    std::weak_ptr<LayerAnimation> weakAnimation = animation;
    auto& loop = core::RunLoop::main();
    entry.startTimer = loop.after(std::max(0.0, animation->startTime - now), [weakSelf, weakAnimation] {
        auto self = weakSelf.lock();
        auto anim = weakAnimation.lock();
        if (!self || !anim)
            return;
        anim->started = true;
        if (auto delegate = anim->delegate.lock())
            delegate->animationDidStart(*anim);
    });
    // A begin time in the past shortens the run: begun at 5 with duration 3 and added at 7, it
    // ends after 1 second.
    entry.endTimer = loop.after(std::max(0.0, animation->startTime + animation->duration - now),
                                [weakSelf, weakAnimation] {
                                    auto self = weakSelf.lock();
                                    auto anim = weakAnimation.lock();
                                    if (self && anim)
                                        self->finish(anim, true);
                                });
    m_animations.push_back(std::move(entry));
    changed();
}

void Layer::finish(const std::shared_ptr<LayerAnimation>& animation, bool finished)
{
    auto it = std::find_if(m_animations.begin(), m_animations.end(),
                           [&](const Entry& e) { return e.animation == animation; });
    if (it == m_animations.end())
        return;
    // An animation that ran to its end may stay in the list, so presentationOpacity() can go on
    // holding its final value. One stopped early is removed regardless.
    if (!finished || animation->removedOnCompletion) {
        it->startTimer.cancel();
        it->endTimer.cancel();
        m_animations.erase(it);
    }
    // Checked after the erase, so the picture stays as long as another transition is in the list.
    if (std::dynamic_pointer_cast<Transition>(animation) && !activeTransition())
        m_snapshot.reset();
    changed();
    if (auto delegate = animation->delegate.lock()) {
        if (finished) {
            delegate->animationDidStop(*animation, true);
        } else {
            // An early stop is reported from the run loop, so the delegate does not run inside the
            // caller's removal. The delegate may be gone by then, hence the weak pointer.
            std::weak_ptr<LayerAnimationDelegate> weakDelegate = delegate;
            core::RunLoop::main().post([weakDelegate, animation] {
                if (auto d = weakDelegate.lock())
                    d->animationDidStop(*animation, false);
            });
        }
    }
}

// An empty key finds the first unnamed animation, although animationKeys() leaves those out.
std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const
{
    for (const auto& entry : m_animations) {
        if (entry.key == key)
            return entry.animation;
    }
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key)
{
    if (auto animation = animationForKey(key))
        finish(animation, false);
}

void Layer::removeAllAnimations()
{
    while (!m_animations.empty())
        finish(m_animations.front().animation, false);
    for (auto& sublayer : m_sublayers)
        sublayer->removeAllAnimations();
}

// A finished animation that was kept in the list still counts.
bool Layer::hasAnimations() const
{
    if (!m_animations.empty())
        return true;
    for (const auto& sublayer : m_sublayers) {
        if (sublayer->hasAnimations())
            return true;
    }
    return false;
}

std::vector<std::string> Layer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : m_animations) {
        if (!entry.key.empty())
            keys.push_back(entry.key);
    }
    return keys;
}

// Goes through the opacity animations in the order they were added, so a later one overrides an
// earlier one. Outside its running time an animation counts only if its fill mode covers that
// side. A plain layer ignores the argument and starts from its own opacity.
double Layer::presentationOpacity(double model) const
{
    if (!m_view)
        model = m_opacity;
    double now = currentTime();
    double value = model;
    for (const auto& entry : m_animations) {
        auto basic = std::dynamic_pointer_cast<BasicAnimation>(entry.animation);
        if (!basic || basic->keyPath != "opacity")
            continue;
        double end = basic->startTime + basic->duration;
        bool fillsBack = basic->fillMode == FillMode::Backwards || basic->fillMode == FillMode::Both;
        bool fillsForward = basic->fillMode == FillMode::Forwards || basic->fillMode == FillMode::Both;
        if (now < basic->startTime) {
            if (fillsBack)
                value = basic->fromValue;
        } else if (now < end) {
            double t = basic->progressAt(now);
            // From 1 to 0.2 at progress 0.5 gives 1 - 0.8 * 0.5 = 0.6.
            value = basic->fromValue + (basic->toValue - basic->fromValue) * t;
        } else if (fillsForward) {
            value = basic->toValue;
        }
    }
    return value;
}

std::shared_ptr<Transition> Layer::activeTransition() const
{
    // Searching from the back makes the transition added last win.
    for (auto it = m_animations.rbegin(); it != m_animations.rend(); ++it) {
        if (auto transition = std::dynamic_pointer_cast<Transition>(it->animation))
            return transition;
    }
    return nullptr;
}

}
