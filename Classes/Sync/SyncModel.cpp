#include "Classes/Sync/SyncModel.h"

#include "Database/DataManager/StoreSlices.h"

#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Login/LoginMode.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/IconModel.h"
#include "Database/DataManager/ImageModel.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Network/DownloadRst.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/RequestDownload.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncAllTableRst.h"
#include "Network/SyncCustomerTableRst.h"
#include "Network/SyncDataFinishRst.h"
#include "Network/SyncFileTableRst.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <utility>
#include <unordered_set>

namespace {

constinit core::SharedInstance<SyncModel> g_shared;

constexpr double kStepDelay = 0.1;
constexpr const char* kFileFolders[] = {"ProductImages", "CatalogImages", "ConfigImages", "LibraryImages", "Pdf",
                                        "Video", "Keynote"};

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

// The names of the entries of the folder, to look names up in; none when it is missing.
std::unordered_set<std::string> filesIn(const std::filesystem::path& folder)
{
    auto names = core::FileManager::list(folder);
    return {std::make_move_iterator(names.begin()), std::make_move_iterator(names.end())};
}

}

std::shared_ptr<SyncModel> SyncModel::sharedInstance()
{
    return g_shared.get([] {
        auto engine = std::make_shared<SyncModel>(Key {});
        std::weak_ptr<SyncModel> weak = engine;
        core::NotificationCenter::defaultCenter().addObserver(weak, "netUnconnect", [weak](const core::Notification&) {
            if (auto self = weak.lock())
                self->netUnconnect();
        });
        return engine;
    });
}

void SyncModel::freeInstance()
{
    if (auto engine = g_shared.take()) {
        engine->m_thumbnails.cancel();
        engine->endRun();
        core::NotificationCenter::defaultCenter().removeObserver(engine.get());
    }
}

SyncModel::SyncModel(Key)
{
    createFileFolders();
}

void SyncModel::createFileFolders()
{
    auto folder = CurrentSession::snapshot()->clientFolder;
    if (folder.empty())
        return;
    for (const char* files : kFileFolders)
        PublicFunction::createDirectoryifNeed(folder + "/" + files);
}

SyncModel::~SyncModel()
{
    m_thumbnails.cancel();
}

bool SyncModel::tryHoldDownloading(Holder holder)
{
    if (holder == Holder::None || m_holder != Holder::None)
        return false;
    m_holder = holder;
    return true;
}

void SyncModel::releaseDownloading(Holder holder)
{
    if (m_holder == holder)
        m_holder = Holder::None;
}

std::string SyncModel::clientKey(const std::string& suffix) const
{
    return CurrentSession::clientID() + "-" + suffix;
}

void SyncModel::beginRun()
{
    endRun();
    m_running = true;
}

void SyncModel::endRun()
{
    ++m_generation;
    // A store still in slices stops here: what it has committed stays, the rest is fetched again.
    dropStore();
    m_running = false;
    m_stepTimer.cancel();
    m_imageListRead.cancel();
    m_runTags.clear();
    m_outstanding.clear();
    m_endedTypes.clear();
}

bool SyncModel::isCurrent(const NetBaseRst& reply) const
{
    if (!m_running)
        return false;
    if (reply.cmdCode == 769) {
        const auto* download = dynamic_cast<const DownloadRst*>(&reply);
        if (!download)
            return false;
        auto type = m_outstanding.find(download->type);
        return type != m_outstanding.end() && type->second.count(download->downloadId);
    }
    return m_runTags.count(reply.requestCode) > 0;
}

void SyncModel::send(const std::shared_ptr<RequestInterfaceBase>& request)
{
    request->setReceiveDelegete(shared_from_this());
    int tag = NetworkModel::sharedInstance()->sendRequest(request);
    if (request->cmdCode != 769)
        m_runTags.insert(tag);
}

void SyncModel::startSyncData()
{
    if (auto delegate = m_delegate.lock())
        delegate->startSyncData();
}

void SyncModel::startSync()
{
    if (LoginMode::sharedInstance()->loginType() != 1) {
        beginRun();
        m_needWork = 1;
        requestLogin();
        return;
    }
    requestSync();
}

void SyncModel::requestLogin()
{
    auto info = LoginMode::sharedInstance()->loginInfo();
    auto request = std::make_shared<RequestLogin>();
    request->userName = info->accountId;
    request->passWord = info->passWord;
    request->clientID = info->clientId;
    request->deviceID = info->deviceId;
    send(request);
}

