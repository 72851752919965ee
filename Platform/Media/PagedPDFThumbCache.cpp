/*
 * Answers thumbnail requests from memory, then from PNG files, and at last by drawing the page. A
 * miss puts a job into one of two queues and submits a task that takes the best waiting job, so
 * tasks and jobs are not tied to each other. The mutex guards the queues and cancel groups shared
 * with the workers; the memory cache has no lock and is touched only by the calling thread and the
 * completions.
 */
#include "Platform/Media/PagedPDFThumbCache.h"

#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/PageRenderer.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbView.h"

#include <cmath>
#include <cstdio>

namespace media {

namespace {

constinit core::SharedInstance<PagedPDFThumbCache> g_shared;

std::string fileNameOf(const PagedPDFThumbRequest& request)
{
    char name[96];
    std::snprintf(name, sizeof name, "p%d-%dx%d@%g.png", request.page, int(std::lround(request.size.width)),
                  int(std::lround(request.size.height)), request.scale);
    return name;
}

}

std::shared_ptr<PagedPDFThumbCache> PagedPDFThumbCache::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<PagedPDFThumbCache>(Key{}); });
}

void PagedPDFThumbCache::freeInstance()
{
    g_shared.set(nullptr);
}

std::filesystem::path PagedPDFThumbCache::thumbFolder(const std::string& guid)
{
    auto folder = PagedPDFDocument::storageFolder();
    // An empty identifier must not yield the storage folder itself, since callers delete or touch
    // what they get.
    return folder.empty() || guid.empty() ? std::filesystem::path() : folder / guid;
}

void PagedPDFThumbCache::touchThumbCacheWithGUID(const std::string& guid)
{
    auto folder = thumbFolder(guid);
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error))
        std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now(), error);
}

std::string PagedPDFThumbCache::keyOf(const PagedPDFThumbRequest& request)
{
    return request.guid + "/" + fileNameOf(request);
}

std::shared_ptr<gfx::Image> PagedPDFThumbCache::thumbRequest(const PagedPDFThumbRequest& request, Priority priority)
{
    std::string key = keyOf(request);
    if (auto found = m_memory.find(key); found != m_memory.end()) {
        // splice() moves the entry to the front without invalidating iterators, so those held in
        // m_memory stay good.
        m_lru.splice(m_lru.begin(), m_lru, found->second);
        return found->second->second;
    }
    auto job = std::make_shared<Job>();
    job->request = request;
    job->key = key;
    {
        std::lock_guard lock(m_mutex);
        auto group = m_groups.find(request.guid);
        if (group == m_groups.end())
            group = m_groups.emplace(request.guid, core::CancelToken()).first;
        // A child of the document's token, so that one cancel of the group reaches each of its
        // jobs, running ones included.
        job->token = group->second.child();
        (priority == Priority::High ? m_high : m_normal).push_back(job);
    }
    // Each submission runs whichever waiting job comes first, so high-priority ones go ahead.
    std::weak_ptr<PagedPDFThumbCache> weak = sharedInstance();
    (void)core::WorkQueue::shared()->submit(
        [weak] {
            // If a normal job waits and a high one arrives, the first free worker takes the high
            // one and the next takes the other. A task may also find nothing, when a cancel has
            // emptied the queues, and then returns an empty result.
            auto cache = weak.lock();
            auto next = cache ? cache->takeNext() : nullptr;
            return next ? work(next) : Result{};
        },
        [weak](Result result) {
            auto cache = weak.lock();
            if (!cache || !result.job || !result.image || result.job->token.isCancelled())
                return;
            // Kept even if the view is gone or reused, so that the next request finds it in
            // memory.
            cache->remember(result.job->key, result.image);
            auto view = result.job->request.view.lock();
            if (view && view->tag() == result.job->request.targetTag)
                view->showImage(result.image);
        },
        core::CancelToken(), core::WorkQueue::Share::AllButOne);
    // Null tells the caller that the image, if there is one, will reach the view later.
    return nullptr;
}

std::shared_ptr<PagedPDFThumbCache::Job> PagedPDFThumbCache::takeNext()
{
    std::lock_guard lock(m_mutex);
    for (auto* queue : {&m_high, &m_normal}) {
        while (!queue->empty()) {
            auto job = queue->front();
            queue->pop_front();
            if (!job->token.isCancelled())
                return job;
        }
    }
    return nullptr;
}

PagedPDFThumbCache::Result PagedPDFThumbCache::work(const std::shared_ptr<Job>& job)
{
    // Runs on a worker, so it leaves m_memory and m_lru alone and hands the image back for the
    // completion to store.
    const auto& request = job->request;
    auto folder = thumbFolder(request.guid);
    auto file = folder.empty() ? std::filesystem::path() : folder / fileNameOf(request);
    std::error_code error;
    if (!file.empty() && std::filesystem::exists(file, error)) {
        // A file that does not load, or loads without width, falls through to a new drawing that
        // overwrites it.
        if (auto image = gfx::Image::load(file); image && image->pixelWidth() > 0)
            return {job, image};
    }
    auto rendering = PageRenderer::render(request.fileURL, request.password, request.page, request.size, request.scale, job->token);
    auto image = rendering.drawn() ? rendering.image : nullptr;
    // A picture that cannot be saved is still returned and shown.
    if (image && !file.empty()) {
        std::filesystem::create_directories(folder, error);
        (void)image->writePNG(file);
    }
    return {job, image};
}

void PagedPDFThumbCache::remember(const std::string& key, const std::shared_ptr<gfx::Image>& image)
{
    // Requests for the same thumbnail made before the first is done each queue a job; the first
    // result stays.
    if (m_memory.count(key))
        return;
    m_lru.emplace_front(key, image);
    m_memory[key] = m_lru.begin();
    // The 301st entry pushes out the one unused for longest. Its key is read from the list node,
    // so the map entry must go first.
    while (m_lru.size() > kMemoryLimit) {
        m_memory.erase(m_lru.back().first);
        m_lru.pop_back();
    }
}

void PagedPDFThumbCache::cancelRequestsWithGUID(const std::string& guid)
{
    std::lock_guard lock(m_mutex);
    if (auto group = m_groups.find(guid); group != m_groups.end()) {
        // Running jobs end through their tokens, while waiting ones are taken out below. With the
        // group erased, a later request for the document starts with a fresh token.
        group->second.cancel();
        m_groups.erase(group);
    }
    auto drop = [&guid](std::deque<std::shared_ptr<Job>>& queue) {
        std::erase_if(queue, [&guid](const std::shared_ptr<Job>& job) { return job->request.guid == guid; });
    };
    drop(m_high);
    drop(m_normal);
}

size_t PagedPDFThumbCache::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    // Jobs already taken by a worker are not counted.
    return m_high.size() + m_normal.size();
}

void PagedPDFThumbCache::removeAllObjects()
{
    // Both are emptied together, because m_memory holds iterators into m_lru.
    m_lru.clear();
    m_memory.clear();
}

}
