#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/UI/LayerAnimation.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Context;
class Image;
}

namespace ui {

class View;

// The drawing properties of a view (its backing layer) or of a plain sublayer added to one.
// A view's layer takes geometry, opacity, background and clipping from its view; a sublayer has
// its own. Layer animations and transitions run on the main run loop's clock; a stopped animation
// tells its delegate on the run loop.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer() = default;
    ~Layer();

    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; changed(); }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; changed(); }
    gfx::Color borderColor() const { return m_borderColor; }
    void setBorderColor(gfx::Color color) { m_borderColor = color; changed(); }

    std::optional<gfx::Color> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color) { m_shadowColor = color; changed(); }
    gfx::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(gfx::Size offset) { m_shadowOffset = offset; changed(); }
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius) { m_shadowRadius = radius; changed(); }
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity) { m_shadowOpacity = opacity; changed(); }
    std::optional<gfx::Rect> shadowPath() const { return m_shadowPath; }
    void setShadowPath(std::optional<gfx::Rect> rect) { m_shadowPath = rect; changed(); }

    // Gradient background: colours spread over locations (0..1) from start to end point, both in
    // unit coordinates of the bounds. Empty colours: none.
    const std::vector<gfx::Color>& gradientColors() const { return m_gradientColors; }
    const std::vector<double>& gradientLocations() const { return m_gradientLocations; }
    gfx::Point gradientStart() const { return m_gradientStart; }
    gfx::Point gradientEnd() const { return m_gradientEnd; }
    void setGradient(std::vector<gfx::Color> colors, std::vector<double> locations = {},
                     gfx::Point start = {0.5, 0}, gfx::Point end = {0.5, 1});

    // Opacity is the view's alpha for a view's layer.
    double opacity() const;
    void setOpacity(double opacity);
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);
    std::optional<gfx::Color> backgroundColor() const;
    void setBackgroundColor(std::optional<gfx::Color> color);
    gfx::Rect frame() const;
    void setFrame(gfx::Rect frame);
    std::shared_ptr<gfx::Image> contents() const { return m_contents; }
    void setContents(std::shared_ptr<gfx::Image> image) { m_contents = std::move(image); changed(); }

    // Plain sublayers, drawn above the view's subviews.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, size_t index);
    void removeFromSuperlayer();

    void addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key = {});
    std::shared_ptr<LayerAnimation> animationForKey(const std::string& key) const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // Own animations or those of a sublayer.
    bool hasAnimations() const;
    std::vector<std::string> animationKeys() const;

    // The run loop's time, the base for begin times.
    static double currentTime();
    // The opacity drawn now, given the model opacity (or the view's animated alpha).
    double presentationOpacity(double model) const;
    // The running transition, if any, and the picture of the old content it started from.
    std::shared_ptr<Transition> activeTransition() const;
    std::shared_ptr<gfx::Image> transitionSnapshot() const { return m_snapshot; }

    View* view() const { return m_view; }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<LayerAnimation> animation;
        core::TimerHandle startTimer;
        core::TimerHandle endTimer;
    };

    void changed() const;
    void finish(const std::shared_ptr<LayerAnimation>& animation, bool finished);

    View* m_view = nullptr;
    Layer* m_superlayer = nullptr;
    double m_cornerRadius = 0;
    double m_borderWidth = 0;
    gfx::Color m_borderColor{0, 0, 0, 1};
    std::optional<gfx::Color> m_shadowColor;
    gfx::Size m_shadowOffset{0, -3};
    double m_shadowRadius = 3;
    double m_shadowOpacity = 0;
    std::optional<gfx::Rect> m_shadowPath;
    std::vector<gfx::Color> m_gradientColors;
    std::vector<double> m_gradientLocations;
    gfx::Point m_gradientStart{0.5, 0};
    gfx::Point m_gradientEnd{0.5, 1};
    double m_opacity = 1;
    bool m_masksToBounds = false;
    std::optional<gfx::Color> m_backgroundColor;
    gfx::Rect m_frame;
    std::shared_ptr<gfx::Image> m_contents;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::vector<Entry> m_animations;
    std::shared_ptr<gfx::Image> m_snapshot;

    friend class View;
};

}
