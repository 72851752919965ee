#include "Database/DataManager/DataAccessManager.h"

#include "Classes/Services/CurrentSession.h"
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
#include "Database/DataManager/productAndcategoryXrefModel.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"

namespace fs = std::filesystem;

namespace {

std::shared_ptr<DataAccessManager>& sharedManager()
{
    static std::shared_ptr<DataAccessManager> manager;
    return manager;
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
    auto folder = CurrentSession::snapshot()->clientFolder;
    if (folder.empty())
        return {};
    return core::Locations::documentsFolder() / folder / kDatabaseFileName;
}

bool DataAccessManager::createEditableDatabaseOfDataCacheStoreIfNeeded(const fs::path& file, bool& copied)
{
    copied = false;
    fs::path folder = file.parent_path();
    // A folder that cannot be made fails the copy below, which reports it.
    if (!core::FileManager::isDirectory(folder))
        (void)core::FileManager::createPrivateFolder(folder);
    if (core::FileManager::exists(file)) {
        // A database made before its files were kept private becomes private now.
        std::error_code error;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
        return true;
    }
    if (!core::FileManager::copyAtomically(core::Locations::bundleFolder() / kDatabaseFileName, file)) {
        core::Log::write("Failed to create writable image cache plist file with message 'the copy could not be written'.");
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
    m_quoteOrderModel->setLookups(m_customerModel, m_productmodel);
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

RecordList<kalvoria_compare_Entity> DataAccessManager::getCompares()
{
    return m_comparemodel ? m_comparemodel->getCompares() : RecordList<kalvoria_compare_Entity> {};
}

std::shared_ptr<kalvoria_compare_Entity> DataAccessManager::getCompareByCompareId(int productId)
{
    return m_comparemodel ? m_comparemodel->getCompareByCompareId(productId) : nullptr;
}

bool DataAccessManager::saveToDatabaseCompare(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    return m_comparemodel ? m_comparemodel->saveToDatabaseCompare(productId, sku, name) : false;
}

void DataAccessManager::deleteSingleCompareByCompareId(int productId)
{
    if (m_comparemodel)
        m_comparemodel->deleteSingleCompareByCompareId(productId);
}

void DataAccessManager::deleteAllCompare()
{
    if (m_comparemodel)
        m_comparemodel->deleteAllCompare();
}

RecordList<kalvoria_favorite_Entity> DataAccessManager::getFavorites()
{
    return m_favoritemodel ? m_favoritemodel->getFavorites() : RecordList<kalvoria_favorite_Entity> {};
}

std::shared_ptr<kalvoria_favorite_Entity> DataAccessManager::getFavoriteByFavoriteId(int productId)
{
    return m_favoritemodel ? m_favoritemodel->getFavoriteByFavoriteId(productId) : nullptr;
}

bool DataAccessManager::saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    return m_favoritemodel ? m_favoritemodel->saveToDatabaseFavorite(productId, sku, name) : false;
}

void DataAccessManager::deleteSingleFavoriteByFavoriteId(int productId)
{
    if (m_favoritemodel)
        m_favoritemodel->deleteSingleFavoriteByFavoriteId(productId);
}

void DataAccessManager::deleteAllFavorites()
{
    if (m_favoritemodel)
        m_favoritemodel->deleteAllFavorites();
}

RecordList<kalvoria_product_Entity> DataAccessManager::getAllProducts()
{
    return m_productmodel ? m_productmodel->getAllProducts() : RecordList<kalvoria_product_Entity> {};
}

RecordList<kalvoria_product_Entity> DataAccessManager::getProductsByCategory_id(int categoryId)
{
    return m_productmodel ? m_productmodel->getProductsByCategory_id(categoryId) : RecordList<kalvoria_product_Entity> {};
}

std::shared_ptr<kalvoria_product_Entity> DataAccessManager::getProductByProductId(int productId)
{
    return m_productmodel ? m_productmodel->getProductByProductId(productId) : nullptr;
}

RecordList<kalvoria_product_Entity> DataAccessManager::getProductsBySearchString(const std::optional<std::string>& text)
{
    return m_productmodel ? m_productmodel->getProductsBySearchString(text) : RecordList<kalvoria_product_Entity> {};
}

RecordList<product_attribute_cell_Entity> DataAccessManager::getProductAttributeByProductId(int productId)
{
    return m_productmodel ? m_productmodel->getProductAttributeByProductId(productId) : RecordList<product_attribute_cell_Entity> {};
}

RecordList<kalvoria_tag_entity> DataAccessManager::getAllProductTags()
{
    return m_productmodel ? m_productmodel->getAllProductTags() : RecordList<kalvoria_tag_entity> {};
}

RecordList<kalvoria_tag_entity> DataAccessManager::getTagsByProductID(int productId)
{
    return m_productmodel ? m_productmodel->getTagsByProductID(productId) : RecordList<kalvoria_tag_entity> {};
}

std::vector<std::string> DataAccessManager::getAllTagsByProductID(int productId)
{
    return m_productmodel ? m_productmodel->getAllTagsByProduct_id(productId) : std::vector<std::string> {};
}

std::optional<RecordList<kalvoria_product_Entity>> DataAccessManager::getrelatedProductIDsByProductid(int productId)
{
    return m_productrelatedmodel ? m_productrelatedmodel->getrelatedProductIDsByProductid(productId) : std::nullopt;
}

RecordList<kalvoria_library_files_Entity> DataAccessManager::getProductRelatedFilesByProductId(int productId)
{
    return m_productMaterialModel ? m_productMaterialModel->getProductRelatedFilesByProductId(productId) : RecordList<kalvoria_library_files_Entity> {};
}

bool DataAccessManager::saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& records)
{
    return m_productmodel ? m_productmodel->saveToDatabaseProduct(records) : false;
}

bool DataAccessManager::saveToDatabaseProductAttribute(const std::optional<RecordList<kalvoria_product_attribute_Entity>>& records)
{
    return m_productmodel ? m_productmodel->saveToDatabaseProductAttribute(records) : false;
}

bool DataAccessManager::saveToDatabaseFieldsProductAttribute(const std::optional<RecordList<kalvoria_fields_product_attribute_Entity>>& records)
{
    return m_productmodel ? m_productmodel->saveToDatabaseFieldsProductAttribute(records) : false;
}

bool DataAccessManager::saveToDatabaseProductTag(const std::optional<RecordList<kalvoria_tag_entity>>& records)
{
    return m_productmodel ? m_productmodel->saveToDatabaseProductTag(records) : false;
}

bool DataAccessManager::saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& records)
{
    return m_productmodel ? m_productmodel->saveToDatabaseProductRelatedTag(records) : false;
}

