#pragma once

#include "Platform/Media/MediaActivity.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct mpv_handle;
struct mpv_render_context;

namespace media {

class MoviePlayerView;

// Plays one local video file with libmpv into its view: frames come through mpv's software render
// API into the view's image; the view carries our own play/pause, seek slider and times.
//
// Rules:
// - mpv runs on its own threads; its wake-ups are posted to the main loop, where events are read
//   and frames drawn. Main thread only otherwise.
// - The end of the file leaves the last frame and the pause (nothing else changes); a file mpv
//   cannot play shows mpv's error text in the view.
// - A file whose head reads as a playlist, an edit list or a concat list never reaches mpv; it
//   shows the error text at once. mpv opens nothing that a file names and no protocol but files.
// - stop() ends playback and destroys mpv at once; so does the destructor. A stopped player never
//   starts again.
class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
    struct Key { };

public:
    enum class PlaybackState { Stopped, Playing, Paused };

    MoviePlayerController(Key, std::filesystem::path file);
    ~MoviePlayerController();

    static std::shared_ptr<MoviePlayerController> make(std::filesystem::path file);
    // The audio driver mpv uses ("null" in tests and headless runs); empty for mpv's own choice.
    static void setAudioDriver(std::string driver);
    // The number of mpv instances alive in the process.
    static int liveHandles();
    // True when the file's first bytes read as a playlist (M3U, HLS, PLS), an mpv edit list or an
    // ffconcat list.
    static bool isPlaylist(const std::filesystem::path& file);

    std::shared_ptr<MoviePlayerView> view() const { return m_view; }
    const std::filesystem::path& contentURL() const { return m_file; }
    PlaybackState playbackState() const { return m_state; }
    double currentPlaybackTime() const { return m_position; }
    double duration() const { return m_duration; }
    bool isAtEnd() const { return m_atEnd; }
    const std::string& errorText() const { return m_error; }
    int framesShown() const { return m_frames; }

    void play();
    void pause();
    void togglePlayback();
    void seek(double seconds);
    void stop();

private:
    void start();
    void handleEvents();
    void drawFrame();
    void finishLoading();

    std::filesystem::path m_file;
    std::shared_ptr<MoviePlayerView> m_view;
    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    // What mpv's callbacks hold: a way back to us that dies with us.
    std::shared_ptr<std::weak_ptr<MoviePlayerController>> m_callbackTarget;
    PlaybackState m_state = PlaybackState::Stopped;
    double m_position = 0;
    double m_duration = 0;
    bool m_atEnd = false;
    bool m_framePending = false;
    std::string m_error;
    int m_frames = 0;
    std::optional<MediaActivity::Scope> m_loading;
};

}
