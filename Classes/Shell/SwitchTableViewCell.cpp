/*
 * Builds a table row with a switch at its right edge, which starts from the stored setting. A
 * change is written to ConfigManager before the notification is posted, so a listener that reads
 * the setting finds the new value.
 */
#include "Classes/Shell/SwitchTableViewCell.h"

#include "Config/ConfigManager.h"
#include "Core/Language.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Label.h"

SwitchTableViewCell::SwitchTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    // Creates the switch together with the cell; later calls, such as the one in layoutSubviews,
    // return the same one.
    swichShowAll();
}

const std::shared_ptr<ui::Switch>& SwitchTableViewCell::swichShowAll()
{
    if (!m_swichShowAll) {
        m_swichShowAll = std::make_shared<ui::Switch>();
        m_swichShowAll->setOnText(Language::stringWithName("SWITCHON"));
        m_swichShowAll->setOffText(Language::stringWithName("SWITCHOFF"));
        m_swichShowAll->setOn(ConfigManager::sharedInstance()->isShowAllCustomer());
        // The switch lives inside this cell, so the cell outlives every call it makes.
        m_swichShowAll->addAction(ui::ValueChanged, [this](ui::Control&) { switchValueChanged(); });
        contentView()->addSubview(m_swichShowAll);
    }
    return m_swichShowAll;
}

void SwitchTableViewCell::switchValueChanged()
{
    ConfigManager::sharedInstance()->setIsShowAllCustomer(m_swichShowAll->isOn());
    core::NotificationCenter::defaultCenter().post(kChangeNotification);
}

void SwitchTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto& control = swichShowAll();
    gfx::Rect content = contentView()->bounds();
    gfx::Rect frame = control->frame();
    // In a content area 500 wide and 44 high, a switch of 80 by 30 goes to x 415, y 7. The title
    // then loses 85 of its width, but never drops below zero; the base layout has to run first, as
    // it places that title.
    control->setFrame({content.size.width - frame.size.width - 5, (content.size.height - frame.size.height) / 2,
                       frame.size.width, frame.size.height});
    auto label = textLabel();
    gfx::Rect title = label->frame();
    title.size.width = std::max(0.0, title.size.width - (frame.size.width + 5));
    label->setFrame(title);
}