bool DataAccessManager::saveToDatabaseProductrelated(const std::optional<RecordList<kalvoria_product_related_Entity>>& records)
{
    return m_productrelatedmodel ? m_productrelatedmodel->saveToDatabaseProductrelated(records) : false;
}

bool DataAccessManager::saveToDatabaseProductRelatedFile(const std::optional<RecordList<kalvoria_product_related_files_Entity>>& records)
{
    return m_productMaterialModel ? m_productMaterialModel->saveToDatabaseProductRelatedFile(records) : false;
}

RecordList<kalvoria_category_Entity> DataAccessManager::getCategoryWithParentCategoryid(int parentId)
{
    return m_categorymodel ? m_categorymodel->getCategoryWithParentCategoryid(parentId) : RecordList<kalvoria_category_Entity> {};
}

std::shared_ptr<kalvoria_category_Entity> DataAccessManager::getCategoryWithCategoryid(int categoryId)
{
    return m_categorymodel ? m_categorymodel->getCategoryWithCategoryid(categoryId) : std::make_shared<kalvoria_category_Entity>();
}

int DataAccessManager::getParentCategoryId(int categoryId)
{
    return m_categorymodel ? m_categorymodel->getParentCategoryId(categoryId) : 0;
}

int DataAccessManager::getCategoryCountUnderCategoryid(int categoryId)
{
    return m_categorymodel ? m_categorymodel->getCategoryCountUnderCategoryid(categoryId) : 0;
}

bool DataAccessManager::saveToDatabaseCategory(const std::optional<RecordList<kalvoria_category_Entity>>& records)
{
    return m_categorymodel ? m_categorymodel->saveToDatabaseCategory(records) : false;
}

bool DataAccessManager::saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& records)
{
    return m_pacmodel ? m_pacmodel->saveToDatabasePxrefC(records) : false;
}

std::shared_ptr<kalvoria_image_Entity> DataAccessManager::getImageByKeyId(int productId)
{
    return m_imagemodel ? m_imagemodel->getImageByKeyId(productId) : nullptr;
}

RecordList<kalvoria_image_Entity> DataAccessManager::getManyImageByKeyId(int productId)
{
    return m_imagemodel ? m_imagemodel->getManyImageByKeyId(productId) : RecordList<kalvoria_image_Entity> {};
}

std::vector<std::map<std::string, std::string>> DataAccessManager::getPublishImages(bool published)
{
    return m_imagemodel ? m_imagemodel->getPublishImages(published) : std::vector<std::map<std::string, std::string>> {};
}

bool DataAccessManager::saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& records)
{
    return m_imagemodel ? m_imagemodel->saveToDatabaseImage(records) : false;
}

