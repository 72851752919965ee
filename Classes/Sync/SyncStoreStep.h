#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class StoreSlices;
class SyncAllTableRst;
class SyncCustomerTableRst;
class SyncFileTableRst;
class SyncModel;

// The store step of a synchronisation run: a table reply's tables handed to the store, which
// stores them in slices across main-loop passes (StoreSlices), with the local files that the new
// rows replace deleted; then what follows in the run.
//
// Rules:
// - Owned by its run (SyncModel), which hands itself to every call; main thread only. The next
//   pass reaches the run through a weak reference and does nothing once the run has ended.
// - One store at a time: a newer one, or drop() (the run's end), drops the slices left. What they
//   committed stays; the next run fetches the rest.
// - then() follows the store: it runs after the last slice, once the slices' rows are on the
//   disk, and never after a drop. When a table could not be stored (its save answered NO), its
//   rows could not be put on the disk (the log's sync failed), or the store's database was closed
//   or replaced under it, the run ends instead (SyncModel::storeEnded): nothing of it is
//   acknowledged.
// - Names from the server name a file only when they are one plain path component.
class SyncStoreStep {
public:
    using Then = std::function<void()>;

    SyncStoreStep() = default;
    SyncStoreStep(const SyncStoreStep&) = delete;
    SyncStoreStep& operator=(const SyncStoreStep&) = delete;

    // Notes the products for the catalogue grid, stores the catalogue tables and deletes the
    // product images that the saved image rows name.
    void storeCatalogue(SyncModel& run, const std::shared_ptr<const SyncAllTableRst>& reply, Then then);
    // Stores the library tables and deletes the covers that the saved rows name; after an
    // incremental request, also each document whose file changed its name, which is listed as
    // an outdated download.
    void storeLibrary(SyncModel& run, const std::shared_ptr<const SyncFileTableRst>& reply, bool incremental, Then then);
    void storeCustomers(SyncModel& run, const std::shared_ptr<const SyncCustomerTableRst>& reply, Then then);
    bool isStoring() const { return m_slices != nullptr; }
    void drop();

    // The same saves, all in one pass; a failed table is logged and the next one saved. The first
    // two answer whether the image rows (the library files) were saved; each answers NO when the
    // rows could not be put on the disk.
    [[nodiscard]] static bool saveCatalogueTables(const SyncAllTableRst& reply);
    [[nodiscard]] static bool saveLibraryTables(const SyncFileTableRst& reply);
    [[nodiscard]] static bool saveCustomerTables(const SyncCustomerTableRst& reply);

private:
    // Each adds the saves of its tables; a table that is not stored sets `failed`.
    static std::shared_ptr<bool> addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& failed);
    static std::shared_ptr<bool> addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply, const std::shared_ptr<bool>& failed);
    static void addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply, const std::shared_ptr<bool>& failed);
    static void addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved);
    // The names of a saved row's files, each handed to the sink.
    using NameSink = std::function<void(const std::optional<std::string>& name)>;
    using RowNames = std::function<void(std::size_t row, const NameSink& name)>;
    // Adds the deletion of the local files of the type that the rows name, once `saved` holds
    // YES, so that the file step fetches them again.
    static void addReplacedFileDeletion(StoreSlices& store, const std::shared_ptr<bool>& saved, int fileType, std::size_t rows, RowNames names);
    // Drops the store before and stores this one, a slice per pass; then() follows it.
    void start(SyncModel& run, const std::shared_ptr<StoreSlices>& slices, std::shared_ptr<bool> failed, Then then);
    void continueStore(SyncModel& run);

    std::shared_ptr<StoreSlices> m_slices;
    std::shared_ptr<bool> m_failed;
    Then m_then;
};
