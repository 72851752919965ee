/*
 * Stores the rows of a catalogue, library or customer reply in slices over main-loop passes,
 * deletes local files that the new rows replace, and reports one SyncOutcome. The store methods
 * queue their steps in a StoreSlices and hand it to start; continueStore runs it pass by pass and
 * calls the caller's function at the end. Steps run long after they are queued, so they share the
 * outcome and the "saved" flags through shared pointers. The save methods queue the same table
 * saves but run them in one go, deleting no files. One store is held at a time: starting another
 * drops the one before.
 */
#include "Classes/Sync/SyncStoreStep.h"

#include "Classes/Common/PublicFunction.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/StoreSlices.h"
#include "Network/SyncAllTableRst.h"
#include "Network/SyncCustomerTableRst.h"
#include "Network/SyncFileTableRst.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

std::string text(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

// A missing path or file is nothing to do. The error_code overload keeps a failed removal from
// throwing; the file then stays and nobody is told.
void removeFile(const std::optional<std::filesystem::path>& path)
{
    if (!path || !core::FileManager::exists(*path))
        return;
    std::error_code error;
    std::filesystem::remove(*path, error);
}

// The first table of a store that is not stored is its outcome.
void noteNotStored(SyncOutcome& outcome, const char* table, StoreFailure failure)
{
    if (outcome.isStored())
        outcome = SyncOutcome::tableNotStored(table, failure);
}

// Adds the save of a table's rows: a failure is logged and, when the table had rows, is the
// store's outcome unless a table before failed (some saves refuse an empty list, which leaves
// nothing unstored); `saved`, when given, hears whether the save went through.
template <class Record>
void saveTable(StoreSlices& store, const RecordList<Record>& rows, const char* table, const char* failure,
               const std::shared_ptr<SyncOutcome>& outcome, std::shared_ptr<bool> saved = nullptr)
{
    // The callback holds a bare reference to the store and bare pointers to the two texts, so all
    // three must still exist when the save ends; the callers pass string literals. Whether rows
    // were given is noted now, when the save is queued.
    store.save(rows, [&store, table, failure, outcome, saved = std::move(saved), given = !rows.empty()](bool ok) {
        if (saved)
            *saved = ok;
        if (ok)
            return;
        core::Log::write(failure);
        if (given)
            noteNotStored(*outcome, table, store.lastFailure());
    });
}

}

void SyncStoreStep::storeCatalogue(const std::shared_ptr<const SyncAllTableRst>& reply, Done done)
{
    auto slices = std::make_shared<StoreSlices>();
    // The steps below refer to the reply's lists by reference and run after this method has
    // returned, so the store is given the reply to keep for them.
    slices->keep(reply);
    const auto& products = reply->productTable;
    // Queued ahead of the saves, so the product ids are noted even when a table later fails to
    // save.
    slices->add(rangeSlices(products.size(), [&products](std::size_t begin, std::size_t end) {
        auto updated = UpdatedProducts::sharedInstance();
        for (std::size_t i = begin; i < end; ++i)
            updated->add(products[i]->product_id);
        return true;
    }));
    auto outcome = std::make_shared<SyncOutcome>();
    auto images = addCatalogueTables(*slices, *reply, outcome);
    // Must be queued after the tables: its steps read the images flag, which the save of
    // imagesTable sets.
    addImgThumbDeletion(*slices, *reply, images);
    start(slices, outcome, std::move(done));
}

