/*
 * Builds a group header from a bar image, a title and a button that stores the open flag, and
 * turns taps into delegate calls. Headers that should react to taps come from create, because the
 * constructor sets up neither the delegate nor the recognizer. A finished tap runs toggleOpen,
 * which reports the section number given at construction.
 */
#include "Classes/Customers/SectionHeaderView.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Foundation/TextCase.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TapGestureRecognizer.h"

std::shared_ptr<SectionHeaderView> SectionHeaderView::create(gfx::Rect frame, const std::string& title, int section, bool opened,
                                                             std::weak_ptr<SectionHeaderViewDelegate> delegate)
{
    auto header = std::make_shared<SectionHeaderView>(frame, title, section, opened);
    header->m_delegate = std::move(delegate);
    auto tap = ui::TapGestureRecognizer::make();
    // A strong capture would let the header keep itself alive through its own recognizer and
    // action.
    std::weak_ptr<SectionHeaderView> weak = header;
    tap->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (auto strong = weak.lock(); strong && recognizer.state() == ui::GestureState::Ended)
            strong->toggleOpen();
    });
    header->addGestureRecognizer(tap);
    return header;
}

SectionHeaderView::SectionHeaderView(gfx::Rect frame, const std::string& title, int section, bool opened)
    : View(frame)
    , m_section(section)
{
    setBackgroundColor(gfx::Color::rgb255(207, 207, 207));
    // Starting at -2 with a width of 1026, the bar ends at x = 1024 whatever the frame's width.
    m_sectionbg = std::make_shared<ui::ImageView>(gfx::Rect{-2, 0, 1026, frame.size.height});
    m_sectionbg->setImage(SkinManager::skinFromImageName("titlebar.png"));
    addSubview(m_sectionbg);
    // The title starts where the 35-wide button ends, so a 360-wide frame leaves it 325.
    m_titleLabel = std::make_shared<ui::Label>(gfx::Rect{35, 0, frame.size.width - 35, frame.size.height});
    m_titleLabel->setText(core::upperCased(title));
    m_titleLabel->setFont(gfx::Font::boldSystemFont(24));
    m_titleLabel->setTextColor(gfx::Color::black());
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    addSubview(m_titleLabel);
    m_disclosureButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 35, 35});
    // With its own touches off, the button changes state only through setSelected.
    m_disclosureButton->setUserInteractionEnabled(false);
    m_disclosureButton->setSelected(opened);
    addSubview(m_disclosureButton);
}

bool SectionHeaderView::opened() const
{
    return m_disclosureButton->isSelected();
}

void SectionHeaderView::setOpened(bool opened)
{
    m_disclosureButton->setSelected(opened);
}

void SectionHeaderView::toggleOpen()
{
    // The flag flips before the delegate is called, so opened() already gives the new state inside
    // the callback, and the flip stands even without a delegate.
    bool nowOpen = !opened();
    setOpened(nowOpen);
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (nowOpen)
        delegate->sectionHeaderViewSectionOpened(*this, m_section);
    else
        delegate->sectionHeaderViewSectionClosed(*this, m_section);
}
