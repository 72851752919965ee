/*
 * Builds a header view with a caption, a switch and a button that starts hidden, and passes the
 * events of both controls to a delegate. create() makes the view and then connects the controls;
 * each event runs a private handler that locks the weak delegate and calls it. Without a living
 * delegate the event is dropped.
 */
#include "Classes/Customers/CustomerInfoViewHiddenCell.h"

#include "Classes/Common/PublicFunction.h"
#include "Core/Language.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"

// The targets are connected here and not in the constructor, because addTarget is given the shared
// pointer to the header, which exists only once make_shared has returned.
std::shared_ptr<CustomerInfoViewHiddenCell> CustomerInfoViewHiddenCell::create(gfx::Rect frame)
{
    auto header = std::make_shared<CustomerInfoViewHiddenCell>(frame);
    header->m_switchView->addTarget(header, &CustomerInfoViewHiddenCell::switchChanged, ui::ValueChanged);
    header->m_submitButton->addTarget(header, &CustomerInfoViewHiddenCell::submitTapped, ui::TouchUpInside);
    return header;
}

CustomerInfoViewHiddenCell::CustomerInfoViewHiddenCell(gfx::Rect frame)
    : View(frame)
{
    m_hiddenFromLabel = std::make_shared<ui::Label>(gfx::Rect{45, 15, 80, 35});
    m_hiddenFromLabel->setText(Language::stringWithName("HIDE"));
    m_hiddenFromLabel->setFont(gfx::Font::boldSystemFont(18));
    m_hiddenFromLabel->setTextColor(gfx::Color::rgb255(65, 93, 128));
    m_hiddenFromLabel->setBackgroundColor(gfx::Color::clear());
    addSubview(m_hiddenFromLabel);

    m_switchView = std::make_shared<ui::Switch>(gfx::Rect{150, 19, 80, 35});
    m_switchView->setOnText(Language::stringWithName("SWITCHON"));
    m_switchView->setOffText(Language::stringWithName("SWITCHOFF"));
    addSubview(m_switchView);

    m_submitButton = std::make_shared<ui::Button>(gfx::Rect{543, 50, 70, 30});
    PublicFunction::initializeToButtonHeight30(*m_submitButton);
    m_submitButton->setTitle(Language::stringWithName("SUBMIT"), ui::StateNormal);
    // Stays hidden until code that holds submitButton() shows it; nothing in this class does.
    m_submitButton->setHidden(true);
    addSubview(m_submitButton);
}

void CustomerInfoViewHiddenCell::switchChanged()
{
    if (auto delegate = m_delegate.lock())
        delegate->switchViewAction(m_switchView->isOn());
}

void CustomerInfoViewHiddenCell::submitTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->submitAction(*m_submitButton);
}
