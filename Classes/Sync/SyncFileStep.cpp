#include "Classes/Sync/SyncFileStep.h"

#include "Classes/Common/PublicFunction.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/IconModel.h"
#include "Database/DataManager/ImageModel.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Network/DownloadRst.h"
#include "Network/RequestDownload.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <unordered_set>

namespace {

constexpr double kStepDelay = 0.1;
// A batch's transfers are started a few files a request, for about this much of a pass's work
// time; the rest follow in the next passes, as a large batch takes far longer than a frame.
constexpr double kSendSeconds = 0.004;
constexpr std::size_t kFilesARequest = 8;
// Stands in the transfers waited for while some of the batch is still to be sent; no download
// has this id.
constexpr int kUnsent = 0;

// The names of the entries of the folder, to look names up in; none when it is missing.
std::unordered_set<std::string> filesIn(const std::filesystem::path& folder)
{
    auto names = core::FileManager::list(folder);
    return {std::make_move_iterator(names.begin()), std::make_move_iterator(names.end())};
}

}

SyncFileStep::~SyncFileStep()
{
    m_thumbnails.cancel();
    endRun();
}

void SyncFileStep::beginRun()
{
    m_retryImageArry.clear();
    m_unstoredFiles.clear();
    m_unstoredErrors.clear();
    m_undownloadedFiles.clear();
    m_existFilesRat = 0;
}

void SyncFileStep::endRun()
{
    m_underWay.reset();
    m_stepTimer.cancel();
    m_imageListRead.cancel();
    m_outstanding.clear();
    m_endedTypes.clear();
}

void SyncFileStep::resetProgress()
{
    m_productProgress = 0;
    m_iconProgress = 0;
    m_libProgress = 0;
    m_lastTime.reset();
    m_downloadRemotingPImgList.clear();
    m_downloadRemotingPImgListIcon.clear();
    m_downloadRemotingPImgListLibimg.clear();
}

std::vector<std::string>& SyncFileStep::listOf(int fileType)
{
    return fileType == ProductImages ? m_downloadRemotingPImgList
        : fileType == Icons          ? m_downloadRemotingPImgListIcon
                                     : m_downloadRemotingPImgListLibimg;
}

const std::vector<std::string>& SyncFileStep::list(int fileType) const
{
    return const_cast<SyncFileStep*>(this)->listOf(fileType);
}

int SyncFileStep::unstoredFileCount(int fileType) const
{
    auto found = m_unstoredFiles.find(fileType);
    return found == m_unstoredFiles.end() ? 0 : int(found->second.size());
}

int SyncFileStep::undownloadedFileCount(int fileType) const
{
    auto found = m_undownloadedFiles.find(fileType);
    return found == m_undownloadedFiles.end() ? 0 : int(found->second.size());
}

SyncOutcome SyncFileStep::outcome(int fileType) const
{
    auto folder = PublicFunction::localFolderOfType(fileType);
    if (unstoredFileCount(fileType) > 0)
        return SyncOutcome::filesNotStored(folder, m_unstoredErrors.at(fileType));
    if (undownloadedFileCount(fileType) > 0)
        return SyncOutcome::filesNotDownloaded(folder);
    return {};
}

float& SyncFileStep::progressOf(int fileType)
{
    return fileType == ProductImages ? m_productProgress : fileType == Icons ? m_iconProgress : m_libProgress;
}

bool SyncFileStep::expects(const DownloadRst& reply) const
{
    auto type = m_outstanding.find(reply.type);
    return type != m_outstanding.end() && type->second.count(reply.downloadId);
}

