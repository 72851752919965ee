/*
 * Records property changes made inside an animation block and works out their values for any later
 * moment. Opening a block pushes it on a stack; record() adds an item to the view's track with the
 * innermost block's timing, and commitAnimations() pops the block and starts one timer for its
 * whole group. Drawing code can then ask valueAt() for the value at a given time. A group ends
 * when its timer fires or when its last item is replaced or removed, and end() takes its items off
 * the views and runs the completion once.
 */
#include "Platform/UI/Animation.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AnimationGroup.h"
#include "Platform/UI/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A block that was begun but not yet committed. Its group exists from the start because items join
// it before the commit.
struct OpenBlock {
    double duration = 0.2;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    double repeatCount = 1;
    bool autoreverses = false;
    std::string name;
    std::function<void(const std::string&, bool)> didStop;
    std::function<void(bool)> completion;
    std::shared_ptr<AnimationGroup> group = std::make_shared<AnimationGroup>();
};

// The innermost block is last; the setters and record() touch only that one, so blocks can be
// nested.
std::vector<OpenBlock> g_blocks;
bool g_enabled = true;
// Raised on commit and lowered in AnimationGroup::end().
int g_runningGroups = 0;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Solves a cubic Bezier timing curve from (0,0) to (1,1) with control points (x1,y1), (x2,y2).
double bezier(double x1, double y1, double x2, double y2, double x)
{
    // One coordinate of the curve at parameter t. The ends are fixed at 0 and 1, so the first term
    // drops out and the last is plain t cubed.
    auto sample = [](double a1, double a2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * a1 + 3 * u * t * t * a2 + t * t * t;
    };
    // Finds the t whose x equals the wanted one by halving the range, which needs x to rise with
    // t, as it does for x1 and x2 between 0 and 1. Forty halvings narrow t to about 1e-12.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (sample(x1, x2, t) < x)
            lo = t;
        else
            hi = t;
    }
    return sample(y1, y2, t);
}

struct Decomposed {
    double angle, sx, sy, tx, ty;
};

// Splits a matrix into rotation, scale and shift; there is no field for skew. The sign of the
// determinant goes into sy, so a mirroring in x (a = -1, d = 1) comes out as a half turn with sx =
// 1 and sy = -1, which recompose() turns back into the same matrix.
Decomposed decompose(const gfx::AffineTransform& m)
{
    double sx = std::hypot(m.a, m.b);
    double angle = std::atan2(m.b, m.a);
    double sy = sx != 0 ? (m.a * m.d - m.b * m.c) / sx : std::hypot(m.c, m.d);
    return {angle, sx, sy, m.tx, m.ty};
}

gfx::AffineTransform recompose(const Decomposed& d)
{
    double c = std::cos(d.angle), s = std::sin(d.angle);
    return gfx::AffineTransform{d.sx * c, d.sx * s, -d.sy * s, d.sy * c, d.tx, d.ty};
}

}

void AnimationGroup::end(const std::shared_ptr<AnimationGroup>& group, bool finished, bool deferCompletion)
{
    if (group->done)
        return;
    // Set first, so that any later or nested call for this group returns above and the completion
    // runs at most once.
    group->done = true;
    --g_runningGroups;
    group->timer.cancel();
    for (auto& weak : group->views) {
        if (auto view = weak.lock()) {
            // Takes the items off without dropOne(), which would count the group down again while
            // it is ending.
            view->animationTrack().removeGroup(group.get());
            view->setNeedsDisplay();
        }
    }
    group->views.clear();
    // Moved out so that the group lets go of whatever the completion has captured.
    auto completion = std::move(group->completion);
    if (!completion)
        return;
    // When a group ends in the middle of a property change or a commit, the completion waits for
    // the run loop instead of running inside the caller's code.
    if (deferCompletion)
        core::RunLoop::main().post([completion, finished] { completion(finished); });
    else
        completion(finished);
}

void AnimationGroup::dropOne(const std::shared_ptr<AnimationGroup>& group)
{
    // One lost item marks the whole group as unfinished. Items that remain run on to the timer,
    // which then passes false to the completion.
    group->finished = false;
    if (--group->live <= 0)
        end(group, false, true);
}

int AnimationGroup::running()
{
    return g_runningGroups;
}

std::optional<AnimationValue> AnimationTrack::valueAt(AnimatedProperty property, double now) const
{
    for (const auto& item : m_items) {
        if (item.property != property)
            continue;
        // Covers the delay, as start already includes it: the old value shows until then.
        if (now <= item.start)
            return item.from;
        double cycles = (now - item.start) / std::max(item.duration, 1e-9);
        // Counted in single runs, so an autoreversing repetition is two. With a duration of 0.2,
        // one repetition and autoreverse the total is 2; at 0.35 seconds cycles is 1.75, the odd
        // second run goes backwards, and progress 0.75 becomes 0.25.
        double total = std::max(item.repeatCount, 1e-9) * (item.autoreverses ? 2 : 1);
        double progress = 1;
        bool backwards = false;
        if (cycles < total) {
            double whole = std::floor(cycles);
            progress = cycles - whole;
            backwards = item.autoreverses && (long long)whole % 2 == 1;
        } else {
            // At the end: where the last (possibly partial) repetition stops.
            double whole = std::ceil(total) - 1;
            // A total of 2 with autoreverse stops at the end of the backward run, thus at the from
            // value; a total of 1.5 without it stops halfway through the second run.
            progress = total - whole;
            backwards = item.autoreverses && (long long)whole % 2 == 1;
        }
        if (backwards)
            progress = 1 - progress;
        return Animation::interpolate(item.from, item.to, Animation::curveValue(item.curve, progress));
    }
    return std::nullopt;
}

