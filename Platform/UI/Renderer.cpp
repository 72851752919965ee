#include "Platform/UI/Renderer.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

gfx::AffineTransform toSuperview(const View& view, bool presentation)
{
    gfx::Rect b = presentation ? view.presentationBounds() : view.bounds();
    gfx::Point c = presentation ? view.presentationCenter() : view.center();
    gfx::AffineTransform t = presentation ? view.presentationTransform() : view.transform();
    return gfx::AffineTransform::makeTranslation(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2))
        .concatenated(t)
        .concatenated(gfx::AffineTransform::makeTranslation(c.x, c.y));
}

std::vector<gfx::GradientStop> stopsFor(const Layer& layer)
{
    const auto& colors = layer.gradientColors();
    const auto& locations = layer.gradientLocations();
    std::vector<gfx::GradientStop> stops;
    for (size_t i = 0; i < colors.size(); ++i) {
        double location = i < locations.size() ? locations[i]
                                                : (colors.size() == 1 ? 0.0 : double(i) / double(colors.size() - 1));
        stops.push_back({location, colors[i]});
    }
    return stops;
}

void fillBackground(gfx::Context& context, const Layer& layer, std::optional<gfx::Color> background, gfx::Rect rect)
{
    double radius = std::min(layer.cornerRadius(), std::min(rect.size.width, rect.size.height) / 2);
    if (background && background->alpha > 0) {
        context.setFillColor(*background);
        if (radius > 0)
            context.fillRoundedRect(rect, radius);
        else
            context.fillRect(rect);
    }
    if (!layer.gradientColors().empty()) {
        context.save();
        if (radius > 0)
            context.clipRoundedRect(rect, radius);
        else
            context.clip(rect);
        gfx::Point start{rect.origin.x + layer.gradientStart().x * rect.size.width,
                         rect.origin.y + layer.gradientStart().y * rect.size.height};
        gfx::Point end{rect.origin.x + layer.gradientEnd().x * rect.size.width,
                       rect.origin.y + layer.gradientEnd().y * rect.size.height};
        context.drawLinearGradient(stopsFor(layer), start, end);
        context.restore();
    }
}

void drawShadow(gfx::Context& context, const Layer& layer, gfx::Rect rect)
{
    auto colour = layer.shadowColor().value_or(gfx::Color{0, 0, 0, 1});
    double opacity = layer.shadowOpacity() * colour.alpha;
    if (opacity <= 0)
        return;
    gfx::Rect shape = layer.shadowPath().value_or(rect).offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    double radius = std::max(0.0, layer.shadowRadius());
    double corner = layer.cornerRadius();
    // A soft edge from a few widening, fainter copies of the shape.
    int steps = std::max(1, int(std::ceil(radius)));
    for (int i = steps; i >= 1; --i) {
        double grow = radius * double(i) / double(steps);
        double a = opacity / double(steps) * 1.3;
        context.setFillColor(colour.withAlpha(std::min(1.0, a)));
        context.fillRoundedRect(shape.insetBy(-grow + radius / 2, -grow + radius / 2), corner + grow);
    }
    if (radius == 0) {
        context.setFillColor(colour.withAlpha(opacity));
        context.fillRoundedRect(shape, corner);
    }
}

void strokeBorder(gfx::Context& context, const Layer& layer, gfx::Rect rect)
{
    if (layer.borderWidth() <= 0)
        return;
    double w = layer.borderWidth();
    context.save();
    context.setStrokeColor(layer.borderColor());
    context.setLineWidth(w);
    gfx::Rect r = rect.insetBy(w / 2, w / 2);
    double radius = std::max(0.0, std::min(layer.cornerRadius() - w / 2, std::min(r.size.width, r.size.height) / 2));
    if (radius > 0)
        context.strokeRoundedRect(r, radius);
    else
        context.strokeRect(r);
    context.restore();
}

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
    return {size.width, 0};
}

}

