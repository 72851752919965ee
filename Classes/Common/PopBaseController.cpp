/*
 * Builds the title bar when the view loads and passes a tap on its button to the delegate.
 * viewDidLoad creates the parts, stacks them on the bar and keeps the title and button for later
 * use; before that these members are null. The title label starts without text and is reached
 * through its accessor.
 */
#include "Classes/Common/PopBaseController.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

void PopBaseController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    background->setImage(SkinManager::skinFromImageName("topbar-bg.png"));

    m_lblTittle = std::make_shared<ui::Label>(gfx::Rect{0, 5, 1024, 30});
    m_lblTittle->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_lblTittle->setBackgroundColor(gfx::Color::clear());
    m_lblTittle->setTextColor(gfx::Color::white());
    m_lblTittle->setTextAlignment(gfx::TextAlignment::Center);

    m_btnClose = std::make_shared<ui::Button>(gfx::Rect{949, 5, 60, 34}, ui::ButtonType::Custom);
    PublicFunction::initializeToButtonHeight34(*m_btnClose);
    m_btnClose->setTitle(Language::stringWithName("CLOSE"), ui::StateNormal);
    // The cast restores this class's type, which the member function close needs as its target.
    auto self = std::static_pointer_cast<PopBaseController>(sharedFromThis());
    m_btnClose->addTarget(self, &PopBaseController::close, ui::TouchUpInside);

    m_titlebar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    // Touches must be enabled on the bar, because the close button lies inside it.
    m_titlebar->setUserInteractionEnabled(true);
    // Added first, so that the title and the button lie in front of it.
    m_titlebar->addSubview(background);
    m_titlebar->addSubview(m_lblTittle);
    m_titlebar->addSubview(m_btnClose);
    view()->addSubview(m_titlebar);
}

void PopBaseController::close()
{
    // The panel does not close itself; without a living delegate the tap has no effect.
    if (auto delegate = m_delegate.lock())
        delegate->dismissPopController(true);
}

void PopBaseController::updateLanguage()
{
    // Before the view has loaded there is no button; viewDidLoad fetches the text itself later.
    if (m_btnClose)
        m_btnClose->setTitle(Language::stringWithName("CLOSE"), ui::StateNormal);
}
