/*
 * Builds three stacked buttons sharing one action, which works out the pressed one by address and
 * calls the matching delegate method.
 */
#include "Classes/Library/SharePopViewController.h"

#include "Classes/Common/PublicFunction.h"
#include "Core/Language.h"

#include "Platform/UI/Button.h"

void SharePopViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setFrame({0, 0, 200, 116});
    view()->setBackgroundColor(gfx::Color::rgb255(29, 32, 40));
    auto self = std::static_pointer_cast<SharePopViewController>(sharedFromThis());
    double y = 0;
    // Each button is 34 high with a gap of 7, so the tops fall at 0, 41 and 82 and the last ends
    // at 116, the height of the view.
    for (auto* button : {&m_emailButton, &m_printButton, &m_thirdButton}) {
        *button = std::make_shared<ui::Button>(gfx::Rect{0, y, 200, 34});
        PublicFunction::initializeToButtonHeight34(**button);
        (*button)->addTarget(self, &SharePopViewController::buttonAction, ui::TouchUpInside);
        view()->addSubview(*button);
        y += 41;
    }
    updateLanguage(*this);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void SharePopViewController::updateLanguage(BaseViewController&)
{
    // All three buttons are made together, so testing one tells whether the view has been built.
    if (!m_emailButton)
        return;
    m_emailButton->setTitle(Language::stringWithName("EMAIL"), ui::StateNormal);
    m_printButton->setTitle(Language::stringWithName("PRINT"), ui::StateNormal);
    m_thirdButton->setTitle(Language::stringWithName("OPENINOTHERAPP"), ui::StateNormal);
}

void SharePopViewController::buttonAction(ui::Control& sender)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // A sender that is neither of the first two counts as the third button.
    if (&sender == m_emailButton.get())
        delegate->emailAction();
    else if (&sender == m_printButton.get())
        delegate->printAction();
    else
        delegate->thirdAction();
}
