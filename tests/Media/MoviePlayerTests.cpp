/*
 * Plays short generated clips through MoviePlayerController and checks what reaches the view:
 * frames, position, play state and error text. A typical test makes a player for a file in a
 * temporary folder, adds its view under the root view and runs the main loop until the expected
 * state appears. The count of live handles is shared by the whole process and must be back at zero
 * once a player is stopped or goes away. The last tests feed in playlists and count connections to
 * a local listener, so that opening a named address would show.
 */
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
        // mpv's null audio driver lets the clips play on machines without a sound device.
        MoviePlayerController::setAudioDriver("null");
    }
    // mpv plays in real time on its own threads: the main loop runs until the condition holds.
    bool runUntil(const std::function<bool()>& done, double limit = 30)
    {
        // Every poll first gives the main loop one pass of 0.01 seconds and only then asks the
        // condition, so state delivered through the loop can change between two checks.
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
    // 30 frames at 25 a second last 1.2 seconds, hence the duration near 1.2 and the label "0:01"
    // below.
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
    // Taken before stop() and compared after it: stopping must not set the counter back.
    int frames = player->framesShown();
    EXPECT_TRUE(player->view()->currentFrame()) << "the end leaves the last frame";
    // Reaching the end is not the same as being stopped; the handle is given up by the stop() that
    // follows.
    EXPECT_NE(player->playbackState(), MoviePlayerController::PlaybackState::Stopped);
    player->stop();
    EXPECT_EQ(MoviePlayerController::liveHandles(), 0);
    EXPECT_GE(player->framesShown(), frames);
}

TEST_F(MoviePlayerTest, PauseAndPlayFromTheControlBar)
{
    fs::path clip = folder.path() / "tour.y4m";
    // 60 frames last 2.4 seconds, which leaves time to pause before the clip ends.
    media_testing::writeY4m(clip, 60);
    auto player = MoviePlayerController::make(clip);
    player->view()->setFrame({0, 0, 400, 300});
    root->addSubview(player->view());
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > 0; }));
    driver->tap(player->view()->playButton());
    // The tap only asks for the pause; the state follows later, so it is awaited rather than
    // checked at once.
    ASSERT_TRUE(runUntil([&] { return player->playbackState() == MoviePlayerController::PlaybackState::Paused; }));
    driver->advance(1);
    driver->tap(player->view()->playButton());
    ASSERT_TRUE(runUntil([&] { return player->playbackState() == MoviePlayerController::PlaybackState::Playing; }))
        << int(player->playbackState()) << " at end " << player->isAtEnd();
    // The view is still under the root here, so this also shows that a view left behind does not
    // keep the handle alive.
    player.reset();
    EXPECT_EQ(MoviePlayerController::liveHandles(), 0) << "a player that goes away takes mpv with it";
}

TEST_F(MoviePlayerTest, ADamagedFileShowsThePlayersErrorText)
{
    fs::path clip = folder.path() / "broken.mp4";
    // The length 12 is given because the text starts with zero bytes, at which a plain C string
    // would end. The literal is split after \x18, as the "f" that follows would otherwise be read
    // as part of the hex number.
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

// Library videos come from the client's server: a "video" that is really a list of other files and
// addresses opens none of them.
TEST_F(MoviePlayerTest, APlaylistPlaysNothingItNames)
{
    media_testing::ConnectionCounter listener;
    // Without a real port the count of zero connections at the end would prove nothing.
    ASSERT_GT(listener.port(), 0);
    fs::path marker = folder.path() / "marker.y4m";
    media_testing::writeY4m(marker, 10);
    std::string remote = listener.url("/clip.mp4");
    // All the lists are named .mp4, so they must be told by their content. The second one also has
    // a byte order mark, a space and a lower-case header before its entries.
    const std::pair<const char*, std::string> lists[] = {
        {"m3u.mp4", "#EXTM3U\n#EXTINF:1,remote\n" + remote + "\n#EXTINF:1,local\n" + marker.string() + "\n"},
        {"hls.mp4", "\xEF\xBB\xBF #extm3u\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + remote + "\n#EXT-X-ENDLIST\n"},
        {"pls.mp4", "[Playlist]\nFile1=" + remote + "\nFile2=" + marker.string() + "\nNumberOfEntries=2\n"},
        {"edl.mp4", "# mpv EDL v0\n" + marker.string() + ",0,1\n"},
        {"concat.mp4", "ffconcat version 1.0\nfile '" + marker.string() + "'\n"},
    };
    for (const auto& [name, text] : lists) {
        SCOPED_TRACE(name);
        fs::path file = folder.path() / name;
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_TRUE(MoviePlayerController::isPlaylist(file));
        auto player = MoviePlayerController::make(file);
        player->view()->setFrame({0, 0, 400, 300});
        root->addSubview(player->view());
        // Checked without running the main loop: make() has already refused the list and set the
        // error text.
        EXPECT_EQ(MoviePlayerController::liveHandles(), 0) << "the list never reaches the player";
        EXPECT_NE(player->errorText().find("playlist"), std::string::npos) << player->errorText();
        EXPECT_FALSE(player->view()->errorLabel()->isHidden());
        EXPECT_EQ(player->view()->errorLabel()->text(), player->errorText());
        EXPECT_EQ(player->framesShown(), 0);
        player->view()->removeFromSuperview();
    }
    EXPECT_EQ(listener.connections(), 0);
    // An ordinary clip must not be taken for a list.
    EXPECT_FALSE(MoviePlayerController::isPlaylist(marker));
}

// A list that mpv recognises by its name alone still opens nothing that it names.
TEST_F(MoviePlayerTest, AListWithoutItsHeaderReachesNoAddressAndNoOtherFile)
{
    media_testing::ConnectionCounter listener;
    ASSERT_GT(listener.port(), 0);
    fs::path marker = folder.path() / "marker.y4m";
    media_testing::writeY4m(marker, 10);
    fs::path file = folder.path() / "tour.m3u";
    std::ofstream(file, std::ios::binary) << listener.url("/clip.mp4") << "\n" << marker.string() << "\n";
    ASSERT_FALSE(MoviePlayerController::isPlaylist(file));
    auto player = MoviePlayerController::make(file);
    player->view()->setFrame({0, 0, 400, 300});
    root->addSubview(player->view());
    // Either result ends the wait, so a frame that was played fails the next check at once instead
    // of using up the time limit.
    ASSERT_TRUE(runUntil([&] { return !player->errorText().empty() || player->framesShown() > 0; }));
    EXPECT_EQ(player->framesShown(), 0) << "the named file was not played";
    EXPECT_EQ(listener.connections(), 0);
    player->stop();
}
