#pragma once

#include <memory>
#include <vector>

namespace gfx {
class Context;
class Image;
struct Rect;
}

namespace ui {

class Layer;
class View;
class Window;

// Draws view trees through cairo: background, gradient, shadow, corner clipping, custom drawing,
// subviews, sublayers and border, each view at its presentation values (so running animations
// and layer transitions show), translucent views composited as one group. A background fill that
// later opaque views cover pixel for pixel is left out: the pixels come out the same.
class Renderer {
public:
    // Draws the view in its own bounds coordinates onto the context.
    static void drawView(gfx::Context& context, View& view, bool presentation = true);
    // The view and its subviews as an image of its bounds at the given scale (its window's when 0).
    static std::shared_ptr<gfx::Image> snapshot(View& view, double scale = 0);
    // The whole window at the given scale, drawn into the reused image when it has the size.
    static std::shared_ptr<gfx::Image> renderWindow(Window& window, double scale,
                                                    std::shared_ptr<gfx::Image> reuse = nullptr);

private:
    // Covers are the device pixels that views drawn later paint opaque: fills leave them out.
    static void drawView(gfx::Context& context, View& view, bool presentation, const std::vector<gfx::Rect>& covers);
    static void drawContent(gfx::Context& context, View& view, bool presentation,
                            const std::vector<gfx::Rect>& covers);
    static void drawLayer(gfx::Context& context, Layer& layer);
};

}
