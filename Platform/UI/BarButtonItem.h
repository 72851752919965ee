/*
 * Holds what a bar needs to build a button: content, style, enabled flag, tag, width and the
 * action to run. The setters only store their value and notify nobody, so a button built earlier
 * keeps what it copied. A press comes back through the trigger method, which checks the flag at
 * that moment.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };

// A button of a navigation bar or toolbar: a title or image in one of three styles, or a custom view.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem(std::string title, BarButtonItemStyle style, Action action = {})
        : m_title(std::move(title)), m_style(style), m_action(std::move(action)) {}
    BarButtonItem(std::shared_ptr<gfx::Image> image, BarButtonItemStyle style, Action action = {})
        : m_image(std::move(image)), m_style(style), m_action(std::move(action)) {}
    // Leaves title, image and action empty and the style Plain.
    explicit BarButtonItem(std::shared_ptr<View> customView) : m_customView(std::move(customView)) {}

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; }
    std::shared_ptr<gfx::Image> image() const { return m_image; }
    BarButtonItemStyle style() const { return m_style; }
    void setStyle(BarButtonItemStyle style) { m_style = style; }
    std::shared_ptr<View> customView() const { return m_customView; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    void setAction(Action action) { m_action = std::move(action); }

    void trigger()
    {
        // An empty std::function throws when called, so an item without an action is skipped here.
        if (m_enabled && m_action)
            m_action(*this);
    }

private:
    std::string m_title;
    std::shared_ptr<gfx::Image> m_image;
    BarButtonItemStyle m_style = BarButtonItemStyle::Plain;
    std::shared_ptr<View> m_customView;
    Action m_action;
    bool m_enabled = true;
    int m_tag = 0;
    // Zero means no fixed width: BarButton::make then keeps the width measured from the content.
    double m_width = 0;
};

}
