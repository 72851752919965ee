#pragma once

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Graphics/Size.h"

#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace gfx {
class Image;
}

namespace media {

class PagedPDFThumbView;

// One thumbnail wanted for a view: a page of a document at a size.
struct PagedPDFThumbRequest {
    std::weak_ptr<PagedPDFThumbView> view;
    std::filesystem::path fileURL;
    std::string password;
    std::string guid;
    int page = 1;
    gfx::Size size;
    double scale = 1;
    // The view takes the image only while its tag is still this (views are reused).
    int targetTag = 0;
};

// The shared thumbnail cache of the paged PDF views: an in-memory LRU over PNG files kept per
// document in the storage folder, and render jobs on the shared work queue, whose pages the page
// helper process draws (PageRenderer) as long work.
//
// Rules:
// - thumbRequest answers the image at once when memory holds it; otherwise a job reads the disk
//   or has the page drawn and fills the view on the main loop. High-priority jobs start before the
//   normal ones that wait; a document's jobs can be cancelled at once (a running one ends its
//   helper).
// - Main thread, apart from the jobs.
class PagedPDFThumbCache {
    struct Key { };

public:
    enum class Priority { Normal, High };
    static constexpr size_t kMemoryLimit = 300;

    explicit PagedPDFThumbCache(Key) { }
    static std::shared_ptr<PagedPDFThumbCache> sharedInstance();
    static void freeInstance();

    std::shared_ptr<gfx::Image> thumbRequest(const PagedPDFThumbRequest& request, Priority priority);
    void cancelRequestsWithGUID(const std::string& guid);
    // Empties the memory cache (the files stay).
    void removeAllObjects();
    size_t memoryCount() const { return m_memory.size(); }
    size_t pendingCount() const;
    // Marks a document's thumbnails as used now.
    static void touchThumbCacheWithGUID(const std::string& guid);
    static std::filesystem::path thumbFolder(const std::string& guid);

private:
    struct Job {
        PagedPDFThumbRequest request;
        std::string key;
        core::CancelToken token;
    };
    struct Result {
        std::shared_ptr<Job> job;
        std::shared_ptr<gfx::Image> image;
    };

    static std::string keyOf(const PagedPDFThumbRequest& request);
    std::shared_ptr<Job> takeNext();
    static Result work(const std::shared_ptr<Job>& job);
    void remember(const std::string& key, const std::shared_ptr<gfx::Image>& image);

    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Job>> m_high;
    std::deque<std::shared_ptr<Job>> m_normal;
    std::map<std::string, core::CancelToken> m_groups;
    std::list<std::pair<std::string, std::shared_ptr<gfx::Image>>> m_lru;
    std::map<std::string, std::list<std::pair<std::string, std::shared_ptr<gfx::Image>>>::iterator> m_memory;
};

}
