/*
 * Puts the shared widgets on one screen, with a toast and a wait box over it, and stops the time
 * while both are up. buildWidgetShowcase makes ShowcasePanel the root controller; the panel adds
 * its views in viewDidLoad, and the toast and the wait box follow once the window has settled.
 * Texts are fetched in the current language as the widgets are built, so the language has to be
 * set before the call.
 */
#include "tests/Common/WidgetShowcase.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PopBaseController.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

namespace {

// Places its views by fixed coordinates on a 1024 by 768 screen, so a widget that is moved or
// resized has to be checked against its neighbours by hand.
class ShowcasePanel : public PopBaseController {
public:
    void viewDidLoad() override
    {
        auto root = view();
        // Starts below the 44 points of the title bar and reaches the bottom: 44 + 724 = 768.
        auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 1024, 724});
        background->setImage(SkinManager::skinFromImageName("bg-home.png"));
        root->addSubview(background);
        // Runs after the background is added, so that what the base class adds lies above it, and
        // before lblTittle() is used.
        PopBaseController::viewDidLoad();
        lblTittle()->setText(Language::stringWithName("RELATEDMATERIALS"));

        const int kinds[] = {1, 2, 3, 4, 5, 0};
        for (int i = 0; i < 6; ++i) {
            // A step of 160 leaves 10 points between the buttons. The last one runs from 840 to
            // 990, inside the width of 1024.
            auto button = std::make_shared<IconButton>(gfx::Rect{40 + 160.0 * i, 80, 150, 34});
            button->setBackgroundImage(PublicFunction::resizeImage(SkinManager::skinFromImageName("Button-default_H34.png"),
                                                                   {0, 5, 0, 5}), ui::StateNormal);
            // Kind 0 leaves the title alone, so this button needs one of its own; the other kinds
            // set theirs in setIconType.
            if (kinds[i] == 0)
                button->setTitle(Language::stringWithName("DOWN"), ui::StateNormal);
            button->setIconType(kinds[i]);
            root->addSubview(button);
        }

        auto price = std::make_shared<ui::Label>(gfx::Rect{40, 140, 200, 30});
        price->setText(PublicFunction::flagWithCurrency("USD") + PublicFunction::doubleFormate(1234.5));
        price->setFont(gfx::Font::boldSystemFont(18));
        price->setBackgroundColor(gfx::Color::clear());
        root->addSubview(price);
        auto struck = std::make_shared<ui::Label>(gfx::Rect{200, 140, 200, 30});
        struck->setText(PublicFunction::flagWithCurrency("USD") + PublicFunction::doubleFormate(1499));
        struck->setTextColor(gfx::Color::rgb255(120, 120, 120));
        struck->setBackgroundColor(gfx::Color::clear());
        root->addSubview(struck);
        PublicFunction::addDeletionLineToLabel(*struck);

        auto back = std::make_shared<ui::Button>(gfx::Rect{420, 138, 90, 34});
        PublicFunction::initializeToBackButtonHeight34(*back);
        back->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
        root->addSubview(back);
        auto forward = std::make_shared<ui::Button>(gfx::Rect{520, 138, 120, 34});
        PublicFunction::initializeToForwardButtonHeight34(*forward);
        forward->setTitle(Language::stringWithName("NEWORDER"), ui::StateNormal);
        root->addSubview(forward);
        auto plain = std::make_shared<ui::Button>(gfx::Rect{650, 140, 90, 30});
        PublicFunction::initializeToButtonHeight30(*plain);
        plain->setTitle(Language::stringWithName("SUBMITALL"), ui::StateNormal);
        root->addSubview(plain);

        auto grid = std::make_shared<ui::ScrollView>(gfx::Rect{0, 200, 1024, 380});
        grid->setBackgroundColor(gfx::Color::rgb255(245, 247, 250));
        // The content is as large as the view itself, so the strip has nothing to scroll and shows
        // whole.
        grid->setContentSize({1024, 380});
        for (int i = 0; i < 4; ++i) {
            // 226 points of tile in a step of 250 leave gaps of 24, the same as the left margin.
            // The last tile ends at 24 + 750 + 226 = 1000, which leaves 24 on the right as well.
            auto tile = std::make_shared<ui::View>(gfx::Rect{24 + 250.0 * i, 20, 226, 250});
            tile->setBackgroundColor(gfx::Color::white());
            // The second argument is 1 for the first tile, then 5, 6 and 7, so the tiles ask for
            // four different values under one file name.
            PublicFunction::ImageViewSetImg(tile, PublicFunction::getLocalImage("missing.png", i == 0 ? 1 : 4 + i));
            grid->addSubview(tile);
        }
        // The tiles end at 20 + 250 = 270. The footer runs from 290 to 370 and so fits into the
        // 380 points of content.
        auto footer = std::make_shared<PullUpRefreshView>(gfx::Rect{0, 290, 1024, 80});
        grid->addSubview(footer);
        root->addSubview(grid);

        auto link = std::make_shared<LinkLabel>(gfx::Rect{50, 600, 285, 40});
        link->setText(Language::stringWithName("COMPANYSTATION"));
        link->setTextColor(gfx::Color::rgb255(53, 107, 168));
        link->setTag(1000);
        root->addSubview(link);
        auto date = std::make_shared<ui::Label>(gfx::Rect{700, 600, 300, 40});
        // formatDate returns an optional; if it gives no value, the label stays empty.
        date->setText(PublicFunction::formatDate(std::string("2013-04-05 06:07:08")).value_or(""));
        date->setTextAlignment(gfx::TextAlignment::Right);
        date->setBackgroundColor(gfx::Color::clear());
        root->addSubview(date);
    }
};

}

void buildWidgetShowcase(ui::TestDriver& driver)
{
    auto& window = driver.window();
    auto panel = std::make_shared<ShowcasePanel>();
    window.setRootViewController(panel);
    window.makeKeyAndVisible();
    // Settling comes before the toast is shown, so it uses up none of the toast's limited time.
    driver.settle();

    // This pointer ends with the function, but the toast is held while it is on screen and removes
    // itself when its time is up.
    auto toast = std::make_shared<UIToast>();
    toast->show(Language::stringWithName("ADDTOORDERSUCCESS"));
    // A text of two lines, as the login shows while it goes on to the configuration.
    MessageBox::sharedInstance()->BeginBlockWait(
        Language::stringWithName("LOGINSUCCESSANDBOUND") + " " + Language::stringWithName("SYNUSERCONFIG"), 300);
    // Into the toast's hold, with the wait box shown.
    driver.advance(0.5);
}
