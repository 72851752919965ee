#pragma once

#include "Classes/Sync/SyncOutcome.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class StoreSlices;
class SyncAllTableRst;
class SyncCustomerTableRst;
class SyncFileTableRst;

// The store step of a synchronisation run: a table reply's tables handed to the store, which
// stores them in slices across main-loop passes (StoreSlices), with the local files that the new
// rows replace deleted; then the outcome goes to the completion the run gave.
//
// Rules:
// - Owned by its run; main thread only. The next pass reaches the step through its store, which
//   the step alone holds: once the step has dropped it, or is gone, the pass does nothing.
// - One store at a time: a newer one, or drop() (the run's end), drops the slices left. What they
//   committed stays; the next run fetches the rest.
// - done() follows the store once, after the last slice and once the slices' rows are on the
//   disk, and never after a drop. Its outcome is stored, or names the first table that could not
//   be stored (its save answered NO) and why; when every table was saved but the rows could not
//   be put on the disk (the log's sync failed), or the store's database was closed or replaced
//   under it, it names no table. Whoever hears an outcome not stored acknowledges none of it.
// - Names from the server name a file only when they are one plain path component.
class SyncStoreStep {
public:
    using Done = std::function<void(SyncOutcome)>;

    SyncStoreStep() = default;
    SyncStoreStep(const SyncStoreStep&) = delete;
    SyncStoreStep& operator=(const SyncStoreStep&) = delete;

    // Notes the products for the catalogue grid, stores the catalogue tables and deletes the
    // product images that the saved image rows name.
    void storeCatalogue(const std::shared_ptr<const SyncAllTableRst>& reply, Done done);
    // Stores the library tables and deletes the covers that the saved rows name; after an
    // incremental request, also each document whose file changed its name, which is listed as
    // an outdated download.
    void storeLibrary(const std::shared_ptr<const SyncFileTableRst>& reply, bool incremental, Done done);
    void storeCustomers(const std::shared_ptr<const SyncCustomerTableRst>& reply, Done done);
    bool isStoring() const { return m_slices != nullptr; }
    void drop();

    // The same saves, all in one pass; a failed table is logged and the next one saved.
    [[nodiscard]] static SyncOutcome saveCatalogueTables(const SyncAllTableRst& reply);
    [[nodiscard]] static SyncOutcome saveLibraryTables(const SyncFileTableRst& reply);
    [[nodiscard]] static SyncOutcome saveCustomerTables(const SyncCustomerTableRst& reply);

private:
    // The outcome of a store so far: the first table not stored.
    using Outcome = std::shared_ptr<SyncOutcome>;
    // Each adds the saves of its tables; the first two answer whether the image rows (the library
    // files) were saved, once the store has run.
    static std::shared_ptr<bool> addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply, const Outcome& outcome);
    static std::shared_ptr<bool> addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply, const Outcome& outcome);
    static void addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply, const Outcome& outcome);
    static void addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved);
    // The names of a saved row's files, each handed to the sink.
    using NameSink = std::function<void(const std::optional<std::string>& name)>;
    using RowNames = std::function<void(std::size_t row, const NameSink& name)>;
    // Adds the deletion of the local files of the type that the rows name, once `saved` holds
    // YES, so that the file step fetches them again.
    static void addReplacedFileDeletion(StoreSlices& store, const std::shared_ptr<bool>& saved, int fileType, std::size_t rows, RowNames names);
    // Runs the store in one pass and answers its outcome.
    static SyncOutcome saveInOnePass(StoreSlices& store, const Outcome& outcome);
    // Drops the store before and stores this one, a slice per pass; done() follows it.
    void start(const std::shared_ptr<StoreSlices>& slices, Outcome outcome, Done done);
    void continueStore();

    std::shared_ptr<StoreSlices> m_slices;
    Outcome m_outcome;
    Done m_done;
};
