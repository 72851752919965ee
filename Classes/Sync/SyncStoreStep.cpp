#include "Classes/Sync/SyncStoreStep.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Sync/SyncModel.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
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
    // A full catalogue names hundreds of thousands of files, of which the device holds few: the
    // folder is read once rather than each name looked up, a slice of its entries at a time.
    struct Listing {
        std::filesystem::path folder;
        std::filesystem::directory_iterator next;
        std::unordered_set<std::string> present;
    };
    auto listing = std::make_shared<Listing>();
    store.add([imagesSaved, listing, started = false]() mutable {
        if (!*imagesSaved)
            return false;
        if (!started) {
            started = true;
            auto folder = PublicFunction::clientFolder();
            if (!folder)
                return false;
            listing->folder = *folder / PublicFunction::localFolderOfType(PublicFunction::ProductImage);
            std::error_code error;
            listing->next = std::filesystem::directory_iterator(listing->folder, error);
            if (error)
                return false;
        }
        std::error_code error;
        for (std::size_t n = 0; n < 2048 && listing->next != std::filesystem::directory_iterator(); ++n) {
            listing->present.insert(listing->next->path().filename().string());
            listing->next.increment(error);
            if (error)
                return false;
        }
        return listing->next != std::filesystem::directory_iterator();
    });
    const auto& images = reply.imagesTable;
    store.add([imagesSaved, listing, &images, step = StoreSlices::Step()]() mutable {
        if (!*imagesSaved || listing->present.empty())
            return false;
        if (!step) {
            step = rangeSlices(images.size(), [listing, &images](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    for (const auto* name : {&images[i]->image_thumb_address, &images[i]->image_full_address}) {
                        if (*name && !(*name)->empty() && SyncModel::isUsableName(**name) && listing->present.erase(**name))
                            removeFile(listing->folder / **name);
                    }
                }
                return true;
            });
        }
        return step();
    });
}


void SyncStoreStep::storeLibrary(SyncModel& run, const std::shared_ptr<const SyncFileTableRst>& reply, bool incremental, Then then)
{
    auto store = DataAccessManager::sharedDataModel();
    // The documents on disk before the save, by id: a changed name makes the old file outdated.
    std::map<int, std::pair<std::string, int>> present;
    for (const auto& file : store->getAllLibFiles()) {
        std::string name = text(file->file_name);
        int type = PublicFunction::getFileType(text(file->type));
        if (name.empty() || !core::isPlainPathComponent(name))
            continue;
        auto path = PublicFunction::filePathWithName(name, type);
        if (path && core::FileManager::exists(*path))
            present[file->id] = {name, type};
    }
    auto slices = std::make_shared<StoreSlices>();
    slices->keep(reply);
    auto failed = std::make_shared<bool>(false);
    auto files = addLibraryTables(*slices, *reply, failed);
    slices->add([reply = reply.get(), files, failed, incremental, present = std::move(present)] {
        if (*files)
            deleteCoverImages(*reply);
        auto store = DataAccessManager::sharedDataModel();
        if (!reply->libFileUpdateTable.empty() && incremental) {
            for (const auto& idText : reply->libFileUpdateTable) {
                int id = std::atoi(idText.c_str());
                auto old = present.find(id);
                if (old == present.end())
                    continue;
                auto current = store->getFilesByFileId(id);
                if (current && text(current->file_name) != old->second.first) {
                    removeFile(PublicFunction::filePathWithName(old->second.first, old->second.second));
                    logSave(store->saveToDatabaseLibraryFileId(id), "Error on outdated library file!", *failed);
                }
            }
        }
        return false;
    });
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

void SyncStoreStep::deleteCoverImages(const SyncFileTableRst& reply)
{
    for (const auto& file : reply.libFileTable) {
        if (file->cover_image && !file->cover_image->empty() && SyncModel::isUsableName(*file->cover_image))
            removeFile(PublicFunction::filePathWithName(*file->cover_image, PublicFunction::LibraryCover));
    }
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
