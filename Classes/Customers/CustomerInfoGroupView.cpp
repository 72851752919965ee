/*
 * Builds a section header and turns taps on its two buttons into delegate calls. Each call carries
 * the section's id together with its type, because the form keeps addresses and contacts in
 * separate lists whose ids may coincide. The header changes no data itself: the form fills it in,
 * and reloads the table after a choice or a deletion.
 */
#include "Classes/Customers/CustomerInfoGroupView.h"

#include "Classes/Common/BundleImage.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

// The button targets need a shared pointer to the header, which does not exist yet inside the
// constructor, so a header made without create would not react to taps.
std::shared_ptr<CustomerInfoGroupView> CustomerInfoGroupView::create(gfx::Rect frame)
{
    auto header = std::make_shared<CustomerInfoGroupView>(frame);
    header->m_btnSelect->addTarget(header, &CustomerInfoGroupView::selectTapped, ui::TouchUpInside);
    header->m_deleteButton->addTarget(header, &CustomerInfoGroupView::deleteTapped, ui::TouchUpInside);
    return header;
}

CustomerInfoGroupView::CustomerInfoGroupView(gfx::Rect frame)
    : View(frame)
{
    m_lblGroupName = std::make_shared<ui::Label>(gfx::Rect{45, 15, 190, 25});
    m_lblGroupName->setFont(gfx::Font::boldSystemFont(18));
    m_lblGroupName->setTextColor(gfx::Color::rgb255(65, 93, 128));
    m_lblGroupName->setBackgroundColor(gfx::Color::clear());
    addSubview(m_lblGroupName);

    m_btnSelect = std::make_shared<ui::Button>(gfx::Rect{205, 7, 40, 40});
    m_btnSelect->setBackgroundColor(gfx::Color::clear());
    m_btnSelect->setImage(BundleImage::named("checkbox-off.png"), ui::StateNormal);
    // A default section's box is disabled and shows the ticked image.
    m_btnSelect->setImage(BundleImage::named("checkbox-on.png"), ui::StateDisabled);
    m_btnSelect->setTitle("select", ui::StateSelected);
    m_btnSelect->setTitle("choose me", ui::StateNormal);
    // The title is drawn clear, so the normal state shows just the box image.
    m_btnSelect->setTitleColor(gfx::Color::clear(), ui::StateNormal);
    addSubview(m_btnSelect);

    m_deleteButton = std::make_shared<ui::Button>(gfx::Rect{405, 7, 40, 40});
    m_deleteButton->setImage(BundleImage::named("file-del.png"), ui::StateNormal);
    m_deleteButton->setBackgroundColor(gfx::Color::clear());
    // Hidden until the form decides that the section may be removed.
    m_deleteButton->setHidden(true);
    addSubview(m_deleteButton);
}

void CustomerInfoGroupView::setIsSelect(bool selected)
{
    m_isSelect = selected;
    m_btnSelect->setEnabled(!selected);
}

bool CustomerInfoGroupView::selectButtonHidden() const
{
    return m_btnSelect->isHidden();
}

void CustomerInfoGroupView::setSelectButtonHidden(bool hidden)
{
    m_btnSelect->setHidden(hidden);
}

// A tap passes on the choice but leaves m_isSelect alone; the form marks the new default in its
// data and sets the flag on the headers it makes next.
void CustomerInfoGroupView::selectTapped()
{
    if (m_isSelect)
        return;
    m_btnSelect->setSelected(true);
    if (auto delegate = m_delegate.lock())
        delegate->groupViewClick(m_indexId, m_type);
}

void CustomerInfoGroupView::deleteTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->deleteSection(m_indexId, m_type);
}