std::shared_ptr<bool> SyncStoreStep::addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply, const Outcome& outcome)
{
    // Stays false unless the save of imagesTable reports success, so a save that failed or never
    // ran leaves the old image files alone.
    auto images = std::make_shared<bool>(false);
    saveTable(store, reply.productTable, "productTable", "Error on product sync!", outcome);
    saveTable(store, reply.productAttributeTable, "productAttributeTable", "Error on ProductAttribute sync!", outcome);
    saveTable(store, reply.fieldsAttributeTable, "fieldsAttributeTable", "Error on fieldsProductAttribute sync!", outcome);
    saveTable(store, reply.productCategoryXrefTable, "productCategoryXrefTable", "Error on productAndcategoryTable sync!", outcome);
    saveTable(store, reply.productPriceTable, "productPriceTable", "Error on Price sync!", outcome);
    saveTable(store, reply.productRelatedTable, "productRelatedTable", "Error on productrelated sync!", outcome);
    saveTable(store, reply.imagesTable, "imagesTable", "Error on imageTable sync!", outcome, images);
    saveTable(store, reply.categoryTable, "categoryTable", "Error on category sync!", outcome);
    saveTable(store, reply.productRelatedFilesTable, "productRelatedFilesTable", "Error on productRelatedFilesTable sync!", outcome);
    saveTable(store, reply.productTagTable, "productTagTable", "Error on productTagTable sync!", outcome);
    saveTable(store, reply.productRelateTagTable, "productRelateTagTable", "Error on productRelateTagTable sync!", outcome);
    // The links that the new ones replaced are cleared a slice at a time.
    store.add([rows = SliceRows()]() mutable {
        // The step keeps its SliceRows from call to call and tells it the size and time of each
        // slice. It is called again as long as clearRetiredRelatedTags reports more to clear.
        double start = StoreSlices::workNow();
        std::size_t count = rows.count();
        bool more = ProductModel().clearRetiredRelatedTags(count);
        rows.took(count, StoreSlices::workNow() - start);
        return more;
    });
    return images;
}

SyncOutcome SyncStoreStep::saveCatalogueTables(const SyncAllTableRst& reply)
{
    StoreSlices store;
    auto outcome = std::make_shared<SyncOutcome>();
    (void)addCatalogueTables(store, reply, outcome);
    return saveInOnePass(store, outcome);
}

SyncOutcome SyncStoreStep::saveInOnePass(StoreSlices& store, const Outcome& outcome)
{
    // A failure of the run as a whole belongs to no single table, hence the empty name. If a table
    // has already failed, noteNotStored keeps that one.
    if (!store.runAll())
        noteNotStored(*outcome, "", store.lastFailure());
    return *outcome;
}

void SyncStoreStep::addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved)
{
    const auto& images = reply.imagesTable;
    // Each row can name two files, a thumbnail and a full image. Either may be absent; the
    // deletion step filters those out.
    addReplacedFileDeletion(store, imagesSaved, PublicFunction::ProductImage, images.size(), [&images](std::size_t i, const NameSink& name) {
        name(images[i]->image_thumb_address);
        name(images[i]->image_full_address);
    });
}

// Queues two steps: the first lists the folder, the second removes the listed files that the rows
// name. With a.jpg and b.jpg in the folder and rows naming b.jpg and c.jpg, only b.jpg is removed;
// a.jpg stays because no row names it, and c.jpg costs no disk access.
void SyncStoreStep::addReplacedFileDeletion(StoreSlices& store, const std::shared_ptr<bool>& saved, int fileType, std::size_t rows, RowNames names)
{
    // A full reply names thousands of files, of which the device may hold few or all: the folder
    // is read once rather than each name looked up, and both the listing and the removals go a
    // slice at a time, as removing many files waits on the disk far longer than a frame.
    struct Listing {
        std::filesystem::path folder;
        std::filesystem::directory_iterator next;
        // File names found in the folder and not yet matched by a row; the second step takes each
        // out as it removes the file.
        std::unordered_set<std::string> present;
    };
    auto listing = std::make_shared<Listing>();
    store.add([saved, listing, fileType, started = false, entries = SliceRows()]() mutable {
        // Read when the step runs, not when it is queued. If the save failed, the stored rows may
        // still name the old files, so they must stay.
        if (!*saved)
            return false;
        std::error_code error;
        // The folder is opened on the first call only; later calls go on from the iterator kept in
        // the listing. A folder that cannot be opened leaves the listing empty, which makes the
        // second step do nothing.
        if (!started) {
            started = true;
            auto folder = PublicFunction::clientFolder();
            if (!folder)
                return false;
            listing->folder = *folder / PublicFunction::localFolderOfType(fileType);
            listing->next = std::filesystem::directory_iterator(listing->folder, error);
            if (error)
                return false;
        }
        double start = StoreSlices::workNow();
        std::size_t n = 0;
        for (; n < entries.count() && listing->next != std::filesystem::directory_iterator(); ++n) {
            listing->present.insert(listing->next->path().filename().string());
            listing->next.increment(error);
            // An error midway ends the listing, but the names read so far stay and the second step
            // still works on them.
            if (error)
                return false;
        }
        entries.took(n, StoreSlices::workNow() - start);
        return listing->next != std::filesystem::directory_iterator();
    });
    store.add([saved, listing, rows, names = std::move(names), step = StoreSlices::Step()]() mutable {
        if (!*saved || listing->present.empty())
            return false;
        if (!step) {
            // Built once and kept, because it carries the position in the rows from one call to
            // the next; a new one each time would begin again at row 0.
            step = rangeSlices(rows, [listing, names](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    names(i, [&listing](const std::optional<std::string>& name) {
                        // The name is checked before it is joined to the folder, so an unusable
                        // name from the server never becomes a path. The erase succeeds once per
                        // name, so a name repeated in later rows does not go to the disk again.
                        if (name && !name->empty() && PublicFunction::isUsableName(*name) && listing->present.erase(*name))
                            removeFile(listing->folder / *name);
                    });
                }
                return true;
            });
        }
        return step();
    });
}