std::optional<std::string> DataAccessManager::getFullImagePathByTitle(const std::optional<std::string>& title)
{
    return m_imagemodel ? m_imagemodel->getFullImagePathByName(title) : std::nullopt;
}

std::vector<std::string> DataAccessManager::getAllIconAddress()
{
    return m_iconmodel ? m_iconmodel->getAllIconAddress() : std::vector<std::string> {};
}

bool DataAccessManager::saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& records)
{
    return m_iconmodel ? m_iconmodel->saveToDatabaseIcon(records) : false;
}

std::shared_ptr<kalvoria_product_price_Entity> DataAccessManager::getPriceEntityByProductId(int productId)
{
    return m_pricemodel ? m_pricemodel->getPriceEntityByProductId(productId) : std::make_shared<kalvoria_product_price_Entity>();
}

bool DataAccessManager::saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& records)
{
    return m_pricemodel ? m_pricemodel->saveToDatabasePrice(records) : false;
}

RecordList<kalvoria_library_category_Entity> DataAccessManager::getLibraryCategorys()
{
    return m_libraryCategoryModel ? m_libraryCategoryModel->getLibraryCategorys() : RecordList<kalvoria_library_category_Entity> {};
}

bool DataAccessManager::saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& records)
{
    return m_libraryCategoryModel ? m_libraryCategoryModel->saveToDatabaseLibraryCategory(records) : false;
}

RecordList<kalvoria_library_files_Entity> DataAccessManager::getLibFilesBycatalogId(int categoryId)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getLibFilesBycatalogId(categoryId) : RecordList<kalvoria_library_files_Entity> {};
}

RecordList<kalvoria_library_files_Entity> DataAccessManager::getAllLibFiles()
{
    return m_libraryFilesModel ? m_libraryFilesModel->getAllLibFiles() : RecordList<kalvoria_library_files_Entity> {};
}

std::shared_ptr<kalvoria_library_files_Entity> DataAccessManager::getFilesByFileId(int fileId)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getFilesByFileId(fileId) : nullptr;
}

std::optional<std::string> DataAccessManager::getTitleByFileName(const std::optional<std::string>& fileName)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getTitleByFileName(fileName) : std::nullopt;
}

std::optional<std::string> DataAccessManager::getCoverImageByFileName(const std::optional<std::string>& fileName)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getCoverImageByFileName(fileName) : std::nullopt;
}

std::optional<std::string> DataAccessManager::getFileTypeByFileName(const std::optional<std::string>& fileName)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getFileTypeByFileName(fileName) : std::nullopt;
}

int DataAccessManager::getFileIDbyFileName(const std::optional<std::string>& fileName)
{
    return m_libraryFilesModel ? m_libraryFilesModel->getFileIDbyFileName(fileName) : 0;
}

std::vector<std::string> DataAccessManager::getAllFilesImg()
{
    return m_libraryFilesModel ? m_libraryFilesModel->getAllFilesImg() : std::vector<std::string> {};
}

bool DataAccessManager::saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& records)
{
    return m_libraryFilesModel ? m_libraryFilesModel->saveToDatabaseLibraryFiles(records) : false;
}

bool DataAccessManager::saveToDatabaseLibraryFileId(int fileId)
{
    return m_libraryCategoryModel ? m_libraryCategoryModel->saveToDatabaseLibraryFileId(fileId) : false;
}

std::vector<int> DataAccessManager::getAllLibFilesIDS()
{
    return m_libraryCategoryModel ? m_libraryCategoryModel->getAllLibFilesIDS() : std::vector<int> {};
}

void DataAccessManager::deleteFileId(int fileId)
{
    if (m_libraryCategoryModel)
        m_libraryCategoryModel->deleteFileId(fileId);
}

std::map<int, std::shared_ptr<CustomerListEntry>> DataAccessManager::getAllCustomers(bool showAll)
{
    return m_customerModel ? m_customerModel->getAllCustomers(showAll) : std::map<int, std::shared_ptr<CustomerListEntry>> {};
}

RecordList<customer_attribute_cell_Entity> DataAccessManager::getAllAttributes()
{
    return m_customerModel ? m_customerModel->getAllAttributes() : RecordList<customer_attribute_cell_Entity> {};
}

RecordList<kalvoria_customer_attribute_Entity> DataAccessManager::getCustomerAttributes(int customerId)
{
    return m_customerModel ? m_customerModel->getCustomerAttributes(customerId) : RecordList<kalvoria_customer_attribute_Entity> {};
}

int DataAccessManager::getLastLocalCustomerId()
{
    return m_customerModel ? m_customerModel->getLastLocalCustomerId() : 0;
}

int DataAccessManager::getLastLocalCustomerAddressId()
{
    return m_customerModel ? m_customerModel->getLastLocalCustomerAddressId() : 0;
}

