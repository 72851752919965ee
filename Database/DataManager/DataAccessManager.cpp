#include "Database/DataManager/DataAccessManager.h"

#include "Database/DataManager/CategoryModel.h"
#include "Database/DataManager/CompareModel.h"
#include "Database/DataManager/ConfigMode.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/FavoriteModel.h"
#include "Database/DataManager/IconModel.h"
#include "Database/DataManager/ImageModel.h"
#include "Database/DataManager/LibraryCategoryModel.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/LoginUserModel.h"
#include "Database/DataManager/PriceModel.h"
#include "Database/DataManager/ProductMaterialModel.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ProductRelatedModel.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Database/DataManager/StoreSession.h"
#include "Database/DataManager/productAndcategoryXrefModel.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

std::shared_ptr<DataAccessManager>& sharedManager()
{
    static std::shared_ptr<DataAccessManager> manager;
    return manager;
}

bool flushToDisk(const fs::path& file)
{
    int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool flushed = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return flushed;
}

}

std::shared_ptr<DataAccessManager> DataAccessManager::sharedDataModel()
{
    auto& manager = sharedManager();
    if (manager)
        return manager;
    manager = std::make_shared<DataAccessManager>(Key {});
    fs::path path = dataFilePath();
    bool copied = false;
    if (!path.empty() && createEditableDatabaseOfDataCacheStoreIfNeeded(path, copied)) {
        auto db = DataBaseConnection::databaseWithPath(path);
        if (db->open()) {
            db->setShouldCacheStatements(true);
            manager->createModels();
        }
    }
    if (!manager->hasModels()) {
        core::Log::write("Open database error!");
        return manager;
    }
    // A fresh copy gets the tables that the code creates, whatever the ready-made file holds.
    if (copied)
        manager->updateVersion();
    return manager;
}

void DataAccessManager::releaseDataModel()
{
    sharedManager().reset();
    DataBaseConnection::releaseDataBase();
}

fs::path DataAccessManager::dataFilePath()
{
    auto folder = core::clientFolderName(StoreSession::current().clientID);
    if (!folder)
        return {};
    return core::Locations::documentsFolder() / *folder / kDatabaseFileName;
}

bool DataAccessManager::createEditableDatabaseOfDataCacheStoreIfNeeded(const fs::path& file, bool& copied)
{
    copied = false;
    std::error_code error;
    fs::path folder = file.parent_path();
    if (!fs::is_directory(folder, error)) {
        if (fs::create_directories(folder, error))
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
        error.clear();
    }
    if (fs::exists(file, error))
        return true;
    fs::path source = core::Locations::bundleFolder() / kDatabaseFileName;
    fs::path partial = file;
    partial += ".partial";
    fs::remove(partial, error);
    error.clear();
    bool done = fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error);
    if (done) {
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
        done = !error && flushToDisk(partial);
    }
    if (done) {
        fs::rename(partial, file, error);
        done = !error;
    }
    if (!done) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        core::Log::printf("Failed to create writable image cache plist file with message '%s'.",
            error ? error.message().c_str() : "the copy could not be written");
        return false;
    }
    copied = true;
    return true;
}

DataAccessManager::DataAccessManager(Key) { }

DataAccessManager::~DataAccessManager() = default;

void DataAccessManager::createModels()
{
    m_productmodel = std::make_shared<ProductModel>();
    m_imagemodel = std::make_shared<ImageModel>();
    m_categorymodel = std::make_shared<CategoryModel>();
    m_pacmodel = std::make_shared<productAndcategoryXrefModel>();
    m_iconmodel = std::make_shared<IconModel>();
    m_favoritemodel = std::make_shared<FavoriteModel>();
    m_comparemodel = std::make_shared<CompareModel>();
    m_pricemodel = std::make_shared<PriceModel>();
    m_productrelatedmodel = std::make_shared<ProductRelatedModel>();
    m_productMaterialModel = std::make_shared<ProductMaterialModel>();
    m_libraryCategoryModel = std::make_shared<LibraryCategoryModel>();
    m_libraryFilesModel = std::make_shared<LibraryFilesModel>();
    m_customerModel = std::make_shared<CustomerModel>();
    m_configMode = std::make_shared<ConfigMode>();
    m_quoteOrderModel = std::make_shared<QuoteOrderModel>();
    m_loginUserModel = std::make_shared<LoginUserModel>();
    m_dataModelList = {m_productmodel, m_imagemodel, m_categorymodel, m_pacmodel, m_iconmodel, m_favoritemodel,
        m_comparemodel, m_pricemodel, m_productrelatedmodel, m_productMaterialModel, m_libraryCategoryModel,
        m_libraryFilesModel, m_customerModel, m_configMode, m_quoteOrderModel, m_loginUserModel};
}

void DataAccessManager::updateVersion()
{
    for (const auto& model : m_dataModelList)
        model->updateVersion();
}

bool DataAccessManager::syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows)
{
    return m_configMode ? m_configMode->syncConfigData(rows) : false;
}

std::shared_ptr<ConfigEntity> DataAccessManager::queryConfig(const std::optional<std::string>& kind)
{
    return m_configMode ? m_configMode->queryConfig(kind) : nullptr;
}

bool DataAccessManager::saveUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    return m_loginUserModel ? m_loginUserModel->saveUserInfo(login) : false;
}

std::string DataAccessManager::checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    return m_loginUserModel ? m_loginUserModel->checkLocalUserInfo(login) : "210";
}
