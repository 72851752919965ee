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

void logSave(bool saved, const char* failure)
{
    if (!saved)
        core::Log::write(failure);
}

// What follows a table's store: its failure logged, and told to `saved` when given.
StoreSlices::Saved logged(const char* failure, std::shared_ptr<bool> saved = nullptr)
{
    return [failure, saved = std::move(saved)](bool ok) {
        logSave(ok, failure);
        if (saved)
            *saved = ok;
    };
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
    auto images = addCatalogueTables(*slices, *reply);
    addImgThumbDeletion(*slices, *reply, images);
    slices->add([then = std::move(then)] {
        then();
        return false;
    });
    start(run, slices);
}

std::shared_ptr<bool> SyncStoreStep::addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply)
{
    auto images = std::make_shared<bool>(false);
    store.save(reply.productTable, logged("Error on product sync!"));
    store.save(reply.productAttributeTable, logged("Error on ProductAttribute sync!"));
    store.save(reply.fieldsAttributeTable, logged("Error on fieldsProductAttribute sync!"));
    store.save(reply.productCategoryXrefTable, logged("Error on productAndcategoryTable sync!"));
    store.save(reply.productPriceTable, logged("Error on Price sync!"));
    store.save(reply.productRelatedTable, logged("Error on productrelated sync!"));
    store.save(reply.imagesTable, logged("Error on imageTable sync!", images));
    store.save(reply.categoryTable, logged("Error on category sync!"));
    store.save(reply.productRelatedFilesTable, logged("Error on productRelatedFilesTable sync!"));
    store.save(reply.productTagTable, logged("Error on productTagTable sync!"));
    store.save(reply.productRelateTagTable, logged("Error on productRelateTagTable sync!"));
    return images;
}

bool SyncStoreStep::saveCatalogueTables(const SyncAllTableRst& reply)
{
    StoreSlices store;
    auto images = addCatalogueTables(store, reply);
    store.runAll();
    return *images;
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
    auto files = addLibraryTables(*slices, *reply);
    slices->add([reply = reply.get(), files, incremental, present = std::move(present), then = std::move(then)] {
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
                    logSave(store->saveToDatabaseLibraryFileId(id), "Error on outdated library file!");
                }
            }
        }
        then();
        return false;
    });
    start(run, slices);
}

std::shared_ptr<bool> SyncStoreStep::addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply)
{
    auto files = std::make_shared<bool>(false);
    store.save(reply.libFileTable, logged("Error on Files sync!", files));
    store.save(reply.libCategoryTable, logged("Error on libraryCategory sync!"));
    return files;
}

bool SyncStoreStep::saveLibraryTables(const SyncFileTableRst& reply)
{
    StoreSlices store;
    auto files = addLibraryTables(store, reply);
    store.runAll();
    return *files;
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
    addCustomerTables(*slices, *reply);
    slices->add([then = std::move(then)] {
        then();
        return false;
    });
    start(run, slices);
}

void SyncStoreStep::addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply)
{
    store.save(reply.customerTable, logged("Error on Customer sync!"));
    store.save(reply.customerAttributeTable, logged("Error on CustomerAttribute sync!"));
    store.save(reply.fieldsAttributeTable, logged("Error on fieldsCustomerAttribute sync!"));
    store.save(reply.customerAddressTable, logged("Error on customerAddressTable sync!"));
    store.save(reply.customerContactTable, logged("Error on saveToDatabaseCustomerContact sync!"));
}

void SyncStoreStep::saveCustomerTables(const SyncCustomerTableRst& reply)
{
    StoreSlices store;
    addCustomerTables(store, reply);
    store.runAll();
}

void SyncStoreStep::start(SyncModel& run, const std::shared_ptr<StoreSlices>& slices)
{
    drop();
    m_slices = slices;
    continueStore(run);
}

void SyncStoreStep::continueStore(SyncModel& run)
{
    auto slices = m_slices;
    if (!slices)
        return;
    auto state = slices->runPass();
    if (state == StoreSlices::State::More) {
        // The rest waits for the next pass, so that the window draws and answers in between. The
        // step lives as long as its run.
        core::RunLoop::main().post([this, weak = run.weak_from_this(), generation = run.generation()] {
            auto self = weak.lock();
            if (self && self->generation() == generation)
                continueStore(*self);
        });
        return;
    }
    if (m_slices == slices)
        m_slices.reset();
    // The store's database was closed or replaced under it: the run cannot go on, and the next
    // one fetches what was not stored.
    if (state == StoreSlices::State::Dropped && run.isRunning())
        run.breakSync(std::string());
}

void SyncStoreStep::drop()
{
    if (auto slices = std::exchange(m_slices, nullptr))
        slices->drop();
}
