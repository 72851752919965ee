/*
 * Plays one video file through libmpv, rendering frames in software into cairo images that the
 * view shows. make() builds the player and calls start(), which wires the controls, creates the
 * mpv handle and render context, and queues the file. mpv's callbacks only post to the main run
 * loop, where handleEvents() copies reported properties into the player's fields and drawFrame()
 * renders. play(), pause() and seek() send asynchronous requests, so position and pause state
 * follow when mpv reports back. stop() releases mpv and also runs from the destructor.
 */
#include "Platform/Media/MoviePlayerController.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/MoviePlayerView.h"
#include "Platform/Media/MovieSeekSlider.h"
#include "Platform/UI/Button.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <cairo.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <fstream>
#include <string_view>
#include <mutex>

namespace media {

namespace {

// Guards g_audioDriver, which start() copies out under the lock so that no mpv call is made while
// holding it.
std::mutex g_audioMutex;
std::string g_audioDriver;
// Raised when mpv_create() succeeds and lowered when stop() destroys the handle, so a player whose
// later setup failed still counts until it is stopped.
std::atomic<int> g_liveHandles{0};

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter: std::tolower() is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    }
    return true;
}

}

// Judges by content, not by file extension. A file that cannot be opened reads 0 bytes and gives
// false, which leaves the error to mpv's own loading.
bool MoviePlayerController::isPlaylist(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char buffer[512];
    in.read(buffer, sizeof buffer);
    // A file shorter than the buffer ends the read early; gcount() limits the view to the bytes
    // really read.
    std::string_view head(buffer, size_t(in.gcount()));
    // A UTF-8 byte order mark, then white space, may precede the marker: the mark followed by a
    // newline and "#extm3u" still counts as a playlist.
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    while (!head.empty() && std::isspace(static_cast<unsigned char>(head.front())))
        head.remove_prefix(1);
    for (std::string_view marker : {"#EXTM3U", "[playlist]", "# mpv EDL", "mpv EDL", "ffconcat version"}) {
        if (startsWithNoCase(head, marker))
            return true;
    }
    return false;
}

MoviePlayerController::MoviePlayerController(Key, std::filesystem::path file) : m_file(std::move(file))
{
    m_view = std::make_shared<MoviePlayerView>(gfx::Rect{});
}

// By now weak pointers to the player have expired, so callbacks already posted to the run loop
// find no player and do nothing.
MoviePlayerController::~MoviePlayerController()
{
    stop();
}

// start() is a separate step because weak_from_this() gives an empty pointer until a shared_ptr
// owns the player, which is not yet so in the constructor.
std::shared_ptr<MoviePlayerController> MoviePlayerController::make(std::filesystem::path file)
{
    auto player = std::make_shared<MoviePlayerController>(Key{}, std::move(file));
    player->start();
    return player;
}

// Takes effect for players started afterwards, since start() reads the name once. An empty name
// leaves the choice of audio output to mpv.
void MoviePlayerController::setAudioDriver(std::string driver)
{
    std::lock_guard lock(g_audioMutex);
    g_audioDriver = std::move(driver);
}

int MoviePlayerController::liveHandles()
{
    return g_liveHandles.load();
}

