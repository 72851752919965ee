/*
 * Draws on a signature pad with simulated touches and checks the image it hands to its block.
 * Every test starts with a pad presented over a plain controller. Strokes go in as window touches,
 * Done or Cancel ends the drawing, and the block from SetUp records the outcome in handed. The
 * tests advance the driver after Done before they read handed.
 */
#include "Classes/QuoteOrders/PainterViewController.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "tests/UI/UITestSupport.h"

namespace {

// The count tells a block that ran with a null image from one that did not run; the image alone is
// empty in both cases.
struct Handed {
    int calls = 0;
    std::shared_ptr<gfx::Image> image;
};

// A form stands under the pad, as in the application.
class SignaturePadTest : public UITest {
protected:
    // The language is fixed before the pad is built, and the canvas frame is read after settling,
    // because inCanvas bases its points on that frame.
    void SetUp() override
    {
        UITest::SetUp();
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        under = std::make_shared<ui::ViewController>();
        window->setRootViewController(under);
        pad = std::make_shared<PainterViewController>();
        pad->setBlock([this](const std::shared_ptr<gfx::Image>& image, const std::shared_ptr<void>& second) {
            ++handed.calls;
            handed.image = image;
            EXPECT_FALSE(second);
        });
        under->presentViewController(pad, false);
        driver->settle();
        canvas = pad->canvasView()->frame();
    }
    void TearDown() override
    {
        pad.reset();
        window->setRootViewController(nullptr);
        UITest::TearDown();
    }

    // Window points of a point of the pad, whose view begins below the status bar.
    gfx::Point onPad(double x, double y) const { return pad->view()->convertPointTo({x, y}, nullptr); }
    // The same x and y also index the handed image, which has the canvas's size: a tap at
    // inCanvas(200, 150) shows up at pixel (200, 150).
    gfx::Point inCanvas(double x, double y) const { return onPad(canvas.x() + x, canvas.y() + y); }

    // The finger number lets a test interleave two touches that are down at the same time.
    void touch(int finger, ui::TouchPhase phase, gfx::Point point) { window->sendTouch(finger, phase, point); }

    // Right and bottom edges are excluded, so {95, 94, 212, 12} covers x 95 to 306 and y 94 to
    // 105. The rectangle is not clipped here, so the caller keeps it inside the image.
    static int darkIn(const gfx::Image& image, gfx::Rect rect)
    {
        int count = 0;
        for (int y = int(rect.y()); y < int(rect.maxY()); ++y)
            for (int x = int(rect.x()); x < int(rect.maxX()); ++x)
                count += image.pixel(x, y).alpha > 0.5 ? 1 : 0;
        return count;
    }

    std::shared_ptr<ui::ViewController> under;
    std::shared_ptr<PainterViewController> pad;
    gfx::Rect canvas;
    Handed handed;
};

}