void SyncStoreStep::storeLibrary(const std::shared_ptr<const SyncFileTableRst>& reply, bool incremental, Done done)
{
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    auto outcome = std::make_shared<SyncOutcome>();
    // After an incremental request, the documents on disk before the save that the server
    // changed, by id: a changed name makes the old file outdated. Looked up a slice at a time.
    const auto& changed = reply->libFileUpdateTable;
    bool outdating = incremental && !changed.empty();
    // Maps a document's id to its file name and type as they were before the save. Documents
    // without a row, a plain file name or a file on disk are left out, so the later comparison
    // passes over them.
    auto present = std::make_shared<std::map<int, std::pair<std::string, int>>>();
    if (outdating) {
        // Must be queued before the tables are saved, since the save may overwrite the old name.
        // If document 7 was a.pdf here and is b.pdf after the save, the last step removes a.pdf;
        // with the name unchanged it keeps the file.
        slices->add(rangeSlices(changed.size(), [&changed, present](std::size_t begin, std::size_t end) {
            auto store = DataAccessManager::sharedDataModel();
            for (std::size_t i = begin; i < end; ++i) {
                int id = std::atoi(changed[i].c_str());
                auto file = store->getFilesByFileId(id);
                std::string name = file ? text(file->file_name) : std::string();
                int type = file ? PublicFunction::getFileType(text(file->type)) : 0;
                if (name.empty() || !core::isPlainPathComponent(name))
                    continue;
                auto path = PublicFunction::filePathWithName(name, type);
                if (path && core::FileManager::exists(*path))
                    (*present)[id] = {name, type};
            }
            return true;
        }));
    }
    auto files = addLibraryTables(*slices, *reply, outcome);
    const auto& rows = reply->libFileTable;
    // Covers are deleted by name whether or not the request was incremental, provided libFileTable
    // was saved.
    addReplacedFileDeletion(*slices, files, PublicFunction::LibraryCover, rows.size(),
        [&rows](std::size_t i, const NameSink& name) { name(rows[i]->cover_image); });
    if (outdating) {
        slices->add(rangeSlices(changed.size(), [&changed, present, outcome](std::size_t begin, std::size_t end) {
            auto store = DataAccessManager::sharedDataModel();
            for (std::size_t i = begin; i < end; ++i) {
                int id = std::atoi(changed[i].c_str());
                auto old = present->find(id);
                if (old == present->end())
                    continue;
                // Compares with what the database holds now, not with the reply: if the save
                // failed and the old name is still there, the file is kept. A document whose row
                // is gone keeps its file too.
                auto current = store->getFilesByFileId(id);
                if (current && text(current->file_name) != old->second.first) {
                    removeFile(PublicFunction::filePathWithName(old->second.first, old->second.second));
                    if (!store->saveToDatabaseLibraryFileId(id)) {
                        core::Log::write("Error on outdated library file!");
                        auto db = DataBaseConnection::sharedDataBase();
                        // This write does not go through the store's own saves, so the code is
                        // taken from the shared connection, or is 0 when there is none. No errno
                        // is known here.
                        noteNotStored(*outcome, "libFileUpdateTable", {db ? db->lastFailure() : 0, 0});
                    }
                }
            }
            return true;
        }));
    }
    start(slices, outcome, std::move(done));
}

std::shared_ptr<bool> SyncStoreStep::addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply, const Outcome& outcome)
{
    auto files = std::make_shared<bool>(false);
    saveTable(store, reply.libFileTable, "libFileTable", "Error on Files sync!", outcome, files);
    saveTable(store, reply.libCategoryTable, "libCategoryTable", "Error on libraryCategory sync!", outcome);
    return files;
}

