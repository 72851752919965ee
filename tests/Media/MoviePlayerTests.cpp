#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/MoviePlayerController.h"
#include "Platform/Media/MoviePlayerView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "tests/Media/MediaFixtures.h"
#include "tests/UI/UITestSupport.h"
#include "tests/support/DesktopServices.h"

#include <fstream>

using namespace media;
namespace fs = std::filesystem;

namespace {

class MoviePlayerTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        MoviePlayerController::setAudioDriver("null");
    }
    // mpv plays in real time on its own threads: the main loop runs until the condition holds.
    bool runUntil(const std::function<bool()>& done, double limit = 30)
    {
        return testing_support::waitUntil([&] {
            core::RunLoop::main().runOnePass(0.01);
            return done();
        }, limit);
    }
    testing_support::TempFolder folder;
};

}

TEST_F(MoviePlayerTest, FramesReachTheViewAndThePositionMovesOnUntilTheEnd)
{
    fs::path clip = folder.path() / "tour.y4m";
    media_testing::writeY4m(clip, 30);
    auto player = MoviePlayerController::make(clip);
    player->view()->setFrame({100, 170, 824, 470});
    root->addSubview(player->view());
    EXPECT_EQ(MoviePlayerController::liveHandles(), 1);
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > 0; })) << player->errorText();
    auto frame = player->view()->currentFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixel(frame->pixelWidth() / 2, 2).alpha, 1);
    ASSERT_TRUE(runUntil([&] { return player->currentPlaybackTime() > 0.2; })) << "the position moves on";
    EXPECT_NEAR(player->duration(), 1.2, 0.1);
    EXPECT_EQ(player->view()->totalLabel()->text(), "0:01");
    ASSERT_TRUE(runUntil([&] { return player->isAtEnd(); }));
    int frames = player->framesShown();
    EXPECT_TRUE(player->view()->currentFrame()) << "the end leaves the last frame";
    EXPECT_NE(player->playbackState(), MoviePlayerController::PlaybackState::Stopped);
    player->stop();
    EXPECT_EQ(MoviePlayerController::liveHandles(), 0);
    EXPECT_GE(player->framesShown(), frames);
}

TEST_F(MoviePlayerTest, PauseAndPlayFromTheControlBar)
{
    fs::path clip = folder.path() / "tour.y4m";
    media_testing::writeY4m(clip, 60);
    auto player = MoviePlayerController::make(clip);
    player->view()->setFrame({0, 0, 400, 300});
    root->addSubview(player->view());
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > 0; }));
    driver->tap(player->view()->playButton());
    ASSERT_TRUE(runUntil([&] { return player->playbackState() == MoviePlayerController::PlaybackState::Paused; }));
    driver->advance(1);
    driver->tap(player->view()->playButton());
    ASSERT_TRUE(runUntil([&] { return player->playbackState() == MoviePlayerController::PlaybackState::Playing; }))
        << int(player->playbackState()) << " at end " << player->isAtEnd();
    player.reset();
    EXPECT_EQ(MoviePlayerController::liveHandles(), 0) << "a player that goes away takes mpv with it";
}

TEST_F(MoviePlayerTest, ADamagedFileShowsThePlayersErrorText)
{
    fs::path clip = folder.path() / "broken.mp4";
    std::ofstream(clip, std::ios::binary) << std::string("\0\0\0\x18" "ftypmp42", 12) << std::string(5000, '\x7f');
    auto player = MoviePlayerController::make(clip);
    player->view()->setFrame({0, 0, 400, 300});
    root->addSubview(player->view());
    ASSERT_TRUE(runUntil([&] { return !player->errorText().empty(); }));
    EXPECT_FALSE(player->view()->errorLabel()->isHidden());
    EXPECT_EQ(player->framesShown(), 0);
    player->stop();
    EXPECT_EQ(MoviePlayerController::liveHandles(), 0);
}