void SyncFileStep::start(Hooks hooks)
{
    endRun();
    m_hooks = std::move(hooks);
    m_underWay = std::make_shared<const bool>(true);
    // A large catalogue names hundreds of thousands of images: they are read, and their folders
    // listed, on a worker, and the downloads start when that lands. This read gives the heap
    // back when it ends: the catalogue's reply is freed by then, and kept, its memory would
    // stay beside the customers' reply, past the run's bound on memory.
    m_imageListRead.cancel();
    m_imageListRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), client = PublicFunction::clientFolder()]() -> std::optional<ImageLists> {
            ImageLists lists;
            if (!StoreReader::read(path, [&] { lists = readImageLists(client); }))
                return std::nullopt;
            return lists;
        },
        // Cancelled by the step's end, and so never run after it.
        [this](std::optional<ImageLists> lists) {
            // No reader could open the store: it is read here, as the writer sees it.
            setImageLists(lists ? std::move(*lists) : readImageLists(PublicFunction::clientFolder()));
            startType(ProductImages);
        });
}

SyncFileStep::ImageLists SyncFileStep::readImageLists(const std::optional<std::filesystem::path>& client)
{
    ImageLists lists;
    // Each folder is read once, not each name looked up, as a large catalogue names hundreds of
    // thousands of files; a name listed joins its folder's names, so that it is listed once.
    std::map<int, std::unordered_set<std::string>> known;
    auto missing = [&](std::vector<std::string>& into, const std::string& name, int fileType) {
        if (!client || name.empty() || !PublicFunction::isUsableName(name))
            return;
        auto folder = known.find(fileType);
        if (folder == known.end())
            folder = known.emplace(fileType, filesIn(*client / PublicFunction::localFolderOfType(fileType))).first;
        if (folder->second.insert(name).second)
            into.push_back(name);
    };
    auto images = ImageModel().getPublishImages(true);
    lists.imageCount = int(images.size() * 2);
    for (auto& image : images) {
        missing(lists.images, image["imageFull"], ProductImages);
        missing(lists.images, image["imageThumb"], ProductImages);
    }
    auto icons = IconModel().getAllIconAddress();
    lists.iconCount = int(icons.size());
    for (const auto& icon : icons)
        missing(lists.icons, icon, Icons);
    auto covers = LibraryFilesModel().getAllFilesImg();
    lists.coverCount = int(covers.size());
    for (const auto& cover : covers)
        missing(lists.covers, cover, Covers);
    return lists;
}

void SyncFileStep::setImageLists(ImageLists lists)
{
    m_downloadRemotingPImgList = std::move(lists.images);
    m_downloadRemotingPImgListIcon = std::move(lists.icons);
    m_downloadRemotingPImgListLibimg = std::move(lists.covers);
    m_productImgCount = lists.imageCount;
    m_iconImgCount = lists.iconCount;
    m_libImgCount = lists.coverCount;
}

void SyncFileStep::startType(int fileType)
{
    auto underWay = m_underWay;
    if (!underWay)
        return;
    m_imageType = fileType;
    continueDownloadImages();
    auto& names = listOf(fileType);
    if (names.empty()) {
        m_endedTypes.insert(fileType);
        if (auto nothingToFetch = m_hooks.nothingToFetch)
            nothingToFetch(fileType);
        // The run may have ended on hearing it.
        if (m_underWay != underWay)
            return;
        if (fileType == ProductImages)
            startType(Icons);
        else if (fileType == Icons)
            startType(Covers);
        else
            finish();
        return;
    }
    // The queue's own progress waits until the whole batch is under way: the bar starts from what
    // the disk already holds.
    if (auto progress = m_hooks.progress)
        progress(m_existFilesRat, fileType, 0);
    if (m_underWay == underWay)
        sendFiles(fileType, 0);
}

void SyncFileStep::finish()
{
    SyncOutcome outcome;
    for (int fileType : {ProductImages, Icons, Covers}) {
        if (outcome.isStored())
            outcome = this->outcome(fileType);
    }
    if (auto done = m_hooks.done)
        done(outcome);
}