void MoviePlayerController::start()
{
    // The player owns the view, and the view's controls own these actions; a strong capture would
    // make a cycle and the destructor would never run.
    std::weak_ptr<MoviePlayerController> weak = weak_from_this();
    m_view->playButton()->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto player = weak.lock())
            player->togglePlayback();
    });
    m_view->slider()->addAction(ui::ValueChanged, [weak](ui::Control& sender) {
        auto player = weak.lock();
        auto* slider = dynamic_cast<MovieSeekSlider*>(&sender);
        // The slider's value is used as a fraction of the duration: 0.25 of a 120 second video
        // seeks to 30. Until a duration is reported there is nothing to scale by, so moves are
        // ignored.
        if (player && slider && player->m_duration > 0)
            player->seek(slider->value() * player->m_duration);
    });

    // A playlist, an edit list or a concat list names other files and addresses; a library video is
    // one file and plays only itself.
    if (isPlaylist(m_file)) {
        m_error = "The video cannot be played: the file is a playlist, not a video.";
        core::Log::printf("MoviePlayer: %s is a playlist; it is not played", m_file.filename().c_str());
        m_view->showError(m_error);
        m_state = PlaybackState::Stopped;
        return;
    }
    m_mpv = mpv_create();
    if (!m_mpv) {
        m_error = "The video player could not start.";
        m_view->showError(m_error);
        return;
    }
    ++g_liveHandles;
    std::string audio;
    {
        std::lock_guard lock(g_audioMutex);
        audio = g_audioDriver;
    }
    const std::pair<const char*, const char*> options[] = {
        {"vo", "libmpv"},     {"terminal", "no"},   {"config", "no"},       {"input-default-bindings", "no"},
        {"osc", "no"},        {"keep-open", "yes"}, {"hwdec", "no"},        {"ytdl", "no"},
        {"load-scripts", "no"}, {"idle", "yes"},    {"audio-display", "no"},
        // Nothing the file names is opened: no references (playlists, ordered chapters) and no
        // protocol but local files inside the demuxer.
        {"access-references", "no"}, {"demuxer-lavf-o", "protocol_whitelist=file"},
    };
    // Options go in before mpv_initialize(), because some of them, such as "config", have no
    // effect on a handle already initialized.
    for (const auto& [name, value] : options)
        mpv_set_option_string(m_mpv, name, value);
    if (!audio.empty())
        mpv_set_option_string(m_mpv, "ao", audio.c_str());
    // On this failure and the next the handle stays in m_mpv; stop() destroys it and lowers the
    // live count.
    if (mpv_initialize(m_mpv) < 0) {
        m_error = "The video player could not start.";
        m_view->showError(m_error);
        return;
    }
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_create(&m_render, m_mpv, params) < 0) {
        m_render = nullptr;
        m_error = "The video player could not start.";
        m_view->showError(m_error);
        return;
    }
    // mpv keeps a raw pointer to this heap-held weak pointer, so it must outlive both callbacks;
    // stop() releases it last.
    m_callbackTarget = std::make_shared<std::weak_ptr<MoviePlayerController>>(weak);
    // mpv may call this on its own threads and forbids calls into its client API from here, so the
    // callback just copies the weak pointer and posts. The player is locked only on the main loop.
    mpv_set_wakeup_callback(m_mpv, [](void* data) {
        std::weak_ptr<MoviePlayerController> target = *static_cast<std::weak_ptr<MoviePlayerController>*>(data);
        core::RunLoop::main().post([target] {
            if (auto player = target.lock())
                player->handleEvents();
        });
    }, m_callbackTarget.get());
    mpv_render_context_set_update_callback(m_render, [](void* data) {
        std::weak_ptr<MoviePlayerController> target = *static_cast<std::weak_ptr<MoviePlayerController>*>(data);
        core::RunLoop::main().post([target] {
            if (auto player = target.lock())
                player->drawFrame();
        });
    }, m_callbackTarget.get());
    // The numbers are reply ids; handleEvents() tells the properties apart by name, so a name
    // changed here must be changed there too.
    mpv_observe_property(m_mpv, 1, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, 2, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(m_mpv, 3, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 4, "eof-reached", MPV_FORMAT_FLAG);

    // Set before the load is queued and cleared by finishLoading(): at the first frame drawn, at a
    // load error, or in stop().
    m_loading.emplace();
    std::string path = m_file.string();
    const char* command[] = {"loadfile", path.c_str(), nullptr};
    mpv_command_async(m_mpv, 0, command);
    m_state = PlaybackState::Playing;
    m_view->showTimes(0, 0, true);
}

void MoviePlayerController::finishLoading()
{
    m_loading.reset();
}

// One wakeup may stand for several events, so the queue is drained until it is empty. The zero
// timeout keeps the main loop from blocking.
void MoviePlayerController::handleEvents()
{
    while (m_mpv) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE) {
            auto* property = static_cast<mpv_event_property*>(event->data);
            // A property that is unavailable at the moment comes without data; the last known
            // value is then kept.
            if (!property->data)
                continue;
            std::string name = property->name;
            if (name == "time-pos" && property->format == MPV_FORMAT_DOUBLE)
                m_position = *static_cast<double*>(property->data);
            else if (name == "duration" && property->format == MPV_FORMAT_DOUBLE)
                m_duration = *static_cast<double*>(property->data);
            else if (name == "pause" && property->format == MPV_FORMAT_FLAG && m_state != PlaybackState::Stopped)
                m_state = *static_cast<int*>(property->data) ? PlaybackState::Paused : PlaybackState::Playing;
            else if (name == "eof-reached" && property->format == MPV_FORMAT_FLAG)
                m_atEnd = *static_cast<int*>(property->data) != 0;
            m_view->showTimes(m_position, m_duration, m_state == PlaybackState::Playing && !m_atEnd);
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            // Only an end caused by an error matters here; reaching the end normally is seen
            // through "eof-reached".
            auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
                m_error = std::string("The video cannot be played: ") + mpv_error_string(end->error);
                core::Log::printf("MoviePlayer: %s cannot be played: %s", m_file.filename().c_str(), mpv_error_string(end->error));
                m_view->showError(m_error);
                m_state = PlaybackState::Stopped;
                finishLoading();
            }
        } else if (event->event_id == MPV_EVENT_SHUTDOWN) {
            break;
        }
    }
}

