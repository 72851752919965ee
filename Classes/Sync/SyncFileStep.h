#pragma once

#include "Classes/Sync/SyncOutcome.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/TimerHandle.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DownloadRst;
class RequestDownload;

// The file step of a synchronisation run: the product images, icons and library covers that the
// store names and the client's folders lack, fetched a batch per type in the order product
// images, icons, covers, with the progress of each batch, one second attempt at a failed file
// and thumbnails of the product images.
//
// Rules:
// - Owned by its run, which gives it, at start(), what it sends through and reports to (Hooks);
//   main thread only. From start() to endRun() the step is under way: delayed steps, the next
//   passes' sends and the worker's results do nothing once it has ended or is gone.
// - The files to fetch are read on a worker from a reader of the store and the folders' listings.
// - A type ends when every transfer of it (retries included) has answered; progress for a type
//   that is not current or has ended is ignored, and so is the batch's progress until all of it
//   is under way. A file that fails twice is left out, and counted apart as not stored (it came
//   but could not be kept here, with the errno of the first) or not downloaded. A type's outcome
//   tells the first; the step's, at its end, that of the first type with files left out.
// - Thumbnails are made on the shared work queue from the folder path by value, and the images'
//   names read there from a reader of the store, never on the main loop; the step's end (logout)
//   cancels those not yet made.
class SyncFileStep {
public:
    enum FileType { ProductImages = 1, Icons = 3, Covers = 4 };

    // What the run gives the step: it sends the step's requests and hears its progress, each type
    // that had nothing to fetch, and its end.
    struct Hooks {
        std::function<void(const std::shared_ptr<RequestDownload>&)> send;
        std::function<void(double fraction, int fileType, int remainSeconds)> progress;
        std::function<void(int fileType)> nothingToFetch;
        std::function<void(SyncOutcome)> done;
    };

    SyncFileStep() = default;
    ~SyncFileStep();
    SyncFileStep(const SyncFileStep&) = delete;
    SyncFileStep& operator=(const SyncFileStep&) = delete;

    // A new run: no file has been retried or left out yet.
    void beginRun();
    // The run has ended: its delayed step, its read of the lists and its transfers are forgotten.
    void endRun();
    // Progress, the elapsed time and the lists back to empty.
    void resetProgress();
    void cancelThumbnails() { m_thumbnails.cancel(); }

    // Reads what the run must download (on a worker), then starts the product images' batch.
    void start(Hooks hooks);
    // Downloads the type's batch, or moves on to the next type when nothing is missing.
    void startType(int fileType);
    // The share of the current type's files already on disk.
    void continueDownloadImages();
    void setProgress(float fraction);
    void downloadRespond(const DownloadRst& reply);
    // Whether the reply answers a transfer of this run still waited for.
    bool expects(const DownloadRst& reply) const;

    int imageType() const { return m_imageType; }
    const std::vector<std::string>& list(int fileType) const;
    // Files of the type that failed twice: because this device could not store them, or because
    // their transfer failed.
    int unstoredFileCount(int fileType) const;
    int undownloadedFileCount(int fileType) const;
    // Stored, or the files of the type left out and why: not stored here before not downloaded.
    [[nodiscard]] SyncOutcome outcome(int fileType) const;

    // The remaining seconds of the step: elapsed seconds, the files still listed per type and each
    // type's progress.
    static int remainingSeconds(double elapsed, const std::vector<std::pair<std::size_t, float>>& listsAndProgress);

private:
    // The published images, icons and covers missing from the client's folders, each listed once.
    struct ImageLists {
        std::vector<std::string> images, icons, covers;
        int imageCount = 0, iconCount = 0, coverCount = 0;
    };
    static ImageLists readImageLists(const std::optional<std::filesystem::path>& client);
    void setImageLists(ImageLists lists);
    // Starts the transfers of the type's files from `from` on, for a bounded part of the pass,
    // and the rest in the passes after it.
    void sendFiles(int fileType, std::size_t from);
    void typeEnded(int fileType);
    // After the delay between two types, the next one, unless the step has ended meanwhile.
    void startTypeLater(int fileType);
    // The step's end: the outcome of the first type with files left out goes to the run.
    void finish();
    // Thumbnails of 160 x 110 for the published product images in `folder`, made on a worker.
    void makeThumbnails(const std::filesystem::path& folder);
    // The full and thumbnail names of the published product images, each pair once.
    static std::vector<std::pair<std::string, std::string>> thumbnailImages();
    std::vector<std::string>& listOf(int fileType);
    float& progressOf(int fileType);

    std::vector<std::string> m_downloadRemotingPImgList;
    std::vector<std::string> m_downloadRemotingPImgListIcon;
    std::vector<std::string> m_downloadRemotingPImgListLibimg;
    int m_productImgCount = 0;
    int m_iconImgCount = 0;
    int m_libImgCount = 0;
    int m_imageType = 0;
    float m_productProgress = 0;
    float m_iconProgress = 0;
    float m_libProgress = 0;
    float m_existFilesRat = 0;
    std::optional<double> m_lastTime;
    std::set<std::string> m_retryImageArry;
    std::map<int, std::set<std::string>> m_unstoredFiles;
    // Per file type: the errno of the first file that could not be stored.
    std::map<int, int> m_unstoredErrors;
    std::map<int, std::set<std::string>> m_undownloadedFiles;
    // Per file type: download id -> names not yet answered.
    std::map<int, std::map<int, std::set<std::string>>> m_outstanding;
    std::set<int> m_endedTypes;
    Hooks m_hooks;
    // Held from start() to endRun(): what waits for a later pass holds it weakly.
    std::shared_ptr<const bool> m_underWay;
    core::TimerHandle m_stepTimer;
    core::CancelToken m_thumbnails;
    core::CancelToken m_imageListRead;
};
