#include "Classes/Login/WeclomeViewController.h"

#include "Classes/Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Services/KalvoriaApplication.h"
#include "Classes/Services/Language.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"

void WeclomeViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 768});
    background->setImage(gfx::Image::load(core::Locations::bundleFolder() / "bg-welcome.png"));
    view()->addSubview(background);
    auto button = std::make_shared<ui::Button>(gfx::Rect{412, 500, 200, 44}, ui::ButtonType::RoundedRect);
    button->setTitle(Language::stringWithName("LOGINBUT"), ui::StateNormal);
    std::weak_ptr<WeclomeViewController> weak = std::static_pointer_cast<WeclomeViewController>(sharedFromThis());
    button->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto welcome = weak.lock())
            welcome->login();
    });
    view()->addSubview(button);
}

void WeclomeViewController::login()
{
    auto session = LoginMode::sharedInstance();
    session->setClientID("demo");
    session->setAcountID("rep1");
    session->setCompanyName("Kalvoria Demo");
    session->setCompanyLink("www.kalvoria.example");
    session->setLoginType(1);
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    if (auto application = KalvoriaApplication::shared())
        application->showMainController();
}
