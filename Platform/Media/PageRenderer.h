#pragma once

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Graphics/Size.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace media {

// A page as the helper drew it, or why there is none.
struct PageRendering {
    enum class Outcome { Drawn, Cancelled, TimedOut, OutOfMemory, Failed };
    Outcome outcome = Outcome::Failed;
    std::shared_ptr<gfx::Image> image;

    bool drawn() const { return outcome == Outcome::Drawn && image; }
};

// Draws PDF pages in the helper program that the application names at start (AppIdentity).
// A page that runs past the deadline or the memory limit, or whose request is cancelled, ends with
// its helper process: poppler cannot stop a page it has begun.
//
// Rules:
// - render() blocks its thread until the page is drawn, the deadline passes or the token is
//   cancelled (seen within a few milliseconds); call it on a worker, never on the main loop.
// - Helpers that drew their page are kept for the next page (they keep the document open); one
//   that failed, timed out or was cancelled is killed and never reused. Helpers are spawned with an
//   argument vector, never forked from this threaded process, and end when their input closes.
// - Any thread; several renders may run at once, each with a helper of its own.
class PageRenderer {
public:
    struct Limits {
        double seconds = 20;
        std::uint64_t memoryBytes = std::uint64_t(1) << 30;
    };
    static Limits limits();
    static void setLimits(const Limits& limits);

    // The helper program, as the application's identity gives it; empty when it gives none.
    static std::filesystem::path helperPath();

    // The page (from 1) drawn on white into an image of size points at scale.
    static PageRendering render(const std::filesystem::path& file, const std::string& password, int page, gfx::Size size,
                                double scale, const core::CancelToken& token = core::CancelToken());

    // Ends the helpers that wait for work.
    static void closeIdleHelpers();
};

}