void SyncModel::requestSync()
{
    // A run whose store is still in slices gives way to the new one rather than interleave.
    if (!m_running || m_store)
        beginRun();
    // The engine may have been made before the client was known (a full resync renews the folder).
    createFileFolders();
    m_retryImageArry.clear();
    m_unstoredFiles.clear();
    LoginMode::sharedInstance()->getUserinfo();
    loadByConfig();
    if (!m_isCatalogOnshow && !m_isSalesLibraryOnShow && !m_isCustomerOnShow) {
        // Nothing would ever end such a run: it ends at once and says why.
        breakSync(Language::stringWithName("NOTHINGTOSYNC"));
        return;
    }
    if (m_isCatalogOnshow) {
        auto request = std::make_shared<RequestSyncAllTable>();
        request->isFull = needSyncAll("ProductSynced");
        send(request);
    } else if (m_isSalesLibraryOnShow) {
        getProgressProduct();
    } else {
        getCustomerSync();
    }
    (void)tryHoldDownloading(Holder::Sync);
    m_existFilesRat = 0;
}

void SyncModel::loadByConfig()
{
    auto config = ConfigManager::sharedInstance();
    m_isCatalogOnshow = config->isOnShow(ConfigManager::Catalogue);
    m_isCustomerOnShow = config->isOnShow(ConfigManager::Customers);
    m_isSalesLibraryOnShow = config->isOnShow(ConfigManager::SalesLibrary);
}

std::string SyncModel::needSyncAll(const std::string& suffix) const
{
    if (m_isSyncAllData || !core::UserDefaults::standard().string(clientKey(suffix)))
        return "true";
    return "false";
}

void SyncModel::getProgressProduct()
{
    auto request = std::make_shared<RequestSyncFileTable>();
    m_libraryIsFull = needSyncAll("FileSynced");
    request->isFull = m_libraryIsFull;
    send(request);
}

void SyncModel::getCustomerSync()
{
    auto request = std::make_shared<RequestSyncCustomerTable>();
    request->isFull = needSyncAll("CustomerSynced");
    send(request);
}

void SyncModel::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply || !isCurrent(*reply))
        return;
    if (reply->cmdCode != 769)
        m_runTags.erase(reply->requestCode);
    if (reply->status && *reply->status == "207") {
        if (auto application = KalvoriaApplication::shared())
            application->logoutWithLockedUser("207", reply->message);
        // The run goes no further, but it ends, so that the button and the library refresh are free.
        breakSync(text(reply->message));
        return;
    }
    switch (reply->cmdCode) {
    case 258: {
        auto session = LoginMode::sharedInstance();
        auto login = std::dynamic_pointer_cast<LoginRst>(reply);
        if (reply->isSuccess()) {
            session->setLoginType(1);
            if (login && login->clientId && !login->clientId->empty() && CurrentSession::clientFolderName(*login->clientId))
                session->setClientID(*login->clientId);
            if (m_needWork == 1)
                requestSync();
        } else {
            session->setLoginType(text(reply->status) == "999" ? 2 : -1);
            if (m_needWork == 1)
                breakSync(text(reply->message));
        }
        break;
    }
    case 513:
        if (auto tables = std::dynamic_pointer_cast<SyncAllTableRst>(reply))
            catalogueRespond(tables);
        break;
    case 515:
        if (auto tables = std::dynamic_pointer_cast<SyncFileTableRst>(reply))
            libraryRespond(tables);
        break;
    case 516:
        if (auto tables = std::dynamic_pointer_cast<SyncCustomerTableRst>(reply))
            customerRespond(tables);
        break;
    case 517:
        if (auto done = std::dynamic_pointer_cast<SyncDataFinishRst>(reply))
            acknowledgementRespond(text(done->tableType));
        break;
    case 769:
        if (auto download = std::dynamic_pointer_cast<DownloadRst>(reply))
            downloadRespond(*download);
        break;
    default:
        break;
    }
}

void SyncModel::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply || !isCurrent(*reply))
        return;
    // The application delegate has taken the "114"; the run ends without a notice of its own.
    breakSync(std::string());
}