void SyncFileStep::sendFiles(int fileType, std::size_t from)
{
    const auto& names = listOf(fileType);
    auto clock = core::RunLoop::main().clock();
    double start = clock->workNow();
    std::size_t at = from;
    while (at < names.size() && (at == from || clock->workNow() - start < kSendSeconds)) {
        std::size_t end = std::min(names.size(), at + kFilesARequest);
        auto request = std::make_shared<RequestDownload>();
        request->imgType = fileType;
        request->progressType = 2;
        request->fileNameList = std::vector<std::string>(names.begin() + std::ptrdiff_t(at), names.begin() + std::ptrdiff_t(end));
        auto& transfers = m_outstanding[fileType];
        transfers[request->downloadId] = std::set<std::string>(names.begin() + std::ptrdiff_t(at), names.begin() + std::ptrdiff_t(end));
        if (end < names.size())
            transfers[kUnsent];
        else
            transfers.erase(kUnsent);
        at = end;
        if (auto send = m_hooks.send)
            send(request);
    }
    if (at >= names.size())
        return;
    // Held weakly: a step that has ended, or is gone, sends nothing more.
    core::RunLoop::main().post([this, underWay = std::weak_ptr<const bool>(m_underWay), fileType, at] {
        if (!underWay.expired() && m_imageType == fileType && m_outstanding.count(fileType))
            sendFiles(fileType, at);
    });
}

void SyncFileStep::continueDownloadImages()
{
    int count = m_imageType == ProductImages ? m_productImgCount : m_imageType == Icons ? m_iconImgCount : m_libImgCount;
    const auto& names = listOf(m_imageType);
    if (!names.empty() && count >= 1)
        m_existFilesRat = float(1.0 - double(names.size()) / double(count));
}

void SyncFileStep::downloadRespond(const DownloadRst& reply)
{
    if (!m_underWay)
        return;
    int fileType = reply.type;
    std::string name = reply.fileName.value_or(std::string());
    auto& transfers = m_outstanding[fileType];
    auto transfer = transfers.find(reply.downloadId);
    if (transfer != transfers.end()) {
        transfer->second.erase(name);
        if (transfer->second.empty())
            transfers.erase(transfer);
    }
    if (reply.isSuccess()) {
        core::Log::printf("the file %s was downloaded", name.c_str());
    } else if (!m_retryImageArry.count(name) && !name.empty()) {
        // One more attempt per file and run; a second failure leaves the file out of this run.
        m_retryImageArry.insert(name);
        core::Log::printf("the the file %s can't be down!", name.c_str());
        auto retry = std::make_shared<RequestDownload>();
        retry->imgType = fileType;
        retry->progressType = 2;
        retry->fileNameList = std::vector<std::string>{name};
        transfers[retry->downloadId] = {name};
        if (auto send = m_hooks.send)
            send(retry);
    } else if (!name.empty() && reply.notStored) {
        m_unstoredErrors.try_emplace(fileType, reply.systemError);
        if (m_unstoredFiles[fileType].insert(name).second)
            core::Log::printf("the file %s could not be stored; the next sync fetches it", name.c_str());
    } else if (!name.empty() && m_undownloadedFiles[fileType].insert(name).second) {
        core::Log::printf("the file %s could not be downloaded; the next sync fetches it", name.c_str());
    }
    if (m_underWay && transfers.empty() && fileType == m_imageType && !m_endedTypes.count(fileType))
        typeEnded(fileType);
}

void SyncFileStep::setProgress(float fraction)
{
    if (!m_underWay || m_endedTypes.count(m_imageType) || !m_outstanding.count(m_imageType))
        return;
    // Until the whole batch is under way the queue's progress counts only part of it.
    if (m_outstanding[m_imageType].count(kUnsent))
        return;
    if (fraction == 0)
        return;
    fraction = std::min(fraction, 1.0f);
    double now = core::RunLoop::main().now();
    double elapsed = 0;
    if (!m_lastTime)
        m_lastTime = now;
    else
        elapsed = now - *m_lastTime;
    float& stored = progressOf(m_imageType);
    if (fraction == stored)
        return;
    stored = fraction;
    int remain = remainingSeconds(elapsed, {{m_downloadRemotingPImgList.size(), m_productProgress},
                                            {m_downloadRemotingPImgListIcon.size(), m_iconProgress},
                                            {m_downloadRemotingPImgListLibimg.size(), m_libProgress}});
    if (auto progress = m_hooks.progress)
        progress(m_existFilesRat + (1 - m_existFilesRat) * fraction, m_imageType, remain);
}