TEST_F(SignaturePadTest, ThePadCoversACanvasOfTheBoxesAspect)
{
    EXPECT_EQ(pad->painterView()->frame().origin, (gfx::Point{0, 0}));
    EXPECT_TRUE(pad->painterView()->frame().contains(canvas));
    EXPECT_NEAR(canvas.width() / canvas.height(), 192.0 / 132.0, 1e-9);
    EXPECT_EQ(pad->naviBar()->titleLabel()->text(), Language::stringWithName("ADDSIGNATURE"));
    EXPECT_EQ(pad->btnCancel()->title(), Language::stringWithName("CANCEL"));
    EXPECT_EQ(pad->btnDone()->title(), Language::stringWithName("DONE"));
    // The pad is already on screen here, so its titles have to change in place. The expected texts
    // are looked up again and are now those of language 2.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(pad->btnDone()->title(), Language::stringWithName("DONE"));
    EXPECT_EQ(pad->naviBar()->titleLabel()->text(), Language::stringWithName("ADDSIGNATURE"));
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(SignaturePadTest, ATapLeavesARoundDotTenPointsAcross)
{
    driver->tap(inCanvas(200, 150));
    pad->doneButtonTapped();
    driver->advance(1);
    ASSERT_EQ(handed.calls, 1);
    ASSERT_TRUE(handed.image);
    EXPECT_EQ(handed.image->size(), canvas.size);
    const auto& image = *handed.image;
    // With radius 5 round (200, 150), x = 204 is inside and x = 206 outside. (204, 154) is about
    // 5.7 away: outside the circle, but inside a square ten points wide.
    EXPECT_GT(image.pixel(200, 150).alpha, 0.9);
    EXPECT_GT(image.pixel(204, 150).alpha, 0.4) << "radius 5";
    EXPECT_LT(image.pixel(206, 150).alpha, 0.1);
    EXPECT_LT(image.pixel(204, 154).alpha, 0.1) << "round, not square";
    EXPECT_GT(image.pixel(200, 146).alpha, 0.4);
    EXPECT_EQ(image.pixel(0, 0).alpha, 0);
}

TEST_F(SignaturePadTest, StrokesOutsideTheCanvasStayOffTheResult)
{
    driver->drag(onPad(20, 300), onPad(50, 600)); // left of the canvas
    driver->drag(inCanvas(100, 100), inCanvas(300, 100));
    auto drawn = pad->painterView()->image();
    ASSERT_TRUE(drawn);
    // The pad's own image uses pad coordinates, without the canvas offset. The line from (20, 300)
    // to (50, 600) passes x = 35 at y = 450, so pixel 30 is at its left edge.
    EXPECT_GT(drawn->pixel(30, 450).alpha, 0.9) << "the pad keeps the outside stroke";
    pad->doneButtonTapped();
    driver->advance(1);
    ASSERT_TRUE(handed.image);
    EXPECT_GT(handed.image->pixel(200, 100).alpha, 0.9);
    int all = darkIn(*handed.image, {{0, 0}, canvas.size});
    // The inner stroke with its round ends spans about x 95 to 305 and y 95 to 105, which this
    // rectangle encloses. Equal counts therefore mean that no dark pixel lies elsewhere.
    int stroke = darkIn(*handed.image, {95, 94, 212, 12});
    EXPECT_EQ(all, stroke) << "nothing of the outside stroke in the result";
}

TEST_F(SignaturePadTest, DoneWithoutAStrokeHandsNothingAndCancelCallsNobody)
{
    // Done on an empty pad still calls the block once, with a null image, and closes the pad.
    pad->doneButtonTapped();
    driver->advance(1);
    EXPECT_EQ(handed.calls, 1);
    EXPECT_FALSE(handed.image);
    EXPECT_FALSE(under->presentedViewController());

    auto second = std::make_shared<PainterViewController>();
    int calls = 0;
    second->setBlock([&calls](const std::shared_ptr<gfx::Image>&, const std::shared_ptr<void>&) { ++calls; });
    under->presentViewController(second, false);
    driver->settle();
    // Something is drawn first, so that a silent block shows Cancel dropping a real stroke.
    driver->drag(inCanvas(100, 100), inCanvas(300, 200));
    second->cancelButtonTapped();
    driver->advance(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(under->presentedViewController());
}

TEST_F(SignaturePadTest, SeveralFingersShareOneStroke)
{
    // The order matters: finger 2 lands before finger 1 moves, so the shared last point is (400,
    // 400). The next move draws from there to (150, 100), through (275, 250), and the one after it
    // from (150, 100) to (400, 450), through (275, 275).
    touch(1, ui::TouchPhase::Began, inCanvas(100, 100));
    touch(2, ui::TouchPhase::Began, inCanvas(400, 400));
    touch(1, ui::TouchPhase::Moved, inCanvas(150, 100));
    touch(2, ui::TouchPhase::Moved, inCanvas(400, 450));
    touch(1, ui::TouchPhase::Ended, inCanvas(150, 100));
    touch(2, ui::TouchPhase::Ended, inCanvas(400, 450));
    driver->settle();
    pad->doneButtonTapped();
    driver->advance(1);
    ASSERT_TRUE(handed.image);
    // One shared last point: each move draws on from wherever the touch before it left off, so the
    // strokes join the fingers' points and neither finger's own path is drawn.
    EXPECT_GT(handed.image->pixel(275, 250).alpha, 0.9) << "from finger 2's start to finger 1's move";
    EXPECT_GT(handed.image->pixel(275, 275).alpha, 0.9) << "from there to finger 2's move";
    // This point is about 14 from the nearest joining stroke, and (125, 100) below is 25 away.
    // Both are beyond the radius of 5, so their alpha is exactly zero.
    EXPECT_EQ(handed.image->pixel(400, 425).alpha, 0) << "finger 2's own path";
    EXPECT_EQ(handed.image->pixel(125, 100).alpha, 0) << "finger 1's own path";
}