void SyncModel::catalogueRespond(const std::shared_ptr<const SyncAllTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
    auto store = std::make_shared<StoreSlices>();
    store->keep(reply);
    const auto& products = reply->productTable;
    store->add(rangeSlices(products.size(), [&products](std::size_t begin, std::size_t end) {
        auto updated = UpdatedProducts::sharedInstance();
        for (std::size_t i = begin; i < end; ++i)
            updated->add(products[i]->product_id);
        return true;
    }));
    auto images = addCatalogueTables(*store, *reply);
    addImgThumbDeletion(*store, *reply, images);
    store->add([this] {
        // Marked only once everything is stored: a store that stops on the way is fetched whole again.
        auto& defaults = core::UserDefaults::standard();
        defaults.set(clientKey("ProductSynced"), "synced");
        ConfigManager::sharedInstance()->flagDic()["Needreloadcatelog"] = "YES";
        (void)defaults.synchronize();
        getProgressProduct();
        return false;
    });
    storeInSlices(store);
}

namespace {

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

std::shared_ptr<bool> SyncModel::addCatalogueTables(StoreSlices& store, const SyncAllTableRst& reply)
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

bool SyncModel::saveCatalogueTables(const SyncAllTableRst& reply)
{
    StoreSlices store;
    auto images = addCatalogueTables(store, reply);
    store.runAll();
    return *images;
}

void SyncModel::addImgThumbDeletion(StoreSlices& store, const SyncAllTableRst& reply, const std::shared_ptr<bool>& imagesSaved)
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
                        if (*name && !(*name)->empty() && isUsableName(**name) && listing->present.erase(**name))
                            removeFile(listing->folder / **name);
                    }
                }
                return true;
            });
        }
        return step();
    });
}

void SyncModel::libraryRespond(const std::shared_ptr<const SyncFileTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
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
    slices->add([this, reply = reply.get(), files, present = std::move(present)] {
        if (*files)
            deleteCoverImages(*reply);
        auto store = DataAccessManager::sharedDataModel();
        if (!reply->libFileUpdateTable.empty() && m_libraryIsFull == "false") {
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
        ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES";
        getProgressFile();
        return false;
    });
    storeInSlices(slices);
}

std::shared_ptr<bool> SyncModel::addLibraryTables(StoreSlices& store, const SyncFileTableRst& reply)
{
    auto files = std::make_shared<bool>(false);
    store.save(reply.libFileTable, logged("Error on Files sync!", files));
    store.save(reply.libCategoryTable, logged("Error on libraryCategory sync!"));
    return files;
}

bool SyncModel::saveLibraryTables(const SyncFileTableRst& reply)
{
    StoreSlices store;
    auto files = addLibraryTables(store, reply);
    store.runAll();
    return *files;
}

void SyncModel::deleteCoverImages(const SyncFileTableRst& reply)
{
    for (const auto& file : reply.libFileTable) {
        if (file->cover_image && !file->cover_image->empty() && isUsableName(*file->cover_image))
            removeFile(PublicFunction::filePathWithName(*file->cover_image, PublicFunction::LibraryCover));
    }
}

bool SyncModel::isUsableName(const std::string& name)
{
    if (core::isPlainPathComponent(name))
        return true;
    core::Log::write("SyncModel: a file name from the server names no file and is skipped");
    return false;
}

std::vector<std::string>& SyncModel::list(int fileType)
{
    return fileType == ProductImages ? m_downloadRemotingPImgList
        : fileType == Icons          ? m_downloadRemotingPImgListIcon
                                     : m_downloadRemotingPImgListLibimg;
}

int SyncModel::unstoredFileCount(int fileType) const
{
    auto found = m_unstoredFiles.find(fileType);
    return found == m_unstoredFiles.end() ? 0 : int(found->second.size());
}

const std::vector<std::string>& SyncModel::downloadList(int fileType) const
{
    return const_cast<SyncModel*>(this)->list(fileType);
}

float& SyncModel::progressOf(int fileType)
{
    return fileType == ProductImages ? m_productProgress : fileType == Icons ? m_iconProgress : m_libProgress;
}

void SyncModel::getProgressFile()
{
    // A large catalogue names hundreds of thousands of images: they are read, and their folders
    // listed, on a worker, and the downloads start when that lands.
    m_imageListRead.cancel();
    std::weak_ptr<SyncModel> weak = weak_from_this();
    m_imageListRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), client = PublicFunction::clientFolder()]() -> std::optional<ImageLists> {
            ImageLists lists;
            if (!StoreReader::read(path, [&] { lists = readImageLists(client); }))
                return std::nullopt;
            return lists;
        },
        [weak, generation = m_generation](std::optional<ImageLists> lists) {
            auto self = weak.lock();
            if (!self || self->m_generation != generation)
                return;
            // No reader could open the store: it is read here, as the writer sees it.
            self->setImageLists(lists ? std::move(*lists) : readImageLists(PublicFunction::clientFolder()));
            self->startDownloadProductImage(ProductImages);
        });
}