void AnimationTrack::add(Item item)
{
    // A track keeps one item per property, so a new animation replaces the one before it.
    auto old = std::find_if(m_items.begin(), m_items.end(),
                            [&](const Item& existing) { return existing.property == item.property; });
    if (old != m_items.end()) {
        // The copy keeps the group alive past the erase. The item has to go before dropOne(),
        // which may end the group and change m_items itself.
        auto group = old->group;
        m_items.erase(old);
        if (group && group != item.group)
            AnimationGroup::dropOne(group);
        else if (group)
            --group->live;
    }
    m_items.push_back(std::move(item));
}

void AnimationTrack::removeGroup(const AnimationGroup* group)
{
    std::erase_if(m_items, [group](const Item& item) { return item.group.get() == group; });
}

void AnimationTrack::remove(AnimatedProperty property)
{
    auto it = std::find_if(m_items.begin(), m_items.end(), [&](const Item& item) { return item.property == property; });
    if (it == m_items.end())
        return;
    auto group = it->group;
    m_items.erase(it);
    if (group)
        AnimationGroup::dropOne(group);
}

void AnimationTrack::removeAll()
{
    // Works on a list moved out of the track, because dropOne() can call back into removeGroup()
    // on this track during the loop.
    auto items = std::move(m_items);
    m_items.clear();
    for (auto& item : items) {
        if (item.group)
            AnimationGroup::dropOne(item.group);
    }
}

bool AnimationTrack::has(AnimatedProperty property) const
{
    return std::any_of(m_items.begin(), m_items.end(), [&](const Item& item) { return item.property == property; });
}

void Animation::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    animate(duration, 0, AnimationCurve::EaseInOut, std::move(animations), std::move(completion));
}

void Animation::animate(double duration, double delay, AnimationCurve curve, std::function<void()> animations,
                        std::function<void(bool)> completion)
{
    OpenBlock block;
    block.duration = duration;
    block.delay = delay;
    block.curve = curve;
    block.completion = std::move(completion);
    // The block stays open while animations() runs, so changes made there join it. A nested
    // animate() pushes and pops its own block in between.
    g_blocks.push_back(std::move(block));
    if (animations)
        animations();
    commitAnimations();
}

void Animation::animate(double duration, double delay, const AnimationOptions& options, std::function<void()> animations,
                        std::function<void(bool)> completion)
{
    OpenBlock block;
    block.duration = duration;
    block.delay = delay;
    block.curve = options.curve;
    block.repeatCount = options.repeatCount > 0 ? options.repeatCount : 1;
    block.autoreverses = options.autoreverses;
    block.completion = std::move(completion);
    g_blocks.push_back(std::move(block));
    if (animations)
        animations();
    commitAnimations();
}

void Animation::setAnimationRepeatCount(double count)
{
    if (!g_blocks.empty())
        g_blocks.back().repeatCount = count > 0 ? count : 1;
}

void Animation::setAnimationRepeatAutoreverses(bool autoreverses)
{
    if (!g_blocks.empty())
        g_blocks.back().autoreverses = autoreverses;
}

void Animation::beginAnimations(const std::string& name)
{
    OpenBlock block;
    block.name = name;
    g_blocks.push_back(std::move(block));
}

void Animation::setAnimationDuration(double seconds)
{
    if (!g_blocks.empty())
        g_blocks.back().duration = seconds;
}

void Animation::setAnimationDelay(double seconds)
{
    if (!g_blocks.empty())
        g_blocks.back().delay = seconds;
}

void Animation::setAnimationCurve(AnimationCurve curve)
{
    if (!g_blocks.empty())
        g_blocks.back().curve = curve;
}

void Animation::setAnimationDidStop(std::function<void(const std::string&, bool)> handler)
{
    if (!g_blocks.empty())
        g_blocks.back().didStop = std::move(handler);
}