void MoviePlayerController::drawFrame()
{
    if (!m_render)
        return;
    // The update call is required after each update callback, and its flags say whether there is a
    // new frame to render.
    if (!(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    gfx::Size pixels = m_view->framePixelSize();
    int size[2] = {int(pixels.width), int(pixels.height)};
    if (size[0] < 2 || size[1] < 2)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size[0], size[1]);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // cairo wants a flush before its pixels are written directly and mark_dirty after, or it may
    // work from stale contents.
    cairo_surface_flush(surface);
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    unsigned char* data = cairo_image_surface_get_data(surface);
    char format[] = "bgr0";
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SW_SIZE, size},
                                 {MPV_RENDER_PARAM_SW_FORMAT, format},
                                 {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                 {MPV_RENDER_PARAM_SW_POINTER, data},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    if (mpv_render_context_render(m_render, params) < 0) {
        cairo_surface_destroy(surface);
        return;
    }
    // "bgr0" leaves the fourth byte undefined; the frame is opaque.
    for (int y = 0; y < size[1]; ++y) {
        // Rows are stepped by cairo's stride, which can exceed the visible width. Within a row
        // each pixel takes 4 bytes, so the alpha of pixel 2 is at byte 11.
        unsigned char* row = data + size_t(y) * stride;
        for (int x = 0; x < size[0]; ++x)
            row[x * 4 + 3] = 0xFF;
    }
    cairo_surface_mark_dirty(surface);
    auto image = gfx::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    m_view->showFrame(image);
    ++m_frames;
    // Called after every frame, but only the first has anything to clear.
    finishLoading();
}

// Sends the request without touching m_state, which follows when the observed "pause" property
// changes. After a stop or a load error it does nothing.
void MoviePlayerController::play()
{
    if (!m_mpv || m_state == PlaybackState::Stopped)
        return;
    int no = 0;
    mpv_set_property_async(m_mpv, 0, "pause", MPV_FORMAT_FLAG, &no);
}

void MoviePlayerController::pause()
{
    if (!m_mpv || m_state == PlaybackState::Stopped)
        return;
    int yes = 1;
    mpv_set_property_async(m_mpv, 0, "pause", MPV_FORMAT_FLAG, &yes);
}

void MoviePlayerController::togglePlayback()
{
    // With "keep-open" mpv stays on the last frame when the video ends, so playing again means
    // going back to the start first and then lifting the pause.
    if (m_atEnd) {
        seek(0);
        play();
        return;
    }
    if (m_state == PlaybackState::Playing)
        pause();
    else
        play();
}

// Times before the start are clamped to 0. The target is sent as text in seconds, so 12.5 becomes
// "12.500000", and "absolute" makes it a position rather than an offset.
void MoviePlayerController::seek(double seconds)
{
    if (!m_mpv)
        return;
    std::string target = std::to_string(seconds < 0 ? 0 : seconds);
    const char* command[] = {"seek", target.c_str(), "absolute", nullptr};
    mpv_command_async(m_mpv, 0, command);
}

// May be called repeatedly, since each resource is released only if present and then cleared. The
// order matters: the render context must be freed before the handle it was made from, and the
// callbacks are removed before their shared target goes.
void MoviePlayerController::stop()
{
    m_state = PlaybackState::Stopped;
    finishLoading();
    if (m_render) {
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv_render_context_free(m_render);
        m_render = nullptr;
    }
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        --g_liveHandles;
    }
    m_callbackTarget.reset();
    if (m_view)
        m_view->showTimes(m_position, m_duration, false);
}

}
