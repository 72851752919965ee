/*
 * Lays out a list row once, at construction: a bold name label and a tag button that starts
 * hidden. Whoever uses the row sets the name and shows the tag through the accessors.
 */
#include "Classes/Customers/CustomerListCell.h"

#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

CustomerListCell::CustomerListCell(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    m_lbcustomerName = std::make_shared<ui::Label>(gfx::Rect{15, 10, 250, 35});
    m_lbcustomerName->setFont(gfx::Font::boldSystemFont(20));
    m_lbcustomerName->setTextAlignment(gfx::TextAlignment::Left);
    m_lbcustomerName->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_lbcustomerName);

    m_tagLocal = std::make_shared<ui::Button>(kTagFrame);
    m_tagLocal->setBackgroundImage(SkinManager::skinFromImageName("Icon_Local_68x30.png"), ui::StateNormal);
    m_tagLocal->titleLabel()->setFont(gfx::Font::named("Copperplate", 15));
    // Disabled, yet drawn as the normal tag.
    for (unsigned state : {ui::StateNormal, ui::StateDisabled})
        m_tagLocal->setTitleColor(gfx::Color::white(), state);
    // The tag is a button only for its background image and title; disabled, it takes no taps of
    // its own.
    m_tagLocal->setEnabled(false);
    m_tagLocal->setHidden(true);
    updateLocalTitle();
    contentView()->addSubview(m_tagLocal);
}

// The title is looked up when this runs, so an existing row keeps its old text after a language
// change until this is called again.
void CustomerListCell::updateLocalTitle()
{
    m_tagLocal->setTitle(Language::stringWithName("LOCAL"), ui::StateNormal);
}