SyncModel::ImageLists SyncModel::readImageLists(const std::optional<std::filesystem::path>& client)
{
    ImageLists lists;
    // Each folder is read once, not each name looked up, as a large catalogue names hundreds of
    // thousands of files; a name listed joins its folder's names, so that it is listed once.
    std::map<int, std::unordered_set<std::string>> known;
    auto missing = [&](std::vector<std::string>& into, const std::string& name, int fileType) {
        if (!client || name.empty() || !isUsableName(name))
            return;
        auto folder = known.find(fileType);
        if (folder == known.end())
            folder = known.emplace(fileType, filesIn(*client / PublicFunction::localFolderOfType(fileType))).first;
        if (folder->second.insert(name).second)
            into.push_back(name);
    };
    auto images = ImageModel().getPublishImages(true);
    lists.imageCount = int(images.size() * 2);
    for (auto& image : images) {
        missing(lists.images, image["imageFull"], ProductImages);
        missing(lists.images, image["imageThumb"], ProductImages);
    }
    auto icons = IconModel().getAllIconAddress();
    lists.iconCount = int(icons.size());
    for (const auto& icon : icons)
        missing(lists.icons, icon, Icons);
    auto covers = LibraryFilesModel().getAllFilesImg();
    lists.coverCount = int(covers.size());
    for (const auto& cover : covers)
        missing(lists.covers, cover, Covers);
    return lists;
}

void SyncModel::setImageLists(ImageLists lists)
{
    m_downloadRemotingPImgList = std::move(lists.images);
    m_downloadRemotingPImgListIcon = std::move(lists.icons);
    m_downloadRemotingPImgListLibimg = std::move(lists.covers);
    m_productImgCount = lists.imageCount;
    m_iconImgCount = lists.iconCount;
    m_libImgCount = lists.coverCount;
}

void SyncModel::startDownloadProductImage(int fileType)
{
    if (!m_running)
        return;
    m_imageType = fileType;
    continueDownloadImages();
    auto& names = list(fileType);
    if (names.empty()) {
        m_endedTypes.insert(fileType);
        if (auto delegate = m_delegate.lock())
            delegate->downloadimageFinished(fileType);
        if (!m_running)
            return;
        if (fileType == ProductImages)
            startDownloadProductImage(Icons);
        else if (fileType == Icons)
            startDownloadProductImage(Covers);
        else
            afterFiles();
        return;
    }
    auto request = std::make_shared<RequestDownload>();
    request->imgType = fileType;
    request->progressType = 2;
    request->fileNameList = names;
    m_outstanding[fileType][request->downloadId] = std::set<std::string>(names.begin(), names.end());
    send(request);
}

void SyncModel::continueDownloadImages()
{
    int count = m_imageType == ProductImages ? m_productImgCount : m_imageType == Icons ? m_iconImgCount : m_libImgCount;
    const auto& names = list(m_imageType);
    if (!names.empty() && count >= 1)
        m_existFilesRat = float(1.0 - double(names.size()) / double(count));
}

void SyncModel::downloadRespond(const DownloadRst& reply)
{
    int fileType = reply.type;
    std::string name = text(reply.fileName);
    auto& transfers = m_outstanding[fileType];
    auto transfer = transfers.find(reply.downloadId);
    if (transfer != transfers.end()) {
        transfer->second.erase(name);
        if (transfer->second.empty())
            transfers.erase(transfer);
    }
    if (reply.isSuccess()) {
        core::Log::printf("the file %s was downloaded", name.c_str());
    } else if (!m_retryImageArry.count(name) && !name.empty()) {
        // One more attempt per file and run; a second failure leaves the file out of this run.
        m_retryImageArry.insert(name);
        core::Log::printf("the the file %s can't be down!", name.c_str());
        auto retry = std::make_shared<RequestDownload>();
        retry->imgType = fileType;
        retry->progressType = 2;
        retry->fileNameList = std::vector<std::string>{name};
        transfers[retry->downloadId] = {name};
        send(retry);
    } else if (!name.empty() && m_unstoredFiles[fileType].insert(name).second) {
        core::Log::printf("the file %s could not be stored; the next sync fetches it", name.c_str());
    }
    if (transfers.empty() && fileType == m_imageType && !m_endedTypes.count(fileType))
        fileTypeEnded(fileType);
}

