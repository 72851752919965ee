#pragma once

#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/TimerHandle.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DownloadRst;
class SyncModel;

// The file step of a synchronisation run: the product images, icons and library covers that the
// store names and the client's folders lack, fetched a batch per type in the order product
// images, icons, covers, with the progress of each batch, one second attempt at a failed file
// and thumbnails of the product images.
//
// Rules:
// - Owned by its run (SyncModel), which hands itself to every call; main thread only. Delayed
//   steps and the worker's results reach the run through a weak reference and do nothing once
//   the run has ended (its generation moved on).
// - The files to fetch are read on a worker from a reader of the store and the folders' listings.
// - A type ends when every transfer of it (retries included) has answered; progress for a type
//   that is not current or has ended is ignored. A file that fails twice is left out, and counted
//   apart as not stored (it came but could not be kept here) or not downloaded.
// - Thumbnails are made on the shared work queue from the folder path and names by value; the
//   step's end (logout) cancels those not yet made.
class SyncFileStep {
public:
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
    void start(SyncModel& run);
    // Downloads the type's batch, or moves on to the next type when nothing is missing.
    void startType(SyncModel& run, int fileType);
    // The share of the current type's files already on disk.
    void continueDownloadImages();
    void setProgress(SyncModel& run, float fraction);
    void downloadRespond(SyncModel& run, const DownloadRst& reply);
    // Whether the reply answers a transfer of this run still waited for.
    bool expects(const DownloadRst& reply) const;

    int imageType() const { return m_imageType; }
    const std::vector<std::string>& list(int fileType) const;
    // Files of the type that failed twice: because this device could not store them, or because
    // their transfer failed.
    int unstoredFileCount(int fileType) const;
    int undownloadedFileCount(int fileType) const;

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
    void typeEnded(SyncModel& run, int fileType);
    // After the delay between two types, the next one, unless the run has ended meanwhile.
    void startTypeLater(SyncModel& run, int fileType);
    // Thumbnails of 160 x 110 for the product images in `folder`, made on a worker.
    void makeThumbnails(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& images);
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
    std::map<int, std::set<std::string>> m_undownloadedFiles;
    // Per file type: download id -> names not yet answered.
    std::map<int, std::map<int, std::set<std::string>>> m_outstanding;
    std::set<int> m_endedTypes;
    core::TimerHandle m_stepTimer;
    core::CancelToken m_thumbnails;
    core::CancelToken m_imageListRead;
};
