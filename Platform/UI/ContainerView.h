#pragma once

#include "Platform/UI/View.h"

#include <functional>

namespace ui {

// A plain view whose owner lays out its subviews (containers lay out their children this way).
class ContainerView : public View {
public:
    using View::View;
    std::function<void()> onLayout;
    void layoutSubviews() override
    {
        if (onLayout)
            onLayout();
    }
};

}
