#pragma once

#include "Classes/Catalogue/SwitchButtonDelegate.h"

#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
}

// Two skinned buttons side by side (index 0 left, 1 right); a touch-down on the other one
// selects it and tells the delegate.
class SwitchButton : public ui::View {
public:
    explicit SwitchButton(gfx::Rect frame);

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    std::string leftTittle() const;
    void setLeftTittle(const std::string& title);
    std::string rightTittle() const;
    void setRightTittle(const std::string& title);
    void setDelegate(std::weak_ptr<SwitchButtonDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<ui::Button>& btnLeft_() const { return m_btnLeft; }
    const std::shared_ptr<ui::Button>& btnRight_() const { return m_btnRight; }

    void btnClick(ui::Control& sender);

private:
    std::shared_ptr<ui::Button> m_btnLeft;
    std::shared_ptr<ui::Button> m_btnRight;
    int m_currentIndex = 0;
    std::weak_ptr<SwitchButtonDelegate> m_delegate;
};
