#include "Classes/Sync/SyncStoreStep.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Sync/SyncModel.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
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

void removeFile(const std::optional<std::filesystem::path>& path)
{
    if (!path || !core::FileManager::exists(*path))
        return;
    std::error_code error;
    std::filesystem::remove(*path, error);
}

void logSave(bool saved, const char* failure, bool& failed)
{
    if (saved)
        return;
    core::Log::write(failure);
    failed = true;
}

// Adds the save of a table's rows: a failure is logged and, when the table had rows, noted in
// `failed` (some saves refuse an empty list, which leaves nothing unstored); `saved`, when given,
// hears whether the save went through.
template <class Record>
void saveTable(StoreSlices& store, const RecordList<Record>& rows, const char* failure, const std::shared_ptr<bool>& failed,
               std::shared_ptr<bool> saved = nullptr)
{
    store.save(rows, [failure, failed, saved = std::move(saved), given = !rows.empty()](bool ok) {
        if (saved)
            *saved = ok;
        if (ok)
            return;
        core::Log::write(failure);
        if (given)
            *failed = true;
    });
}

}

void SyncStoreStep::storeCatalogue(SyncModel& run, const std::shared_ptr<const SyncAllTableRst>& reply, Then then)
{
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    const auto& products = reply->productTable;
    slices->add(rangeSlices(products.size(), [&products](std::size_t begin, std::size_t end) {
        auto updated = UpdatedProducts::sharedInstance();
        for (std::size_t i = begin; i < end; ++i)
            updated->add(products[i]->product_id);
        return true;
    }));
    auto failed = std::make_shared<bool>(false);
    auto images = addCatalogueTables(*slices, *reply, failed);
    addImgThumbDeletion(*slices, *reply, images);
    start(run, slices, failed, std::move(then));
}

std::shared_ptr<bool> SyncStoreStep::addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& failed)
{
    auto images = std::make_shared<bool>(false);
    saveTable(store, reply.productTable, "Error on product sync!", failed);
    saveTable(store, reply.productAttributeTable, "Error on ProductAttribute sync!", failed);
    saveTable(store, reply.fieldsAttributeTable, "Error on fieldsProductAttribute sync!", failed);
    saveTable(store, reply.productCategoryXrefTable, "Error on productAndcategoryTable sync!", failed);
    saveTable(store, reply.productPriceTable, "Error on Price sync!", failed);
    saveTable(store, reply.productRelatedTable, "Error on productrelated sync!", failed);
    saveTable(store, reply.imagesTable, "Error on imageTable sync!", failed, images);
    saveTable(store, reply.categoryTable, "Error on category sync!", failed);
    saveTable(store, reply.productRelatedFilesTable, "Error on productRelatedFilesTable sync!", failed);
    saveTable(store, reply.productTagTable, "Error on productTagTable sync!", failed);
    saveTable(store, reply.productRelateTagTable, "Error on productRelateTagTable sync!", failed);
    // The links that the new ones replaced are cleared a slice at a time.
    store.add([rows = SliceRows()]() mutable {
        double start = StoreSlices::workNow();
        std::size_t count = rows.count();
        bool more = ProductModel().clearRetiredRelatedTags(count);
        rows.took(count, StoreSlices::workNow() - start);
        return more;
    });
    return images;
}

bool SyncStoreStep::saveCatalogueTables(const SyncAllTableRst& reply)
{
    StoreSlices store;
    auto images = addCatalogueTables(store, reply, std::make_shared<bool>(false));
    return store.runAll() && *images;
}

void SyncStoreStep::addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved)
{
    const auto& images = reply.imagesTable;
    addReplacedFileDeletion(store, imagesSaved, PublicFunction::ProductImage, images.size(), [&images](std::size_t i, const NameSink& name) {
        name(images[i]->image_thumb_address);
        name(images[i]->image_full_address);
    });
}

void SyncStoreStep::addReplacedFileDeletion(StoreSlices& store, const std::shared_ptr<bool>& saved, int fileType, std::size_t rows, RowNames names)
{
    // A full reply names thousands of files, of which the device may hold few or all: the folder
    // is read once rather than each name looked up, and both the listing and the removals go a
    // slice at a time, as removing many files waits on the disk far longer than a frame.
    struct Listing {
        std::filesystem::path folder;
        std::filesystem::directory_iterator next;
        std::unordered_set<std::string> present;
    };
    auto listing = std::make_shared<Listing>();
    store.add([saved, listing, fileType, started = false, entries = SliceRows()]() mutable {
        if (!*saved)
            return false;
        std::error_code error;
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
            step = rangeSlices(rows, [listing, names](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    names(i, [&listing](const std::optional<std::string>& name) {
                        if (name && !name->empty() && SyncModel::isUsableName(*name) && listing->present.erase(*name))
                            removeFile(listing->folder / *name);
                    });
                }
                return true;
            });
        }
        return step();
    });
}

