/*
 * Shows a single button and passes its tap to a delegate held weakly. The title is set at the end
 * of viewDidLoad, once the button exists, and again whenever updateLanguage is called.
 */
#include "Classes/Shell/LoginPopController.h"

#include "Core/Language.h"

#include "Platform/UI/Layer.h"

LoginPopController::LoginPopController() = default;

void LoginPopController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto self = std::static_pointer_cast<LoginPopController>(sharedFromThis());
    view()->setBackgroundColor(gfx::Color::clear());
    m_gobackButton = std::make_shared<ui::Button>(gfx::Rect{0, 0, 300, 40}, ui::ButtonType::Custom);
    m_gobackButton->setBackgroundColor(gfx::Color::rgb255(64, 95, 131));
    m_gobackButton->layer()->setCornerRadius(8);
    m_gobackButton->setClipsToBounds(true);
    std::weak_ptr<LoginPopController> weak = self;
    m_gobackButton->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto pop = weak.lock())
            pop->goBackLoginView();
    });
    view()->addSubview(m_gobackButton);
    updateLanguage(*this);
}

void LoginPopController::updateLanguage(BaseViewController&)
{
    // The button is created in viewDidLoad, so a call before the view has loaded does nothing; the
    // title is then set by viewDidLoad's own call.
    if (m_gobackButton)
        m_gobackButton->setTitle(Language::stringWithName("GOBACKTOLOGIN"), ui::StateNormal);
}

void LoginPopController::goBackLoginView()
{
    if (auto delegate = m_delegate.lock())
        delegate->goBackLoginView();
}
