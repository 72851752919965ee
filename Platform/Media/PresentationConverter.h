#pragma once

#include "Platform/Foundation/CancelToken.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

// Turns an office document (ppt, pptx, odp, key, ...) into a PDF with LibreOffice headless.
//
// Rules:
// - The converter runs as a child process started with an argument vector, in a throwaway profile
//   whose settings never run macros, in its own process group that a time-out kills whole. One
//   conversion runs at a time; the others wait their turn.
// - It runs inside a bubblewrap sandbox: no network (linked content is never fetched), the system
//   folders read-only, its work folder (profile, document, output) the only one it can write, and
//   nothing of the home, Documents or cache folders visible. Without bubblewrap, or where its
//   sandbox cannot start, nothing is converted.
// - Results are cached in the private cache folder, keyed by the file's path, size and
//   modification time; a cached PDF is answered without converting again.
// - convert() and its completion are main-thread calls; the conversion runs on a worker.
class PresentationConverter {
    struct Key { };

public:
    struct Result {
        std::filesystem::path pdf;
        std::string error;
        bool fromCache = false;
    };
    using Completion = std::function<void(const Result& result)>;

    explicit PresentationConverter(Key) { }
    static std::shared_ptr<PresentationConverter> sharedInstance();
    static void freeInstance();

    // The converter program and its leading arguments (a setting; "soffice" by default).
    static void setCommand(std::vector<std::string> command);
    static std::vector<std::string> command();
    static void setTimeout(double seconds);
    static double timeout();
    // Where the PDF of the file is cached (it may not exist yet).
    static std::filesystem::path cachedPDF(const std::filesystem::path& file);

    core::CancelToken convert(const std::filesystem::path& file, Completion completion);
    bool isBusy() const { return m_running || !m_waiting.empty(); }

    // Runs one conversion here and now (on the calling thread).
    static Result convertNow(const std::filesystem::path& file);

private:
    static Result convertInto(const std::filesystem::path& file, const std::filesystem::path& cached);

    struct Request {
        std::filesystem::path file;
        Completion completion;
        core::CancelToken token;
    };
    void startNext();

    std::deque<Request> m_waiting;
    bool m_running = false;
};

}