SyncOutcome SyncStoreStep::saveLibraryTables(const SyncFileTableRst& reply)
{
    StoreSlices store;
    auto outcome = std::make_shared<SyncOutcome>();
    (void)addLibraryTables(store, reply, outcome);
    return saveInOnePass(store, outcome);
}

void SyncStoreStep::storeCustomers(const std::shared_ptr<const SyncCustomerTableRst>& reply, Done done)
{
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    auto outcome = std::make_shared<SyncOutcome>();
    // Only saves are queued: no step here deletes files, so no "saved" flag is needed.
    addCustomerTables(*slices, *reply, outcome);
    start(slices, outcome, std::move(done));
}

void SyncStoreStep::addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply, const Outcome& outcome)
{
    saveTable(store, reply.customerTable, "customerTable", "Error on Customer sync!", outcome);
    saveTable(store, reply.customerAttributeTable, "customerAttributeTable", "Error on CustomerAttribute sync!", outcome);
    saveTable(store, reply.fieldsAttributeTable, "fieldsAttributeTable", "Error on fieldsCustomerAttribute sync!", outcome);
    saveTable(store, reply.customerAddressTable, "customerAddressTable", "Error on customerAddressTable sync!", outcome);
    saveTable(store, reply.customerContactTable, "customerContactTable", "Error on saveToDatabaseCustomerContact sync!", outcome);
}

SyncOutcome SyncStoreStep::saveCustomerTables(const SyncCustomerTableRst& reply)
{
    StoreSlices store;
    auto outcome = std::make_shared<SyncOutcome>();
    addCustomerTables(store, reply, outcome);
    return saveInOnePass(store, outcome);
}

void SyncStoreStep::start(const std::shared_ptr<StoreSlices>& slices, Outcome outcome, Done done)
{
    // A store still under way is given up, and its caller's function is never called.
    drop();
    // The last step stores nothing: the log is synced before it, so that what follows the store
    // runs once every slice's rows are on the disk.
    slices->add([] { return false; });
    m_slices = slices;
    m_outcome = std::move(outcome);
    m_done = std::move(done);
    // The first pass runs here and now, so the caller's function may be called before start
    // returns. The three members must be set before this.
    continueStore();
}

void SyncStoreStep::continueStore()
{
    // The local copy keeps the store alive through the pass, even if something called during it
    // drops or replaces the member.
    auto slices = m_slices;
    if (!slices)
        return;
    auto state = slices->runPass();
    if (state == StoreSlices::State::More || state == StoreSlices::State::Waiting) {
        // The rest waits for the next pass, so that the window draws and answers in between, or
        // for the log's sync to end. The step alone holds its store: one that is still there is
        // this step's, and a step that is gone took its store along.
        auto next = [this, weak = std::weak_ptr<StoreSlices>(slices)] {
            // The weak pointer is tried first because the step itself may be gone; its members are
            // read only once the store is known to exist.
            if (auto current = weak.lock(); current && current == m_slices)
                continueStore();
        };
        if (state == StoreSlices::State::More)
            core::RunLoop::main().post(std::move(next));
        else
            slices->whenReady(std::move(next));
        return;
    }
    // The store was dropped or replaced during its own pass. The members are then empty or belong
    // to the new store, so nothing is reported.
    if (m_slices != slices)
        return;
    // All three members are emptied before the caller's function runs, because it may start the
    // next store; clearing them afterwards would wipe that one.
    m_slices.reset();
    auto done = std::exchange(m_done, nullptr);
    auto outcome = *std::exchange(m_outcome, nullptr);
    // Every table saved, but the rows not put on the disk, or the store's database closed or
    // replaced under it: the next run fetches what was not stored.
    if (state == StoreSlices::State::Unsynced)
        noteNotStored(outcome, "", slices->lastFailure());
    else if (state != StoreSlices::State::Done)
        noteNotStored(outcome, "", {});
    if (done)
        done(outcome);
}

void SyncStoreStep::drop()
{
    // The function is discarded without being called, so whoever drops a store must not wait for
    // its outcome.
    m_done = nullptr;
    m_outcome = nullptr;
    // The member is emptied before the store is told to drop, so a continueStore reached from
    // there finds nothing to run.
    if (auto slices = std::exchange(m_slices, nullptr))
        slices->drop();
}