void Animation::commitAnimations()
{
    if (g_blocks.empty())
        return;
    // Popped before the group starts, so the enclosing block is the innermost again.
    OpenBlock block = std::move(g_blocks.back());
    g_blocks.pop_back();
    auto group = block.group;
    if (block.didStop) {
        auto didStop = block.didStop;
        auto name = block.name;
        auto completion = block.completion;
        // With both handlers set, the completion runs before didStop.
        group->completion = [didStop, name, completion](bool finished) {
            if (completion)
                completion(finished);
            didStop(name, finished);
        };
    } else {
        group->completion = block.completion;
    }
    // Counted even when the group is empty, since end() below takes one off again.
    ++g_runningGroups;
    // Nothing was recorded, for instance with animations switched off or a duration of zero. The
    // completion is then posted with true at once, without waiting out the duration.
    if (group->live <= 0) {
        AnimationGroup::end(group, true, true);
        return;
    }
    // The group owns the timer, and the items in the tracks own the group, so the timer's handler
    // holds it only weakly.
    std::weak_ptr<AnimationGroup> weak = group;
    // 0.2 seconds, three times with autoreverse, make 1.2 seconds; the delay is added once.
    double total = block.duration * block.repeatCount * (block.autoreverses ? 2 : 1);
    group->timer = core::RunLoop::main().after(std::max(0.0, block.delay + total), [weak] {
        if (auto strong = weak.lock())
            AnimationGroup::end(strong, strong->finished, false);
    });
}

void Animation::setAnimationsEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool Animation::areAnimationsEnabled()
{
    return g_enabled;
}

void Animation::performWithoutAnimation(const std::function<void()>& changes)
{
    // The earlier value is put back rather than true, so nested calls stay without animation until
    // the outermost returns.
    bool was = g_enabled;
    g_enabled = false;
    changes();
    g_enabled = was;
}

// Returns true when the change will be animated. Otherwise it also removes a running animation of
// that property, which would go on giving its own values over the new one.
bool Animation::record(View& view, AnimatedProperty property, AnimationValue from, AnimationValue to)
{
    if (!g_enabled || g_blocks.empty() || g_blocks.back().duration <= 0) {
        view.animationTrack().remove(property);
        return false;
    }
    // The timing is copied now, so a setter called later in the block does not reach items already
    // recorded.
    const OpenBlock& block = g_blocks.back();
    AnimationTrack::Item item;
    item.property = property;
    item.from = std::move(from);
    item.to = std::move(to);
    item.start = core::RunLoop::main().now() + block.delay;
    item.duration = block.duration;
    item.curve = block.curve;
    item.repeatCount = block.repeatCount;
    item.autoreverses = block.autoreverses;
    item.group = block.group;
    // Has to come before add(), which may take off an older item of the same group and must not
    // bring the count to zero.
    ++block.group->live;
    // The view has to be owned by a shared_ptr by now. One with several animated properties is
    // listed once for each, which does no harm when the group ends.
    block.group->views.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
    view.animationTrack().add(std::move(item));
    view.setNeedsDisplay();
    return true;
}

double Animation::curveValue(AnimationCurve curve, double progress)
{
    if (progress <= 0)
        return 0;
    if (progress >= 1)
        return 1;
    switch (curve) {
    case AnimationCurve::Linear:
        return progress;
    case AnimationCurve::EaseIn:
        return bezier(0.42, 0, 1, 1, progress);
    case AnimationCurve::EaseOut:
        return bezier(0, 0, 0.58, 1, progress);
    case AnimationCurve::EaseInOut:
        return bezier(0.42, 0, 0.58, 1, progress);
    }
    return progress;
}

AnimationValue Animation::interpolate(const AnimationValue& from, const AnimationValue& to, double t)
{
    // Values of different types cannot be blended, so the old one holds until t reaches 1.
    if (from.index() != to.index())
        return t < 1 ? from : to;
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(to);
            if constexpr (std::is_same_v<T, double>) {
                return lerp(a, b, t);
            } else if constexpr (std::is_same_v<T, gfx::Point>) {
                return gfx::Point{lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
            } else if constexpr (std::is_same_v<T, gfx::Rect>) {
                return gfx::Rect{lerp(a.origin.x, b.origin.x, t), lerp(a.origin.y, b.origin.y, t),
                                 lerp(a.size.width, b.size.width, t), lerp(a.size.height, b.size.height, t)};
            } else if constexpr (std::is_same_v<T, gfx::AffineTransform>) {
                // Blending the matrix entries directly would shrink the picture on the way:
                // halfway through a half turn they would all be zero. Angle and scale are
                // therefore blended apart.
                Decomposed da = decompose(a), db = decompose(b);
                // Takes the shorter way round: from 170 to -170 degrees the difference of -340
                // becomes +20. Both angles come from atan2, so one correction is enough.
                double delta = db.angle - da.angle;
                if (delta > M_PI)
                    delta -= 2 * M_PI;
                else if (delta < -M_PI)
                    delta += 2 * M_PI;
                return recompose({da.angle + delta * t, lerp(da.sx, db.sx, t), lerp(da.sy, db.sy, t),
                                  lerp(da.tx, db.tx, t), lerp(da.ty, db.ty, t)});
            } else if constexpr (std::is_same_v<T, gfx::Color>) {
                return gfx::Color{lerp(a.red, b.red, t), lerp(a.green, b.green, t), lerp(a.blue, b.blue, t),
                                  lerp(a.alpha, b.alpha, t)};
            } else {
                return gfx::EdgeInsets{lerp(a.top, b.top, t), lerp(a.left, b.left, t), lerp(a.bottom, b.bottom, t),
                                       lerp(a.right, b.right, t)};
            }
        },
        from);
}

}