void SyncModel::setProgress(float fraction)
{
    if (!m_running || m_endedTypes.count(m_imageType) || !m_outstanding.count(m_imageType))
        return;
    if (fraction == 0)
        return;
    fraction = std::min(fraction, 1.0f);
    double now = core::RunLoop::main().now();
    double elapsed = 0;
    if (!m_lastTime)
        m_lastTime = now;
    else
        elapsed = now - *m_lastTime;
    float& stored = progressOf(m_imageType);
    if (fraction == stored)
        return;
    stored = fraction;
    int remain = remainingSeconds(elapsed, {{m_downloadRemotingPImgList.size(), m_productProgress},
                                            {m_downloadRemotingPImgListIcon.size(), m_iconProgress},
                                            {m_downloadRemotingPImgListLibimg.size(), m_libProgress}});
    progressRespond(m_existFilesRat + (1 - m_existFilesRat) * fraction, m_imageType, remain);
}

int SyncModel::remainingSeconds(double elapsed, const std::vector<std::pair<std::size_t, float>>& listsAndProgress)
{
    double files = 0;
    float done = 0;
    for (const auto& [count, progress] : listsAndProgress) {
        files += double(count);
        done += float(count) * progress;
    }
    double whole = std::trunc(double(done));
    if (whole == 0)
        return elapsed * files == 0 ? 0 : INT_MAX;
    double remain = std::trunc(elapsed * files / whole - elapsed);
    return int(std::clamp(remain, double(INT_MIN), double(INT_MAX)));
}

void SyncModel::progressRespond(double fraction, int fileType, int remainSeconds)
{
    if (auto delegate = m_delegate.lock())
        delegate->setProgress(fraction, fileType, remainSeconds);
}

void SyncModel::fileTypeEnded(int fileType)
{
    m_endedTypes.insert(fileType);
    m_outstanding.erase(fileType);
    if (progressOf(fileType) != 1) {
        progressOf(fileType) = 1;
        progressRespond(1.0, fileType, 0);
    }
    list(fileType).clear();
    std::weak_ptr<SyncModel> weak = weak_from_this();
    if (fileType == ProductImages) {
        std::vector<std::pair<std::string, std::string>> images;
        for (auto& image : DataAccessManager::sharedDataModel()->getPublishImages(true))
            images.emplace_back(image["imageFull"], image["imageThumb"]);
        if (auto folder = PublicFunction::clientFolder())
            makeThumbnails(*folder / PublicFunction::localFolderOfType(PublicFunction::ProductImage), images);
        m_stepTimer = core::RunLoop::main().after(kStepDelay, weak, [this, generation = m_generation] {
            if (generation == m_generation)
                startDownloadProductImage(Icons);
        });
    } else if (fileType == Icons) {
        m_stepTimer = core::RunLoop::main().after(kStepDelay, weak, [this, generation = m_generation] {
            if (generation == m_generation)
                startDownloadProductImage(Covers);
        });
    } else {
        afterFiles();
    }
}

void SyncModel::makeThumbnails(const std::filesystem::path& folder, const std::vector<std::pair<std::string, std::string>>& images)
{
    auto engine = g_shared.existing();
    core::CancelToken group = engine ? engine->m_thumbnails : core::CancelToken();
    core::WorkQueue::shared()->submit(
        [folder, images](const core::CancelToken& token) {
            for (const auto& [full, thumb] : images) {
                if (token.isCancelled())
                    return;
                PublicFunction::createImgThumb(folder, full, thumb);
            }
        },
        [] { }, group);
}

void SyncModel::afterFiles()
{
    if (m_isCustomerOnShow)
        getCustomerSync();
    else
        syncFinishedtype("product");
}

