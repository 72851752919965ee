/*
 * Paints a view tree from back to front through cairo. drawView decides whether a view shows at
 * all and whether it needs a group, for its alpha or a layer transition; drawContent then draws
 * the view's own parts and calls drawView for its children. A list of covers travels along, device
 * rects that later drawing paints opaque, and view background fills leave them out. renderWindow
 * and snapshot make an image and start the walk. All steps share one cairo context, so its saves,
 * groups and restores must stay paired.
 */
#include "Platform/UI/Renderer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace ui {

namespace {

// The device-pixel rectangle that a user-space rect covers, when the transformation keeps
// rectangles upright.
std::optional<gfx::Rect> deviceRect(cairo_t* cr, gfx::Rect r)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Even a quarter turn, which would keep the rect upright, is refused. Callers then only paint
    // more than they need to.
    if (m.xy != 0 || m.yx != 0)
        return std::nullopt;
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // A mirroring transformation swaps the corners: x running from 10 to 4 must give an origin of
    // 4 and a width of 6.
    return gfx::Rect{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// The colour to fill with: the view's own or, for presentation, the running animation's value at
// this moment. A view without a background colour stays without one, whatever its track holds, and
// a track value of another type is ignored.
std::optional<gfx::Color> backgroundOf(const View& view, bool presentation)
{
    std::optional<gfx::Color> background = view.backgroundColor();
    if (presentation && background) {
        if (auto animated = view.animationTrack().valueAt(AnimatedProperty::BackgroundColor, core::RunLoop::main().now()))
            if (auto c = std::get_if<gfx::Color>(&*animated))
                background = *c;
    }
    return background;
}

// Whether the view paints every point of its bounds with opaque colour: a fill drawn under it
// never shows. Its children and drawing only add to that.
bool paintsOpaque(const View& view, bool presentation)
{
    if (view.isHidden() || (presentation ? view.presentationAlpha() : view.alpha()) < 1)
        return false;
    const Layer& layer = *view.layer();
    // Rounded corners leave pixels see-through, a view that draws its own background promises
    // nothing about it, and during a transition moved or faded pictures stand in for the plain
    // fill.
    if (layer.cornerRadius() > 0 || view.drawsOwnBackground() || (presentation && layer.activeTransition()))
        return false;
    std::optional<gfx::Color> background = backgroundOf(view, presentation);
    // Only the flat colour counts. A gradient over it cannot make it less opaque, and a gradient
    // alone is taken as see-through.
    return background && background->alpha >= 1;
}

std::vector<gfx::GradientStop> stopsFor(const Layer& layer)
{
    const auto& colors = layer.gradientColors();
    const auto& locations = layer.gradientLocations();
    std::vector<gfx::GradientStop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Colours without a location are spread evenly: three colours and no locations give 0, 0.5
        // and 1. A single colour is handled apart, because size minus one would be a division by
        // zero.
        double location = i < locations.size() ? locations[i]
                                                : (colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
        stops.push_back({location, colors[i]});
    }
    return stops;
}

void fillBackground(gfx::Context& context, const Layer& layer, std::optional<gfx::Color> background, gfx::Rect rect)
{
    // A corner can take half the shorter side at most: a radius of 30 on a 40 by 20 rect becomes
    // 10.
    double radius = std::min(layer.cornerRadius(), std::min(rect.size.width, rect.size.height) / 2);
    if (background && background->alpha > 0) {
        context.setFillColor(*background);
        if (radius > 0)
            context.fillRoundedRect(rect, radius);
        else
            context.fillRect(rect);
    }
    // Goes over the flat colour, so translucent stops blend with it. The save and restore keep the
    // clip from reaching later drawing.
    if (!layer.gradientColors().empty()) {
        context.save();
        if (radius > 0)
            context.clipRoundedRect(rect, radius);
        else
            context.clip(rect);
        // Gradient points are fractions of the rect: x 0.5 in a rect that starts at 10 and is 200
        // wide lands at 110.
        gfx::Point start{rect.origin.x + layer.gradientStart().x * rect.size.width,
                         rect.origin.y + layer.gradientStart().y * rect.size.height};
        gfx::Point end{rect.origin.x + layer.gradientEnd().x * rect.size.width,
                       rect.origin.y + layer.gradientEnd().y * rect.size.height};
        context.drawLinearGradient(stopsFor(layer), start, end);
        context.restore();
    }
}

// The whole device pixels inside a device rect.
std::optional<gfx::Rect> wholePixelsIn(gfx::Rect r)
{
    // Forgives rounding noise: a left edge at 10.0000001 still counts as 10, where a plain ceil
    // would give up a column of pixels.
    constexpr double e = 1e-6;
    double x0 = std::ceil(r.minX() - e), y0 = std::ceil(r.minY() - e);
    double x1 = std::floor(r.maxX() + e), y1 = std::floor(r.maxY() + e);
    // A rect from 3.2 to 3.8 holds no whole pixel: ceil gives 4 and floor gives 3.
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return gfx::Rect{x0, y0, x1 - x0, y1 - y0};
}

// The whole device pixels that the view, drawn as a child at the context's transformation,
// paints opaque; nothing when it may leave any of them see-through.
std::optional<gfx::Rect> opaquePixels(cairo_t* cr, const View& child, bool presentation)
{
    if (!paintsOpaque(child, presentation))
        return std::nullopt;
    // Measures the child under the same transformation that drawContent will draw it with, so that
    // the cover lands on the same pixels. The restore gives the caller its own matrix back.
    cairo_save(cr);
    gfx::AffineTransform t = child.toSuperviewTransform(presentation);
    cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
    auto rect = deviceRect(cr, presentation ? child.presentationBounds() : child.bounds());
    cairo_restore(cr);
    return rect ? wholePixelsIn(*rect) : std::nullopt;
}

// The opaque pixels of the views among `children` from `first` on, added to `covers`.
void addCovers(cairo_t* cr, const std::vector<std::shared_ptr<View>>& children, size_t first, bool presentation,
               std::vector<gfx::Rect>& covers)
{
    // Only the views in the list are asked, not their descendants. An opaque grandchild inside a
    // clear child adds no cover, and the pixels under it are painted twice.
    for (size_t i = first; i < children.size(); ++i)
        if (auto pixels = opaquePixels(cr, *children[i], presentation))
            covers.push_back(*pixels);
}

// Fills the view's background except for the pixels that views drawn after it paint opaque
// (device rects of whole pixels). Leaving them out gives the same pixels only under a clip of
// whole pixels: a clip edge through a pixel would blend the cover with what lies below it.
void fillUncovered(gfx::Context& context, gfx::Rect rect, const std::vector<gfx::Rect>& covers,
                   const std::function<void()>& fill)
{
    cairo_t* cr = context.cairo();
    // With nothing to leave out, or under a rotated context, the plain fill does.
    auto area = covers.empty() ? std::nullopt : deviceRect(cr, rect);
    if (!area) {
        fill();
        return;
    }
    auto box = [](double x0, double y0, double x1, double y1) {
        // The corners are whole numbers already, rounded by floor, ceil or wholePixelsIn, so the
        // casts lose no fraction.
        return cairo_rectangle_int_t{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    };
    // Rounded outwards, so that pixels the rect touches in part are filled too: 0.4 to 9.6 becomes
    // 0 to 10. Covers are rounded the other way.
    cairo_rectangle_int_t touched = box(std::floor(area->minX()), std::floor(area->minY()), std::ceil(area->maxX()),
                                        std::ceil(area->maxY()));
    // This function owns the region, so no return may come between here and the destroy at the
    // end.
    cairo_region_t* left = cairo_region_create_rectangle(&touched);
    for (const auto& cover : covers) {
        cairo_rectangle_int_t hole = box(cover.minX(), cover.minY(), cover.maxX(), cover.maxY());
        cairo_region_subtract_rectangle(left, &hole);
    }
    // No cover reached the rect, so a clip would change nothing.
    bool untouched = cairo_region_contains_rectangle(left, &touched) == CAIRO_REGION_OVERLAP_IN;
    if (!untouched) {
        // Cairo reports an error status when the clip cannot be told as a list of rectangles, as
        // with rounded corners. Then everything is filled, because leaving pixels out would show
        // at the blended edge. The list has to be destroyed in either case.
        cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
        untouched = clip->status != CAIRO_STATUS_SUCCESS;
        cairo_rectangle_list_destroy(clip);
    }
    // When the covers hide the whole rect, the region is empty and neither branch paints.
    if (untouched) {
        fill();
    } else if (!cairo_region_is_empty(left)) {
        // The pixels left, as whole-pixel boxes: a clip that cairo keeps as a region.
        context.save();
        // The boxes are device pixels, so their path is built under the identity matrix. The user
        // matrix must be back before fill runs, which draws in user coordinates.
        cairo_matrix_t user;
        cairo_get_matrix(cr, &user);
        cairo_identity_matrix(cr);
        // A path left over from earlier drawing would otherwise become part of the clip.
        cairo_new_path(cr);
        for (int i = 0, n = cairo_region_num_rectangles(left); i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(left, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_clip(cr);
        cairo_set_matrix(cr, &user);
        fill();
        context.restore();
    }
    cairo_region_destroy(left);
}

void drawShadow(gfx::Context& context, const Layer& layer, gfx::Rect rect)
{
    auto colour = layer.shadowColor().value_or(gfx::Color{0, 0, 0, 1});
    // The two multiply: an opacity of 0.5 with a colour alpha of 0.4 gives 0.2.
    double opacity = layer.shadowOpacity() * colour.alpha;
    if (opacity <= 0)
        return;
    // A shadow path takes the place of the rect, and the offset then moves whichever was chosen.
    gfx::Rect shape = layer.shadowPath().value_or(rect).offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    double radius = std::max(0.0, layer.shadowRadius());
    double corner = std::min(layer.cornerRadius(), std::min(shape.size.width, shape.size.height) / 2);
    // Without a radius the shadow is a hard-edged copy of the shape.
    if (radius == 0) {
        context.save();
        context.setFillColor(colour.withAlpha(opacity));
        context.fillRoundedRect(shape, corner);
        context.restore();
        return;
    }
    // A blurred copy of the shape, as soft as the radius says.
    context.save();
    context.drawRoundedRectShadow(gfx::Shadow{{0, 0}, radius, colour.withAlpha(opacity)}, shape, corner);
    context.restore();
}

void strokeBorder(gfx::Context& context, const Layer& layer, gfx::Rect rect)
{
    if (layer.borderWidth() <= 0)
        return;
    double w = layer.borderWidth();
    context.save();
    context.setStrokeColor(layer.borderColor());
    context.setLineWidth(w);
    // A stroke lies half on each side of its path, so the path goes in by half the width: a border
    // of 4 runs 2 inside the edge and ends at it.
    gfx::Rect r = rect.insetBy(w / 2, w / 2);
    // The path's corner shrinks by the same half width, which keeps the outer curve at the layer's
    // radius: 10 with a border of 4 gives 8.
    double radius = std::max(0.0, std::min(layer.cornerRadius() - w / 2, std::min(r.size.width, r.size.height) / 2));
    if (radius > 0)
        context.strokeRoundedRect(r, radius);
    else
        context.strokeRect(r);
    context.restore();
}

// The target-space box a shadow drawn for rect may touch: the blur's room beside the shape.
gfx::Rect shadowReach(const Layer& layer, gfx::Rect rect, const gfx::AffineTransform& toTarget)
{
    auto colour = layer.shadowColor().value_or(gfx::Color{0, 0, 0, 1});
    if (layer.shadowOpacity() * colour.alpha <= 0)
        return {};
    gfx::Rect shape = layer.shadowPath().value_or(rect).offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    // Twice the radius is taken as the blur's reach, with 2 to spare: a radius of 3.2 gives 7 + 2
    // = 9. It is added after the transformation, in target units.
    double margin = std::ceil(std::max(0.0, layer.shadowRadius()) * 2) + 2;
    return toTarget.apply(shape).insetBy(-margin, -margin);
}

// Sublayers are joined in by recursion because drawLayer does not clip them to their parent. The
// translation by the frame's origin matches the one drawLayer makes, and the two must stay alike.
gfx::Rect layerReach(const Layer& layer, const gfx::AffineTransform& toSuper)
{
    gfx::Rect frame = layer.frame();
    gfx::AffineTransform toTarget = gfx::AffineTransform::makeTranslation(frame.origin.x, frame.origin.y).concatenated(toSuper);
    gfx::Rect rect{0, 0, frame.size.width, frame.size.height};
    gfx::Rect reach = toTarget.apply(rect).united(shadowReach(layer, rect, toTarget));
    for (const auto& sublayer : layer.sublayers())
        reach = reach.united(layerReach(*sublayer, toTarget));
    return reach;
}

// The target-space box that drawing the view may paint in: its bounds and shadow and, unless it
// clips to its bounds, what its subviews and sublayers may paint.
gfx::Rect viewReach(const View& view, bool presentation, const gfx::AffineTransform& toTarget)
{
    // The same cut-offs as in drawView: what is not drawn takes no room.
    if (view.isHidden() || (presentation ? view.presentationAlpha() : view.alpha()) <= 0.001)
        return {};
    gfx::Rect b = presentation ? view.presentationBounds() : view.bounds();
    gfx::Rect reach = toTarget.apply(b).united(shadowReach(*view.layer(), b, toTarget));
    // Clipped children and sublayers cannot paint outside the bounds, so the walk down the tree
    // can end here.
    if (view.clipsToBounds())
        return reach;
    for (const auto& child : view.subviews())
        reach = reach.united(viewReach(*child, presentation, child->toSuperviewTransform(presentation).concatenated(toTarget)));
    for (const auto& sublayer : view.layer()->sublayers())
        reach = reach.united(layerReach(*sublayer, toTarget));
    return reach;
}

// Pushes a group no larger than the view may paint: a group of the whole clip would be made,
// cleared and composited whole for a small fading view. The limit is whole device pixels, so
// that no pixel of the view's is partly cut.
void pushGroupFor(cairo_t* cr, const View& view, bool presentation)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Passing the current matrix as the target transformation makes the reach come out in device
    // coordinates.
    gfx::Rect reach = viewReach(view, presentation, gfx::AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(cairo_get_target(cr), &scaleX, &scaleY);
    // popGroupWithAlpha undoes this save, so the two functions must be called as a pair.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Rounded outwards to surface pixels with one to spare: at a device scale of 2, a left edge of
    // 10.3 becomes floor(20.6 - 1) / 2 = 9.5.
    double x0 = std::floor(reach.minX() * scaleX - 1) / scaleX, y0 = std::floor(reach.minY() * scaleY - 1) / scaleY;
    double x1 = std::ceil(reach.maxX() * scaleX + 1) / scaleX, y1 = std::ceil(reach.maxY() * scaleY + 1) / scaleY;
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    // Has to come before the push, because the clip sets the size of the group.
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
    cairo_push_group(cr);
}

void popGroupWithAlpha(cairo_t* cr, double alpha)
{
    // The finished group is painted once at the alpha, so overlapping parts of the view do not
    // shine through one another.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Where the new look starts from, relative to its final place: 320 wide and FromRight gives (320,
// 0). drawView scales this by the progress.
gfx::Point transitionOffset(TransitionSubtype subtype, gfx::Size size)
{
    switch (subtype) {
    case TransitionSubtype::FromRight:
        return {size.width, 0};
    case TransitionSubtype::FromLeft:
        return {-size.width, 0};
    case TransitionSubtype::FromTop:
        return {0, -size.height};
    case TransitionSubtype::FromBottom:
        return {0, size.height};
    }
    // A value not handled above counts as FromRight.
    return {size.width, 0};
}

}

// Draws a layer tree in its parent's coordinates. Covers are not passed in, so backgrounds are
// filled whole, and only the opacity is asked for its presentation value.
void Renderer::drawLayer(gfx::Context& context, Layer& layer)
{
    double opacity = layer.presentationOpacity(layer.opacity());
    if (opacity <= 0.001)
        return;
    gfx::Rect frame = layer.frame();
    cairo_t* cr = context.cairo();
    context.save();
    context.translate(frame.origin.x, frame.origin.y);
    // Below full opacity the layer and its sublayers are gathered in a group, to fade as one
    // picture.
    bool group = opacity < 1;
    if (group)
        cairo_push_group(cr);
    gfx::Rect rect{0, 0, frame.size.width, frame.size.height};
    drawShadow(context, layer, rect);
    fillBackground(context, layer, layer.backgroundColor(), rect);
    if (auto contents = layer.contents())
        context.drawImage(*contents, rect);
    for (auto& sublayer : layer.sublayers())
        drawLayer(context, *sublayer);
    strokeBorder(context, layer, rect);
    if (group) {
        // Must come before the restore, since the group was pushed inside that save.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    context.restore();
}

// Draws the view without its own transformation and alpha, which are left to the caller. The
// covers that come in belong to views drawn later: later siblings of this view and of its
// ancestors.
void Renderer::drawContent(gfx::Context& context, View& view, bool presentation, const std::vector<gfx::Rect>& covers)
{
    Layer& layer = *view.layer();
    gfx::Rect b = presentation ? view.presentationBounds() : view.bounds();
    double radius = std::min(layer.cornerRadius(), std::min(b.size.width, b.size.height) / 2);
    cairo_t* cr = context.cairo();
    // A copy that keeps the children alive, so that drawing code which changes the subviews cannot
    // upset the loop below.
    std::vector<std::shared_ptr<View>> children = view.subviews();

    // Comes before the view's own clip is set, because a shadow reaches past the bounds.
    drawShadow(context, layer, b);
    // The fill, contents and drawing stay inside the bounds: out of the clip (a cell half out
    // of its table) they are not drawn, nor their text laid out.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    bool shown = b.intersects(gfx::Rect{x0, y0, x1 - x0, y1 - y0});
    std::optional<gfx::Color> background = backgroundOf(view, presentation);
    if (shown && !view.drawsOwnBackground() && ((background && background->alpha > 0) || !layer.gradientColors().empty())) {
        // The view's own children are drawn after its fill too, so they join the covers from
        // outside.
        std::vector<gfx::Rect> over = covers;
        // Children clipped to rounded bounds blend at the curve; to square bounds they cover
        // only the whole pixels inside them.
        std::vector<gfx::Rect> ownCovers;
        if (!(view.clipsToBounds() && radius > 0))
            addCovers(cr, children, 0, presentation, ownCovers);
        auto device = view.clipsToBounds() ? deviceRect(cr, b) : std::nullopt;
        auto inside = device ? wholePixelsIn(*device) : std::nullopt;
        for (gfx::Rect cover : ownCovers) {
            // A clipped child hides the fill only inside the bounds: one from -5 to 20 in bounds
            // from 0 to 50 covers 0 to 20. If the bounds hold no whole pixel or are turned, it
            // covers nothing.
            if (view.clipsToBounds())
                cover = inside ? cover.intersection(*inside) : gfx::Rect{};
            if (!cover.isEmpty())
                over.push_back(cover);
        }
        fillUncovered(context, b, over, [&] { fillBackground(context, layer, background, b); });
    }
    if (shown) {
        if (auto contents = layer.contents())
            context.drawImage(*contents, b);
        // Custom drawing is held to the bounds even in a view that does not clip its subviews,
        // though the corners are rounded only in one that does.
        context.save();
        if (view.clipsToBounds() && radius > 0)
            context.clipRoundedRect(b, radius);
        else
            context.clip(b);
        view.drawRect(context, b);
        context.restore();
    }

    // The clip set here holds for subviews, sublayers and the overlay. The border is stroked after
    // the restore, free of it and on top of them all.
    context.save();
    if (view.clipsToBounds()) {
        if (radius > 0)
            context.clipRoundedRect(b, radius);
        else
            context.clip(b);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        View& child = *children[i];
        // What is drawn after the child, and the later siblings, may hide its fills.
        std::vector<gfx::Rect> later = covers;
        // Siblings are measured under this view's matrix, so this must come before the concat for
        // the child.
        addCovers(cr, children, i + 1, presentation, later);
        context.save();
        context.concat(child.toSuperviewTransform(presentation));
        drawView(context, child, presentation, later);
        context.restore();
    }
    for (auto& sublayer : layer.sublayers())
        drawLayer(context, *sublayer);
    // Drawn over the subviews and sublayers and inside the view's clip; the scroll indicators
    // depend on this place.
    view.drawOverlay(context);
    context.restore();
    strokeBorder(context, layer, b);
}

// Starts with no covers, as nothing is known here of what the caller draws afterwards.
void Renderer::drawView(gfx::Context& context, View& view, bool presentation)
{
    drawView(context, view, presentation, {});
}

void Renderer::drawView(gfx::Context& context, View& view, bool presentation, const std::vector<gfx::Rect>& covers)
{
    if (view.isHidden())
        return;
    double alpha = presentation ? view.presentationAlpha() : view.alpha();
    if (alpha <= 0.001)
        return;
    cairo_t* cr = context.cairo();
    auto transition = presentation ? view.layer()->activeTransition() : nullptr;
    auto old = transition ? view.layer()->transitionSnapshot() : nullptr;
    // Without a snapshot of the old look there is nothing to move from, and the view is drawn
    // plainly in its new state.
    if (transition && old) {
        gfx::Rect b = view.presentationBounds();
        double now = core::RunLoop::main().now();
        context.save();
        // Keeps the sliding pictures within the view's place.
        context.clip(b);
        // Gathers both looks, so that the view's alpha is applied once and the additive paint of a
        // fade adds to the old look alone, not to what lies behind the view.
        cairo_push_group(cr);
        if (now < transition->startTime) {
            context.drawImage(*old, b);
        } else {
            double p = transition->progressAt(now);
            gfx::Point offset = transitionOffset(transition->subtype, b.size);
            auto drawNew = [&](double dx, double dy, double a, bool add = false) {
                context.save();
                context.translate(dx, dy);
                cairo_push_group(cr);
                // Calls drawContent and not drawView, which would find the same transition again
                // and recurse without end. The new look is drawn whole, with no covers left out.
                drawContent(context, view, presentation, {});
                cairo_pop_group_to_source(cr);
                if (add)
                    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
                cairo_paint_with_alpha(cr, a);
                context.restore();
            };
            auto drawOld = [&](double dx, double dy, double a) {
                context.save();
                context.setAlpha(a);
                context.drawImage(*old, b.offsetBy(dx, dy));
                context.restore();
            };
            switch (transition->type) {
            case TransitionType::Fade:
                // A true cross-fade: the two looks' premultiplied pixels add up to one.
                drawOld(0, 0, 1 - p);
                // At p 0.25 an opaque pixel gets 0.75 of the old look and 0.25 of the new, an
                // alpha of 1 in sum. Painted the usual way it would reach 0.25 + 0.75 * 0.75 =
                // 0.8125, and the backdrop would shine through.
                drawNew(0, 0, p, true);
                break;
            case TransitionType::Push:
                // Both move by the same amount and stay edge to edge: 320 wide, FromRight, at p
                // 0.25 the old look is at -80 and the new one at 240.
                drawOld(-offset.x * p, -offset.y * p, 1);
                drawNew(offset.x * (1 - p), offset.y * (1 - p), 1);
                break;
            case TransitionType::MoveIn:
                drawOld(0, 0, 1);
                drawNew(offset.x * (1 - p), offset.y * (1 - p), 1);
                break;
            case TransitionType::Reveal:
                // The new look goes first, because the old one has to lie over it while it slides
                // away.
                drawNew(0, 0, 1);
                drawOld(-offset.x * p, -offset.y * p, 1);
                break;
            }
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        context.restore();
        return;
    }
    // Close to full alpha the difference cannot be seen, and the cost of a group is saved.
    if (alpha < 0.999) {
        pushGroupFor(cr, view, presentation);
        drawContent(context, view, presentation, covers);
        popGroupWithAlpha(cr, alpha);
    } else {
        drawContent(context, view, presentation, covers);
    }
}

std::shared_ptr<gfx::Image> Renderer::snapshot(View& view, double scale)
{
    // Falls back to the window's scale, or to 1 for a view in no window.
    if (scale <= 0) {
        Window* window = view.window();
        scale = window ? window->scale() : 1;
    }
    gfx::Rect b = view.bounds();
    auto image = gfx::Image::create(b.size, scale);
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    // The bounds may start away from zero, as in a scrolled view; this moves their origin to the
    // image's corner.
    context->translate(-b.origin.x, -b.origin.y);
    // Going past drawView leaves the view's own alpha, hidden state and running transition out of
    // the picture, while animations inside it still show.
    drawContent(*context, view, true, {});
    return image;
}

std::shared_ptr<gfx::Image> Renderer::renderWindow(Window& window, double scale, std::shared_ptr<gfx::Image> reuse)
{
    gfx::Rect b = window.bounds();
    // A reused image still holds its last frame, so the black fill and the covers together have to
    // repaint all of it.
    auto image = reuse && reuse->scale() == scale && reuse->size() == b.size ? reuse : gfx::Image::create(b.size, scale);
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    // The black under the window shows only where nothing opaque covers it.
    std::vector<gfx::Rect> covers;
    // The window is drawn without its own transformation, so subviews measured on the bare context
    // land where they will be painted.
    if (!paintsOpaque(window, true))
        addCovers(context->cairo(), window.subviews(), 0, true, covers);
    else if (auto pixels = wholePixelsIn(b))
        covers.push_back(*pixels);
    fillUncovered(*context, b, covers, [&] {
        context->setFillColor(gfx::Color{0, 0, 0, 1});
        context->fillRect(b);
    });
    drawView(*context, window, true);
    return image;
}

}
