#include "Classes/Sync/SyncViewController.h"

#include "Classes/Services/Language.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"

void SyncViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 300, 1024, 40});
    title->setText(Language::stringWithName("SYNC"));
    title->setFont(gfx::Font::boldSystemFont(24));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTextColor(gfx::Color::darkGray());
    view()->addSubview(title);
    setTitle(Language::stringWithName("SYNC"));
}