void SyncModel::customerRespond(const std::shared_ptr<const SyncCustomerTableRst>& reply)
{
    if (!reply->isSuccess()) {
        breakSync(text(reply->message));
        return;
    }
    auto store = std::make_shared<StoreSlices>();
    store->keep(reply);
    addCustomerTables(*store, *reply);
    store->add([this, changed = reply->resultCount() != 0] {
        if (changed) {
            ConfigManager::sharedInstance()->flagDic()["Needreloadcustomer"] = "YES";
            // Read on a worker; the customer screen refreshes when it lands.
            CustomerDataModel::reloadAfterSync();
        }
        if (auto delegate = m_delegate.lock())
            delegate->getCustomerFinished();
        if (m_running)
            syncFinishedtype("product");
        return false;
    });
    storeInSlices(store);
}

void SyncModel::addCustomerTables(StoreSlices& store, const SyncCustomerTableRst& reply)
{
    store.save(reply.customerTable, logged("Error on Customer sync!"));
    store.save(reply.customerAttributeTable, logged("Error on CustomerAttribute sync!"));
    store.save(reply.fieldsAttributeTable, logged("Error on fieldsCustomerAttribute sync!"));
    store.save(reply.customerAddressTable, logged("Error on customerAddressTable sync!"));
    store.save(reply.customerContactTable, logged("Error on saveToDatabaseCustomerContact sync!"));
}

void SyncModel::saveCustomerTables(const SyncCustomerTableRst& reply)
{
    StoreSlices store;
    addCustomerTables(store, reply);
    store.runAll();
}

void SyncModel::storeInSlices(const std::shared_ptr<StoreSlices>& store)
{
    dropStore();
    m_store = store;
    continueStore();
}

void SyncModel::continueStore()
{
    auto store = m_store;
    if (!store)
        return;
    auto state = store->runPass();
    if (state == StoreSlices::State::More) {
        // The rest waits for the next pass, so that the window draws and answers in between.
        core::RunLoop::main().post([weak = weak_from_this(), generation = m_generation] {
            auto self = weak.lock();
            if (self && self->m_generation == generation)
                self->continueStore();
        });
        return;
    }
    if (m_store == store)
        m_store.reset();
    // The store's database was closed or replaced under it: the run cannot go on, and the next
    // one fetches what was not stored.
    if (state == StoreSlices::State::Dropped && m_running)
        breakSync(std::string());
}

void SyncModel::dropStore()
{
    if (auto store = std::exchange(m_store, nullptr))
        store->drop();
}

void SyncModel::syncFinishedtype(const std::string& tableType)
{
    auto request = std::make_shared<RequestSyncDataFinish>();
    request->tableType = tableType;
    send(request);
}

void SyncModel::acknowledgementRespond(const std::string& tableType)
{
    auto& defaults = core::UserDefaults::standard();
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    if (tableType == "product") {
        flags["Needreloadcatelog"] = "YES";
        syncFinishedtype("file");
    } else if (tableType == "file") {
        defaults.set(clientKey("FileSynced"), "synced");
        flags["Needreloadlibrary"] = "YES";
        (void)defaults.synchronize();
        if (m_isCustomerOnShow)
            syncFinishedtype("customer");
        else
            finishedSync();
    } else if (tableType == "customer") {
        defaults.set(clientKey("CustomerSynced"), "synced");
        (void)defaults.synchronize();
        finishedSync();
    }
}

void SyncModel::finishedSync()
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(clientKey("lastsync"), core::DateFormatter::format(core::RunLoop::main().wallNow(), "HH:mm MM/dd/yy"));
    (void)defaults.synchronize();
    endRun();
    // The run has ended, shown or not: nothing may stay blocked by it.
    releaseDownloading(Holder::Sync);
    if (auto delegate = m_delegate.lock())
        delegate->finishedSync();
}

void SyncModel::breakSync(const std::string& message)
{
    endRun();
    releaseDownloading(Holder::Sync);
    if (auto delegate = m_delegate.lock())
        delegate->breakSync(message);
    NetworkModel::sharedInstance()->cancelAllRequests();
}

void SyncModel::resetDownloadProgress()
{
    endRun();
    m_productProgress = 0;
    m_iconProgress = 0;
    m_libProgress = 0;
    m_lastTime.reset();
    releaseDownloading(Holder::Sync);
    m_downloadRemotingPImgList.clear();
    m_downloadRemotingPImgListIcon.clear();
    m_downloadRemotingPImgListLibimg.clear();
}

void SyncModel::netUnconnect()
{
    if (m_running)
        breakSync(Language::stringWithName("NETWORKPOOR"));
}