int SyncFileStep::remainingSeconds(double elapsed, const std::vector<std::pair<std::size_t, float>>& listsAndProgress)
{
    double files = 0;
    float done = 0;
    for (const auto& [count, progress] : listsAndProgress) {
        files += double(count);
        done += float(count) * progress;
    }
    double whole = std::trunc(double(done));
    if (whole == 0)
        return elapsed * files == 0 ? 0 : INT_MAX;
    double remain = std::trunc(elapsed * files / whole - elapsed);
    return int(std::clamp(remain, double(INT_MIN), double(INT_MAX)));
}

void SyncFileStep::typeEnded(int fileType)
{
    auto underWay = m_underWay;
    m_endedTypes.insert(fileType);
    m_outstanding.erase(fileType);
    if (progressOf(fileType) != 1) {
        progressOf(fileType) = 1;
        if (auto progress = m_hooks.progress)
            progress(1.0, fileType, 0);
        if (m_underWay != underWay)
            return;
    }
    listOf(fileType).clear();
    if (fileType == ProductImages) {
        if (auto folder = PublicFunction::clientFolder())
            makeThumbnails(*folder / PublicFunction::localFolderOfType(PublicFunction::ProductImage));
        startTypeLater(Icons);
    } else if (fileType == Icons) {
        startTypeLater(Covers);
    } else {
        finish();
    }
}

void SyncFileStep::startTypeLater(int fileType)
{
    // Held weakly, and cancelled by the step's end.
    m_stepTimer = core::RunLoop::main().after(kStepDelay, m_underWay, [this, fileType] { startType(fileType); });
}

std::vector<std::pair<std::string, std::string>> SyncFileStep::thumbnailImages()
{
    // Products that share their pictures name the same pair again: it is made once.
    std::vector<std::pair<std::string, std::string>> images;
    std::set<std::pair<std::string, std::string>> listed;
    for (auto& image : ImageModel().getPublishImages(true)) {
        std::pair<std::string, std::string> pair(std::move(image["imageFull"]), std::move(image["imageThumb"]));
        if (listed.insert(pair).second)
            images.push_back(std::move(pair));
    }
    return images;
}

void SyncFileStep::makeThumbnails(const std::filesystem::path& folder)
{
    auto make = [folder](const std::vector<std::pair<std::string, std::string>>& images, const core::CancelToken& token) {
        for (const auto& [full, thumb] : images) {
            if (token.isCancelled())
                return;
            PublicFunction::createImgThumb(folder, full, thumb);
        }
    };
    // A large catalogue has hundreds of thousands of image rows: the worker that makes the
    // thumbnails reads them, never the main loop, and leaves the heap's release to the reads
    // after the run: a release beside the run's slices held the allocator's lock against the
    // main loop for tens of milliseconds. When no reader opens the store (it is being closed),
    // this run makes none.
    core::WorkQueue::shared()->submit(
        [make, path = DataAccessManager::dataFilePath()](const core::CancelToken& token) {
            std::vector<std::pair<std::string, std::string>> images;
            if (!StoreReader::read(path, [&] { images = thumbnailImages(); }, StoreReader::FreeMemory::keep)) {
                core::Log::write("SyncFileStep: the store did not open for a read; no thumbnails are made");
                return;
            }
            make(images, token);
        },
        [] { }, m_thumbnails);
}
