#pragma once

#include "Config/ConfigDelegate.h"
#include "Classes/Sync/SyncFileStep.h"
#include "Classes/Sync/SyncModelDelegate.h"
#include "Classes/Sync/SyncStoreStep.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class SyncAllTableRst;
class SyncCustomerTableRst;
class SyncFileTableRst;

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
// - It holds the run's request chain and its two steps, which know nothing of it: the store step
//   (SyncStoreStep) stores each table reply in slices across main-loop passes and hands back its
//   outcome, after which what follows the save (flags, the "synced" marks, the next request)
//   runs; the file step (SyncFileStep) fetches the files through the hooks the run gives it and
//   hands back its outcome at its end.
// - breakSync, finishedSync and resetDownloadProgress end a run: its timers are cancelled, the
//   slices of a reply still being stored are dropped, and a delayed step or a reply of an ended
//   run does nothing.
// - Every run ends: with nothing to synchronise, on a refused table or login, "netUnconnect",
//   a "207" (after the application delegate hears it) or a withheld "114". A "netUnconnect"
//   while a table reply is being stored ends the run once that store has finished: storing needs
//   no network, and a catalogue stored in part would wait for a later run.
// - Nothing is acknowledged that was not stored: a table that the store could not take, or whose
//   rows could not be put on the disk, ends the run before anything of it is acknowledged, with
//   the words of its outcome's cause (a full or read-only disk, a damaged or busy file, a refused
//   row, else "could not be stored"). Files left out end nothing: the next run fetches them.
// - The busy flag is one: the engine holds it while it runs, the library's file-table refresh
//   may hold it otherwise (tryHoldDownloading); each holder releases only what it holds.
// - Names from the server name a file only when they are one plain path component; others are
//   skipped with a log line.
class SyncModel final : public NetworkRecDelegate, public DownloadProgressDelegate, public ConfigDelegate,
                        public std::enable_shared_from_this<SyncModel> {
    struct Key { };

public:
    enum class Holder { None, Sync, Library };
    using FileStep = SyncFileStep::FileType;
    using enum SyncFileStep::FileType;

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
    int imageType() const { return m_files.imageType(); }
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

    const std::vector<std::string>& downloadList(int fileType) const { return m_files.list(fileType); }
    // The files of the type that this run (or the last one) could not store even on their second
    // attempt; the next run fetches them, as every file missing on disk.
    int unstoredFileCount(int fileType) const { return m_files.unstoredFileCount(fileType); }
    // The files of the type whose transfer failed twice in this run (or the last one).
    int undownloadedFileCount(int fileType) const { return m_files.undownloadedFileCount(fileType); }
    // Stored, or why files of the type were left out in this run (or the last one).
    SyncOutcome filesOutcome(int fileType) const { return m_files.outcome(fileType); }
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
    void acknowledgementRespond(const std::string& tableType);
    // A table reply's store has ended: YES when the run goes on, every table stored; otherwise the
    // run ends, saying why the data could not be stored (or for what broke it meanwhile).
    [[nodiscard]] bool goesOnAfterStore(const SyncOutcome& outcome);
    SyncFileStep::Hooks fileHooks();
    // What follows the file step: the customer tables when they show, else the acknowledgements.
    void afterFiles(const SyncOutcome& outcome);

    std::weak_ptr<SyncModelDelegate> m_delegate;
    Holder m_holder = Holder::None;
    bool m_isSyncAllData = false;
    bool m_needUpdate = false;
    bool m_showUpdate = false;
    bool m_isCatalogOnshow = false;
    bool m_isCustomerOnShow = false;
    bool m_isSalesLibraryOnShow = false;
    int m_needWork = 0;
    std::string m_libraryIsFull;

    bool m_running = false;
    // Tags of the run's message requests still unanswered.
    std::set<int> m_runTags;
    // The message of a break that came while a store ran ("netUnconnect"): told once it ends.
    std::optional<std::string> m_breakAfterStore;
    SyncStoreStep m_storeStep;
    SyncFileStep m_files;
};
