/*
 * Builds the widget screen in two interface languages, counts its widgets and alerts, and renders
 * it to check the colour of the title bar. The wait box belongs to the process, not to the window,
 * so each pass closes it before the next one counts alerts.
 */
#include "Classes/Common/IconButton.h"
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Classes/Common/UIToast.h"
#include "Core/LanguageManager.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Common/WidgetShowcase.h"

#include <gtest/gtest.h>

#include <memory>

TEST(WidgetShowcase, RendersEveryWidgetWithTheGeneratedImages)
{
    for (int language : {1, 2}) {
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        auto window = std::make_shared<ui::Window>();
        ui::TestDriver driver(window);
        buildWidgetShowcase(driver);
        // One button for each of the six entries in the kinds array of ShowcasePanel.
        EXPECT_EQ(driver.findAll<IconButton>().size(), 6u);
        EXPECT_EQ(driver.findAll<PullUpRefreshView>().size(), 1u);
        EXPECT_EQ(driver.findAll<UIToast>().size(), 1u);
        EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
        auto image = driver.render();
        ASSERT_TRUE(image);
        // The skinned title bar is blue even under the wait box's dimming.
        auto bar = driver.pixel({300, 30});
        EXPECT_GT(bar.blue, bar.red + 0.1);
        MessageBox::sharedInstance()->EndBlockWait();
        driver.advance(1);
    }
}
