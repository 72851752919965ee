/*
 * Plays real clips in the video viewer and checks that leaving it frees what it used. The viewer's
 * view is laid over the root's view instead of being pushed, and back is reported through a
 * notification. Frames arrive in real time, so the tests that need a picture pump the main run
 * loop until the player has shown one. The last test uses the sample server's own documents to
 * check that they can be played and converted.
 */
#include "tests/Library/ViewerFixture.h"

#include "Classes/Library/VideoViewController.h"
#include "Core/Language.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/MoviePlayerController.h"
#include "Platform/Media/MoviePlayerView.h"
#include "Platform/Media/MovieSeekSlider.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PresentationConverter.h"
#include "tools/sample-server/SampleData.h"

#include <fstream>
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

namespace fs = std::filesystem;

namespace {

class VideoViewerTest : public ViewerTest {
protected:
    // The null audio driver lets clips play on a machine without a sound device. It is chosen
    // before a test makes a player.
    void SetUp() override
    {
        ViewerTest::SetUp();
        media::MoviePlayerController::setAudioDriver("null");
    }
    // A viewer of a short clip laid over the root's view, as the library grid lays it.
    std::shared_ptr<VideoViewController> openClip()
    {
        // The title and the path are independent: the file is a generated y4m clip, while the
        // viewer is told to call it "tour.mp4".
        fs::path clip = folder.path() / "tour.y4m";
        media_testing::writeY4m(clip, 50);
        auto viewer = std::make_shared<VideoViewController>();
        viewer->createWithFilename("tour.mp4", clip);
        navigation->view()->addSubview(viewer->view());
        return viewer;
    }
};

}

TEST_F(VideoViewerTest, BackStopsThePlayerAndPostsOneStopViewVideo)
{
    auto viewer = openClip();
    int stops = 0;
    auto token = std::make_shared<int>(0);
    // The handler writes to a local counter through a reference. Counting, instead of setting a
    // flag, is what shows that back posts the notification once and not twice.
    core::NotificationCenter::defaultCenter().addObserver(token, VideoViewController::kStopViewVideo,
                                                          [&stops](const core::Notification&) { ++stops; });
    EXPECT_EQ(viewer->lbtitle()->text(), "tour.mp4");
    EXPECT_EQ(viewer->btnback()->currentTitle(), Language::stringWithName("VIDEOS"));
    ASSERT_TRUE(viewer->moviePlayer());
    EXPECT_EQ(viewer->moviePlayer()->view()->frame(), (gfx::Rect{100, 170, 824, 470}));
    // Back is pressed only after a frame has been shown, so the test stops a player that is really
    // running and not one still starting up.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        core::RunLoop::main().runOnePass(0.01);
        return viewer->moviePlayer()->framesShown() > 0;
    }, 30));
    // The expected title is looked up after the switch, so the button passes only if it follows
    // the new language while on screen. The language is set back because the manager is shared by
    // the whole process.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(viewer->btnback()->currentTitle(), Language::stringWithName("VIDEOS"));
    LanguageManager::sharedInstance()->setCurrentLanguage(1);

    driver->tap(viewer->btnback());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(viewer->moviePlayer());
    EXPECT_EQ(media::MoviePlayerController::liveHandles(), 0) << "no mpv handle is left";
}

// Back pressed by one finger while another still holds the seek slider: the viewer lets go of
// that finger too, so that nothing it showed keeps tracking a touch once it is gone.
TEST_F(VideoViewerTest, LeavingLetsGoOfTheTouchesItsViewsHold)
{
    auto viewer = openClip();
    driver->settle();
    // Kept in a local because moviePlayer() is null once back has been pressed, and the slider
    // could not be reached through the viewer any more.
    auto slider = viewer->moviePlayer()->view()->slider();
    gfx::Point onSlider = driver->centerOf(*slider);
    // The ids 7 and 8 make these two separate fingers. Finger 7 stays down on the slider while
    // finger 8 presses and releases back.
    window->sendTouch(7, ui::TouchPhase::Began, onSlider);
    ASSERT_TRUE(slider->isTracking());
    gfx::Point back = driver->centerOf(*viewer->btnback());
    window->sendTouch(8, ui::TouchPhase::Began, back);
    window->sendTouch(8, ui::TouchPhase::Ended, back);
    EXPECT_FALSE(viewer->moviePlayer());
    EXPECT_FALSE(slider->isTracking()) << "the slider is not left holding the finger";
    EXPECT_FALSE(slider->isHighlighted());
    int changes = 0;
    // Added only after the viewer has gone, so changes made by the first touch do not count. The
    // finger then moves 100 points along the slider, which would change the value if it were still
    // tracked.
    slider->addAction(ui::ValueChanged, [&changes](ui::Control&) { ++changes; });
    window->sendTouch(7, ui::TouchPhase::Moved, {onSlider.x + 100, onSlider.y});
    window->sendTouch(7, ui::TouchPhase::Ended, {onSlider.x + 100, onSlider.y});
    EXPECT_EQ(changes, 0);
}

// The stand-in server's library documents are real: its video plays and its presentation converts.
TEST_F(VideoViewerTest, TheStandInServersVideoAndPresentationOpen)
{
    sample::SampleData data;
    fs::path clip = folder.path() / "tour.mp4";
    fs::path deck = folder.path() / "season.pptx";
    // The keys must match the sample data exactly, odd spelling included, because at() throws for
    // a key that is not there. Each temporary stream closes at the end of its statement, so the
    // files are complete before they are opened.
    std::ofstream(clip, std::ios::binary) << data.files().at("library/vedio/tour.mp4");
    std::ofstream(deck, std::ios::binary) << data.files().at("library/keynote/season slides.pptx");
    auto player = media::MoviePlayerController::make(clip);
    player->view()->setFrame({0, 0, 400, 300});
    navigation->view()->addSubview(player->view());
    EXPECT_TRUE(testing_support::waitUntil([&] {
        core::RunLoop::main().runOnePass(0.01);
        return player->framesShown() > 0;
    }, 30)) << player->errorText();
    player->stop();
    // Gives its result straight back, so no queue has to be drained. The error text is printed if
    // no PDF came out.
    auto converted = media::PresentationConverter::convertNow(deck);
    ASSERT_FALSE(converted.pdf.empty()) << converted.error;
    EXPECT_EQ(media::PDFDocumentAccess::open(converted.pdf)->pageCount(), 3);
}