void Renderer::drawLayer(gfx::Context& context, Layer& layer)
{
    double opacity = layer.presentationOpacity(layer.opacity());
    if (opacity <= 0.001)
        return;
    gfx::Rect frame = layer.frame();
    cairo_t* cr = context.cairo();
    context.save();
    context.translate(frame.origin.x, frame.origin.y);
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
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, opacity);
    }
    context.restore();
}

void Renderer::drawContent(gfx::Context& context, View& view, bool presentation)
{
    Layer& layer = *view.layer();
    gfx::Rect b = presentation ? view.presentationBounds() : view.bounds();
    double radius = std::min(layer.cornerRadius(), std::min(b.size.width, b.size.height) / 2);

    drawShadow(context, layer, b);
    std::optional<gfx::Color> background = view.backgroundColor();
    if (presentation && background) {
        if (auto animated = view.animationTrack().valueAt(AnimatedProperty::BackgroundColor, core::RunLoop::main().now()))
            if (auto c = std::get_if<gfx::Color>(&*animated))
                background = *c;
    }
    fillBackground(context, layer, background, b);
    if (auto contents = layer.contents())
        context.drawImage(*contents, b);

    context.save();
    if (view.clipsToBounds() && radius > 0)
        context.clipRoundedRect(b, radius);
    else
        context.clip(b);
    view.drawRect(context, b);
    context.restore();

    context.save();
    if (view.clipsToBounds()) {
        if (radius > 0)
            context.clipRoundedRect(b, radius);
        else
            context.clip(b);
    }
    for (auto& child : std::vector<std::shared_ptr<View>>(view.subviews())) {
        context.save();
        context.concat(toSuperview(*child, presentation));
        drawView(context, *child, presentation);
        context.restore();
    }
    for (auto& sublayer : layer.sublayers())
        drawLayer(context, *sublayer);
    view.drawOverlay(context);
    context.restore();
    strokeBorder(context, layer, b);
}

void Renderer::drawView(gfx::Context& context, View& view, bool presentation)
{
    if (view.isHidden())
        return;
    double alpha = presentation ? view.presentationAlpha() : view.alpha();
    if (alpha <= 0.001)
        return;
    cairo_t* cr = context.cairo();
    auto transition = presentation ? view.layer()->activeTransition() : nullptr;
    auto old = transition ? view.layer()->transitionSnapshot() : nullptr;
    if (transition && old) {
        gfx::Rect b = view.presentationBounds();
        double now = core::RunLoop::main().now();
        context.save();
        context.clip(b);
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
                drawContent(context, view, presentation);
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
                drawNew(0, 0, p, true);
                break;
            case TransitionType::Push:
                drawOld(-offset.x * p, -offset.y * p, 1);
                drawNew(offset.x * (1 - p), offset.y * (1 - p), 1);
                break;
            case TransitionType::MoveIn:
                drawOld(0, 0, 1);
                drawNew(offset.x * (1 - p), offset.y * (1 - p), 1);
                break;
            case TransitionType::Reveal:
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
    if (alpha < 0.999) {
        cairo_push_group(cr);
        drawContent(context, view, presentation);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        drawContent(context, view, presentation);
    }
}

std::shared_ptr<gfx::Image> Renderer::snapshot(View& view, double scale)
{
    if (scale <= 0) {
        Window* window = view.window();
        scale = window ? window->scale() : 1;
    }
    gfx::Rect b = view.bounds();
    auto image = gfx::Image::create(b.size, scale);
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    context->translate(-b.origin.x, -b.origin.y);
    drawContent(*context, view, true);
    return image;
}

std::shared_ptr<gfx::Image> Renderer::renderWindow(Window& window, double scale)
{
    gfx::Rect b = window.bounds();
    auto image = gfx::Image::create(b.size, scale);
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    context->setFillColor(gfx::Color{0, 0, 0, 1});
    context->fillRect(b);
    drawView(*context, window, true);
    return image;
}

}
