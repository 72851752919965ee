#pragma once

#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/UI/Control.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class ImageView;
class Label;

enum class ButtonType { Custom, RoundedRect, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A tappable control showing a title, an image and a background image per state (normal,
// highlighted, disabled, selected; a state without its own value shows the normal one).
// The background image is stretched by its cap insets; title and image sit side by side in the
// middle, moved by their edge insets.
class Button : public Control {
public:
    explicit Button(gfx::Rect frame = {}, ButtonType type = ButtonType::Custom);
    static std::shared_ptr<Button> make(ButtonType type, gfx::Rect frame = {});

    ButtonType buttonType() const { return m_type; }

    void setTitle(const std::string& title, unsigned state);
    std::string titleForState(unsigned state) const;
    void setTitleColor(gfx::Color color, unsigned state);
    gfx::Color titleColorForState(unsigned state) const;
    void setTitleShadowColor(gfx::Color color, unsigned state);
    void setImage(std::shared_ptr<gfx::Image> image, unsigned state);
    std::shared_ptr<gfx::Image> imageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state);
    std::shared_ptr<gfx::Image> backgroundImageForState(unsigned state) const;
    // Cap insets of the background images (the parts that are not stretched).
    void setBackgroundCapInsets(gfx::EdgeInsets insets) { m_capInsets = insets; setNeedsDisplay(); }

    std::string currentTitle() const { return titleForState(state()); }
    std::shared_ptr<gfx::Image> currentImage() const { return imageForState(state()); }
    std::shared_ptr<gfx::Image> currentBackgroundImage() const { return backgroundImageForState(state()); }

    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();
    gfx::EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(gfx::EdgeInsets insets) { m_titleInsets = insets; setNeedsLayout(); }
    gfx::EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(gfx::EdgeInsets insets) { m_imageInsets = insets; setNeedsLayout(); }
    gfx::EdgeInsets contentEdgeInsets() const { return m_contentInsets; }
    void setContentEdgeInsets(gfx::EdgeInsets insets) { m_contentInsets = insets; setNeedsLayout(); }
    bool adjustsImageWhenHighlighted() const { return m_adjustsImageWhenHighlighted; }
    void setAdjustsImageWhenHighlighted(bool on) { m_adjustsImageWhenHighlighted = on; }
    // Disabled without images or a title colour of its own, the button draws its normal ones faded.
    bool adjustsImageWhenDisabled() const { return m_adjustsImageWhenDisabled; }
    void setAdjustsImageWhenDisabled(bool on) { m_adjustsImageWhenDisabled = on; refresh(); }
    static constexpr double kDisabledAlpha = 0.45;
    bool showsTouchWhenHighlighted() const { return m_showsTouch; }
    void setShowsTouchWhenHighlighted(bool on) { m_showsTouch = on; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void setHighlighted(bool highlighted) override;
    void setSelected(bool selected) override;
    void setEnabled(bool enabled) override;

private:
    template<class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);
    void refresh();

    ButtonType m_type;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, gfx::Color> m_titleColors;
    std::map<unsigned, gfx::Color> m_shadowColors;
    std::map<unsigned, std::shared_ptr<gfx::Image>> m_images;
    std::map<unsigned, std::shared_ptr<gfx::Image>> m_backgrounds;
    gfx::EdgeInsets m_capInsets;
    gfx::EdgeInsets m_titleInsets;
    gfx::EdgeInsets m_imageInsets;
    gfx::EdgeInsets m_contentInsets;
    bool m_adjustsImageWhenHighlighted = true;
    bool m_adjustsImageWhenDisabled = true;
    bool m_showsTouch = false;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
};

}