int DataAccessManager::getLastLocalCustomerAttributesId()
{
    return m_customerModel ? m_customerModel->getLastLocalCustomerAttributesId() : 0;
}

int DataAccessManager::getLastLocalCustomerContactsId()
{
    return m_customerModel ? m_customerModel->getLastLocalCustomerContactsId() : 0;
}

bool DataAccessManager::saveToDatabaseCustomer(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return m_customerModel ? m_customerModel->saveToDatabaseCustomer(records) : false;
}

bool DataAccessManager::saveToDatabaseCustomerAttribute(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records)
{
    return m_customerModel ? m_customerModel->saveToDatabaseCustomerAttribute(records) : false;
}

bool DataAccessManager::saveToDatabaseCustomerContact(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records)
{
    return m_customerModel ? m_customerModel->saveToDatabaseCustomerContact(records) : false;
}

bool DataAccessManager::saveToDatabaseCustomerAddress(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records)
{
    return m_customerModel ? m_customerModel->saveToDatabaseCustomerAddress(records) : false;
}

bool DataAccessManager::saveToDatabaseFieldsCustomerAttribute(const std::optional<RecordList<kalvoria_fields_customer_attribute_Entity>>& records)
{
    return m_customerModel ? m_customerModel->saveToDatabaseFieldsCustomerAttribute(records) : false;
}

bool DataAccessManager::deleteCustomerTableWithID(int customerId)
{
    return m_customerModel ? m_customerModel->deleteCustomerTableWithID(customerId) : false;
}

bool DataAccessManager::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden)
{
    return m_customerModel ? m_customerModel->updateCustomerTableHiddenWithCustomerId(customerId, hidden) : false;
}

bool DataAccessManager::updateAddressToDefault(int customerId, int addressId)
{
    return m_customerModel ? m_customerModel->updateAddressToDefault(customerId, addressId) : false;
}

bool DataAccessManager::updateContactToDefault(int customerId, int contactId)
{
    return m_customerModel ? m_customerModel->updateContactToDefault(customerId, contactId) : false;
}

bool DataAccessManager::updateCustomerTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return m_customerModel ? m_customerModel->updateCustomerTable(records) : false;
}

bool DataAccessManager::updateCustomerAddressTable(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records)
{
    return m_customerModel ? m_customerModel->updateCustomerAddressTable(records) : false;
}

bool DataAccessManager::updateCustomerAttributeTable(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records)
{
    return m_customerModel ? m_customerModel->updateCustomerAttributeTable(records) : false;
}

bool DataAccessManager::updateContactIdAfterUpload(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records)
{
    return m_customerModel ? m_customerModel->updateContactIdAfterUpload(records) : false;
}

RecordList<QuoteOrderEntity> DataAccessManager::fetchQuoteOrders(int kind, const std::optional<std::string>& search)
{
    return m_quoteOrderModel ? m_quoteOrderModel->fetchQuoteOrders(kind, search) : RecordList<QuoteOrderEntity> {};
}

std::optional<RecordList<QuoteOrderItemEntity>> DataAccessManager::fetchQuoteOrderItemsWithQuoteOrder(int orderId)
{
    return m_quoteOrderModel ? m_quoteOrderModel->fetchQuoteOrderItemsWithQuoteOrder(orderId) : std::nullopt;
}

int DataAccessManager::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
    return m_quoteOrderModel ? m_quoteOrderModel->saveQuoteOrder(order) : 0;
}

int DataAccessManager::saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order)
{
    return m_quoteOrderModel ? m_quoteOrderModel->saveQuoteOrderReplacingItems(order) : 0;
}

bool DataAccessManager::removeQuoteOrder(int orderId)
{
    return m_quoteOrderModel ? m_quoteOrderModel->removeQuoteOrder(orderId) : false;
}

bool DataAccessManager::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    return m_quoteOrderModel ? m_quoteOrderModel->removeQuoteOrderItem(item) : false;
}

bool DataAccessManager::removeQuoteOrderItemsByQuoteOrderID(int orderId)
{
    return m_quoteOrderModel ? m_quoteOrderModel->removeQuoteOrderItemsByQuoteOrderID(orderId) : false;
}

std::string DataAccessManager::fetchQuoteOrdersDicString(int orderId)
{
    return m_quoteOrderModel ? m_quoteOrderModel->fetchQuoteOrdersDicString(orderId) : std::string("{\"order\":[]}");
}

void DataAccessManager::setQuoteOrdersToUploaded(int orderId)
{
    if (m_quoteOrderModel)
        m_quoteOrderModel->setQuoteOrdersToUploaded(orderId);
}

bool DataAccessManager::updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return m_quoteOrderModel ? m_quoteOrderModel->updateOrderTable(records) : false;
}