void SyncStoreStep::storeLibrary(SyncModel& run, const std::shared_ptr<const SyncFileTableRst>& reply, bool incremental, Then then)
{
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    auto failed = std::make_shared<bool>(false);
    // After an incremental request, the documents on disk before the save that the server
    // changed, by id: a changed name makes the old file outdated. Looked up a slice at a time.
    const auto& changed = reply->libFileUpdateTable;
    bool outdating = incremental && !changed.empty();
    auto present = std::make_shared<std::map<int, std::pair<std::string, int>>>();
    if (outdating) {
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
    auto files = addLibraryTables(*slices, *reply, failed);
    const auto& rows = reply->libFileTable;
    addReplacedFileDeletion(*slices, files, PublicFunction::LibraryCover, rows.size(),
        [&rows](std::size_t i, const NameSink& name) { name(rows[i]->cover_image); });
    if (outdating) {
        slices->add(rangeSlices(changed.size(), [&changed, present, failed](std::size_t begin, std::size_t end) {
            auto store = DataAccessManager::sharedDataModel();
            for (std::size_t i = begin; i < end; ++i) {
                int id = std::atoi(changed[i].c_str());
                auto old = present->find(id);
                if (old == present->end())
                    continue;
                auto current = store->getFilesByFileId(id);
                if (current && text(current->file_name) != old->second.first) {
                    removeFile(PublicFunction::filePathWithName(old->second.first, old->second.second));
                    logSave(store->saveToDatabaseLibraryFileId(id), "Error on outdated library file!", *failed);
                }
            }
            return true;
        }));
    }
    start(run, slices, failed, std::move(then));
}

std::shared_ptr<bool> SyncStoreStep::addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply, const std::shared_ptr<bool>& failed)
{
    auto files = std::make_shared<bool>(false);
    saveTable(store, reply.libFileTable, "Error on Files sync!", failed, files);
    saveTable(store, reply.libCategoryTable, "Error on libraryCategory sync!", failed);
    return files;
}

bool SyncStoreStep::saveLibraryTables(const SyncFileTableRst& reply)
{
    StoreSlices store;
    auto files = addLibraryTables(store, reply, std::make_shared<bool>(false));
    return store.runAll() && *files;
}

void SyncStoreStep::storeCustomers(SyncModel& run, const std::shared_ptr<const SyncCustomerTableRst>& reply, Then then)
{
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    auto failed = std::make_shared<bool>(false);
    addCustomerTables(*slices, *reply, failed);
    start(run, slices, failed, std::move(then));
}

void SyncStoreStep::addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply, const std::shared_ptr<bool>& failed)
{
    saveTable(store, reply.customerTable, "Error on Customer sync!", failed);
    saveTable(store, reply.customerAttributeTable, "Error on CustomerAttribute sync!", failed);
    saveTable(store, reply.fieldsAttributeTable, "Error on fieldsCustomerAttribute sync!", failed);
    saveTable(store, reply.customerAddressTable, "Error on customerAddressTable sync!", failed);
    saveTable(store, reply.customerContactTable, "Error on saveToDatabaseCustomerContact sync!", failed);
}

bool SyncStoreStep::saveCustomerTables(const SyncCustomerTableRst& reply)
{
    StoreSlices store;
    addCustomerTables(store, reply, std::make_shared<bool>(false));
    return store.runAll();
}

void SyncStoreStep::start(SyncModel& run, const std::shared_ptr<StoreSlices>& slices, std::shared_ptr<bool> failed, Then then)
{
    drop();
    // The last step stores nothing: the log is synced before it, so that what follows the store
    // runs once every slice's rows are on the disk.
    slices->add([] { return false; });
    m_slices = slices;
    m_failed = std::move(failed);
    m_then = std::move(then);
    continueStore(run);
}

void SyncStoreStep::continueStore(SyncModel& run)
{
    auto slices = m_slices;
    if (!slices)
        return;
    auto state = slices->runPass();
    if (state == StoreSlices::State::More || state == StoreSlices::State::Waiting) {
        // The rest waits for the next pass, so that the window draws and answers in between, or
        // for the log's sync to end. The step lives as long as its run.
        auto next = [this, weak = run.weak_from_this(), generation = run.generation()] {
            auto self = weak.lock();
            if (self && self->generation() == generation)
                continueStore(*self);
        };
        if (state == StoreSlices::State::More)
            core::RunLoop::main().post(std::move(next));
        else
            slices->whenReady(std::move(next));
        return;
    }
    if (m_slices != slices)
        return;
    m_slices.reset();
    auto then = std::exchange(m_then, nullptr);
    bool stored = state == StoreSlices::State::Done && !*std::exchange(m_failed, nullptr);
    // A table that could not be stored, its rows not put on the disk, or the store's database
    // closed or replaced under it: the run goes no further, and the next one fetches what was not
    // stored.
    run.storeEnded(stored, then);
}

void SyncStoreStep::drop()
{
    m_then = nullptr;
    m_failed = nullptr;
    if (auto slices = std::exchange(m_slices, nullptr))
        slices->drop();
}
