#pragma once

#include "Config/ConfigDelegate.h"
#include "Classes/Sync/SyncModelDelegate.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/TimerHandle.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DownloadRst;
class SyncAllTableRst;
class SyncCustomerTableRst;
class SyncFileTableRst;
class StoreSlices;

// The synchronisation engine: fills the signed-in client's store and folders from the server.
// One run logs in first when the session is not online, asks for the user's details, requests
// the tables of the modules shown (catalogue, then library, whether or not it shows, then after
// the files the customers), saves every batch, deletes the files that new rows replace, fetches
// the product images, icons and covers missing on disk, makes thumbnails, acknowledges "product",
// "file" and "customer" in that order and stores the time of the last complete run.
//
// Rules:
// - One per login: sharedInstance() makes it (and the client's file folders), freeInstance() at
//   logout drops it and stops its thumbnail work. Main thread only.
// - Every run has a generation. breakSync, finishedSync and resetDownloadProgress end it: its
//   timers are cancelled, the slices of a reply still being stored are dropped, and a delayed
//   step or a reply of an ended run does nothing.
// - A table reply is stored in slices across main-loop passes (StoreSlices); what follows its
//   save (flags, the "synced" marks, the next request) runs after its last slice.
// - A file type ends when every transfer of it (retries included) has answered; progress for a
//   type that is not current or has ended is ignored. A file that fails twice is left out.
// - Every run ends: with nothing to synchronise, on a refused table or login, "netUnconnect",
//   a "207" (after the application delegate hears it) or a withheld "114".
// - The busy flag is one: the engine holds it while it runs, the library's file-table refresh
//   may hold it otherwise (tryHoldDownloading); each holder releases only what it holds.
// - Names from the server name a file only when they are one plain path component; others are
//   skipped with a log line.
// - Thumbnails are made on the shared work queue from the folder path and names by value.
class SyncModel final : public NetworkRecDelegate, public DownloadProgressDelegate, public ConfigDelegate,
                        public std::enable_shared_from_this<SyncModel> {
    struct Key { };

public:
    enum class Holder { None, Sync, Library };
    enum FileStep { ProductImages = 1, Icons = 3, Covers = 4 };

    static std::shared_ptr<SyncModel> sharedInstance();
    static void freeInstance();

    explicit SyncModel(Key);
    ~SyncModel() override;

    std::shared_ptr<SyncModelDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::weak_ptr<SyncModelDelegate>& delegate) { m_delegate = delegate; }

    bool isDownloading() const { return m_holder != Holder::None; }
    // Takes the busy flag for `holder`; NO when someone holds it already.
    [[nodiscard]] bool tryHoldDownloading(Holder holder);
    // Releases the flag when `holder` holds it.
    void releaseDownloading(Holder holder);
    Holder downloadingHolder() const { return m_holder; }

    bool isSyncAllData() const { return m_isSyncAllData; }
    void setIsSyncAllData(bool value) { m_isSyncAllData = value; }
    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool value) { m_needUpdate = value; }
    bool showUpdate() const { return m_showUpdate; }
    void setShowUpdate(bool value) { m_showUpdate = value; }
    int imageType() const { return m_imageType; }
    unsigned generation() const { return m_generation; }
    bool isRunning() const { return m_running; }

    void startSyncData();
    void startSync();
    void requestLogin();
    void requestSync();
    void loadByConfig() override;
    std::string needSyncAll(const std::string& suffix) const;
    void getProgressProduct();
    void getCustomerSync();
    // Reads what the run must download (on a worker) and starts the product images' downloads.
    void getProgressFile();
    void startDownloadProductImage(int fileType);
    void continueDownloadImages();
    void setProgress(float fraction) override;
    void progressRespond(double fraction, int fileType, int remainSeconds);
    void syncFinishedtype(const std::string& tableType);
    void finishedSync();
    void breakSync(const std::string& text);
    void resetDownloadProgress();
    void netUnconnect();
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override;

    // The remaining seconds of the file step (algorithm of the Part): elapsed seconds, the files
    // still listed per type and each type's progress.
    static int remainingSeconds(double elapsed, const std::vector<std::pair<std::size_t, float>>& listsAndProgress);
    // Thumbnails of 160 x 110 for the product images in `folder`, made on a worker.
    static void makeThumbnails(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& images);

    // The saves of each table reply, in the order the store needs them; a failed table is logged
    // and the next one saved. Answer whether the image rows (the library files) were saved. A
    // run stores its replies in the same slices, across main-loop passes.
    static bool saveCatalogueTables(const SyncAllTableRst& reply);
    static bool saveLibraryTables(const SyncFileTableRst& reply);
    static void saveCustomerTables(const SyncCustomerTableRst& reply);

    const std::vector<std::string>& downloadList(int fileType) const;
    // The files of the type that this run (or the last one) could not store even on their second
    // attempt; the next run fetches them, as every file missing on disk.
    int unstoredFileCount(int fileType) const;
    std::string clientKey(const std::string& suffix) const;

private:
    void createFileFolders();
    void beginRun();
    void endRun();
    bool isCurrent(const NetBaseRst& reply) const;
    void send(const std::shared_ptr<class RequestInterfaceBase>& request);
    void catalogueRespond(const std::shared_ptr<const SyncAllTableRst>& reply);
    void libraryRespond(const std::shared_ptr<const SyncFileTableRst>& reply);
    void customerRespond(const std::shared_ptr<const SyncCustomerTableRst>& reply);
    static std::shared_ptr<bool> addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply);
    static std::shared_ptr<bool> addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply);
    static void addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply);
    // Stores a reply a slice per pass; what follows it is the store's last step. A newer store,
    // the run's end or the store's connection going drops the slices left.
    void storeInSlices(const std::shared_ptr<StoreSlices>& store);
    void continueStore();
    void dropStore();
    void acknowledgementRespond(const std::string& tableType);
    void downloadRespond(const DownloadRst& reply);
    void fileTypeEnded(int fileType);
    void afterFiles();
    static void addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved);
    static void deleteCoverImages(const SyncFileTableRst& reply);
    // The published images, icons and covers missing from the client's folders, each listed once.
    struct ImageLists {
        std::vector<std::string> images, icons, covers;
        int imageCount = 0, iconCount = 0, coverCount = 0;
    };
    static ImageLists readImageLists(const std::optional<std::filesystem::path>& client);
    void setImageLists(ImageLists lists);
    std::vector<std::string>& list(int fileType);
    float& progressOf(int fileType);
    // A name from the server that can name a file; logs the ones that cannot.
    static bool isUsableName(const std::string& name);

    std::weak_ptr<SyncModelDelegate> m_delegate;
    Holder m_holder = Holder::None;
    bool m_isSyncAllData = false;
    bool m_needUpdate = false;
    bool m_showUpdate = false;
    bool m_isCatalogOnshow = false;
    bool m_isCustomerOnShow = false;
    bool m_isSalesLibraryOnShow = false;
    int m_needWork = 0;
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
    std::string m_libraryIsFull;

    unsigned m_generation = 0;
    bool m_running = false;
    // Tags of the run's message requests and download ids of its transfers still unanswered.
    std::set<int> m_runTags;
    // Per file type: download id -> names not yet answered.
    std::map<int, std::map<int, std::set<std::string>>> m_outstanding;
    std::set<int> m_endedTypes;
    core::TimerHandle m_stepTimer;
    core::CancelToken m_thumbnails;
    core::CancelToken m_imageListRead;
    std::shared_ptr<StoreSlices> m_store;
};
