/*
 * Shows one centred grey label whose text and font size are chosen again at each language
 * notification. The constructor makes the first choice itself, so the label is filled before any
 * notification arrives.
 */
#include "Classes/Catalogue/NODescriptionView.h"

#include "Core/Language.h"
#include "Core/LanguageManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"

std::shared_ptr<NODescriptionView> NODescriptionView::create(gfx::Rect frame)
{
    auto view = std::make_shared<NODescriptionView>(frame);
    // Registering needs a shared pointer to the view, which exists only once make_shared has
    // returned, so it cannot move into the constructor.
    view->m_languageToken = LanguageManager::sharedInstance()->registerLanugageNotification(
        std::static_pointer_cast<LanguageManagerDelegate>(view));
    return view;
}

NODescriptionView::NODescriptionView(gfx::Rect frame)
    : ui::View(frame)
    , m_noDescriptionLabel(std::make_shared<ui::Label>(gfx::Rect{0, 50, frame.size.width, 50}))
{
    m_noDescriptionLabel->setBackgroundColor(gfx::Color::clear());
    m_noDescriptionLabel->setTextColor(gfx::Color::gray());
    m_noDescriptionLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_noDescriptionLabel);
    notifiChangelanguage();
}

void NODescriptionView::notifiChangelanguage()
{
    m_noDescriptionLabel->setText(Language::stringWithName("NODESCRIPTION"));
    // Language 2 gets 35 points, any other language 25.
    bool chinese = LanguageManager::sharedInstance()->currentLanguage() == 2;
    m_noDescriptionLabel->setFont(gfx::Font::named("Zapfino", chinese ? 35 : 25));
}
