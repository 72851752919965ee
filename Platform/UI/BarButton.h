#pragma once

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"

#include <memory>
#include <optional>

namespace ui {

// The button a bar draws for a bar button item: bordered, done (blue) or plain, or the
// back button with its pointed left edge. Pressing it triggers the item.
class BarButton : public Button {
public:
    enum class Shape { Bordered, Done, Plain, Back };

    BarButton(Shape shape, std::optional<gfx::Color> tint);
    static std::shared_ptr<BarButton> make(const std::shared_ptr<BarButtonItem>& item, std::optional<gfx::Color> tint);

    Shape shape() const { return m_shape; }
    void sizeToTitle();
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    Shape m_shape;
    std::optional<gfx::Color> m_tint;
    std::weak_ptr<BarButtonItem> m_item;
};

}
