/*
 * Builds a two-segment switch out of two custom buttons and keeps their selected states in step
 * with one index. A touch-down runs btnClick, which passes the button's tag to setCurrentIndex, so
 * taps and calls from code take the same path and both reach the delegate. The titles are stored
 * in the buttons themselves.
 */
#include "Classes/Catalogue/SwitchButton.h"

#include "Classes/Common/SkinManager.h"

#include "Platform/UI/Button.h"

namespace {

std::shared_ptr<ui::Button> segment(gfx::Rect frame, int tag, const char* normal, const char* selected)
{
    auto button = std::make_shared<ui::Button>(frame, ui::ButtonType::Custom);
    button->setTag(tag);
    button->setBackgroundImage(SkinManager::skinFromImageName(normal), ui::StateNormal);
    button->setBackgroundImage(SkinManager::skinFromImageName(selected), ui::StateSelected);
    // Set for the combined state as well, so the selected segment keeps its picture while it is
    // pressed.
    button->setBackgroundImage(SkinManager::skinFromImageName(selected), ui::StateSelected | ui::StateHighlighted);
    button->setTitleColor(gfx::Color::white(), ui::StateNormal);
    return button;
}

}

SwitchButton::SwitchButton(gfx::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(gfx::Color::clear());
    double half = frame.size.width / 2;
    // The tags 0 and 1 double as the indexes btnClick passes on. A frame 200 wide gives two halves
    // of 100, the right one starting at x = 100.
    m_btnLeft = segment({0, 0, half, frame.size.height}, 0, "catalogswitch_left.png", "catalogswitch_left_on.png");
    m_btnRight = segment({half, 0, half, frame.size.height}, 1, "catalogswitch_right.png", "catalogswitch_right_on.png");
    for (const auto& button : {m_btnLeft, m_btnRight}) {
        button->addAction(ui::TouchDown, [this](ui::Control& sender) { btnClick(sender); });
        addSubview(button);
    }
    // Matches the initial index 0. It is set directly because setCurrentIndex(0) would return
    // early and leave both segments unselected.
    m_btnLeft->setSelected(true);
}

void SwitchButton::btnClick(ui::Control& sender)
{
    setCurrentIndex(sender.tag());
}

void SwitchButton::setCurrentIndex(int index)
{
    if (index == m_currentIndex)
        return;
    m_btnLeft->setSelected(index == 0);
    m_btnRight->setSelected(index != 0);
    // Stored before the delegate is called, so a delegate that reads currentIndex() sees the new
    // value, and one that sets the same index again stops at the check above.
    m_currentIndex = index;
    if (auto delegate = m_delegate.lock())
        delegate->selectSwitchButton(*this, index);
}

std::string SwitchButton::leftTittle() const
{
    return m_btnLeft->titleForState(ui::StateNormal);
}

void SwitchButton::setLeftTittle(const std::string& title)
{
    m_btnLeft->setTitle(title, ui::StateNormal);
    m_btnLeft->setTitleColor(gfx::Color::white(), ui::StateNormal);
}

std::string SwitchButton::rightTittle() const
{
    return m_btnRight->titleForState(ui::StateNormal);
}

void SwitchButton::setRightTittle(const std::string& title)
{
    m_btnRight->setTitle(title, ui::StateNormal);
    m_btnRight->setTitleColor(gfx::Color::white(), ui::StateNormal);
}
