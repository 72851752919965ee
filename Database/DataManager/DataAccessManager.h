#pragma once

#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Database/DataManager/ProductSearchPart.h"
#include "Database/Records/ConfigEntity.h"
#include "Database/Records/CustomerListEntry.h"
#include "Database/Records/LoginInfo.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "Database/Records/QuoteOrderItemEntity.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/customer_attribute_cell_Entity.h"
#include "Database/Records/kalvoria_category_Entity.h"
#include "Database/Records/kalvoria_compare_Entity.h"
#include "Database/Records/kalvoria_customer_Entity.h"
#include "Database/Records/kalvoria_customer_address_Entity.h"
#include "Database/Records/kalvoria_customer_attribute_Entity.h"
#include "Database/Records/kalvoria_customer_contact_entity.h"
#include "Database/Records/kalvoria_favorite_Entity.h"
#include "Database/Records/kalvoria_fields_customer_attribute_Entity.h"
#include "Database/Records/kalvoria_fields_product_attribute_Entity.h"
#include "Database/Records/kalvoria_icon_Entity.h"
#include "Database/Records/kalvoria_image_Entity.h"
#include "Database/Records/kalvoria_library_category_Entity.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_category_xref_Entity.h"
#include "Database/Records/kalvoria_product_price_Entity.h"
#include "Database/Records/kalvoria_product_related_Entity.h"
#include "Database/Records/kalvoria_product_related_files_Entity.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"
#include "Database/Records/kalvoria_tag_entity.h"
#include "Database/Records/product_attribute_cell_Entity.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BaseDataModel;
class CategoryModel;
class CompareModel;
class ConfigMode;
class CustomerModel;
class FavoriteModel;
class IconModel;
class ImageModel;
class LibraryCategoryModel;
class LibraryFilesModel;
class LoginUserModel;
class PriceModel;
class ProductMaterialModel;
class ProductModel;
class ProductRelatedModel;
class ProductSearchTexts;
class ProductSearchTextsKeeper;
class QuoteOrderModel;
class productAndcategoryXrefModel;

// The one way into the signed-in client's database: every screen and model asks the facade, and
// the facade hands each operation to the table model of its family.
//
// Rules:
// - sharedDataModel() makes the facade on first use, on the client's file as DatabaseFileKeeper
//   opens it (copied from the bundle, or set aside when it is no database and copied again); a
//   fresh copy is upgraded at once, and a damaged file's work is given back into it.
// - When the copy or the open fails, the facade exists without models and every operation
//   answers its empty value (none, 0, NO, an empty list, "210") until releaseDataModel(); the
//   next sharedDataModel() then tries again.
// - releaseDataModel() closes the workers' read connections (StoreReader), drops the facade and
//   its models and releases the connection, checkpointed, so the next sharedDataModel() opens the
//   file of the client current at that moment and the file alone holds the whole database.
// - The database runs in write-ahead-log mode, so that reads of many rows on workers
//   (StoreReader) never hold up the one writer; the connection's LogKeeper keeps the log (its
//   syncs, copy-backs on workers and restarts).
// - Every batch save, replacing save and multi-row delete is one unit of work, joined to the
//   caller's when one is open (transaction()). On its own a batch save keeps the rows that
//   SQLite took when another is refused; joined to a caller's unit, a refused row fails it.
// - The searched texts of the published products are ProductSearchTextsKeeper's: read on a
//   worker and kept while the product table stays as it was then.
// - Main thread only; workers read through StoreReader and table models of their own.
class DataAccessManager {
    struct Key { };

public:
    static constexpr const char* kDatabaseFileName = DatabaseFileKeeper::kFileName;

    static std::shared_ptr<DataAccessManager> sharedDataModel();
    static void releaseDataModel();
    // Documents / the client id in lower case / "kalvoria_lite.sqlite"; empty when the client id
    // cannot name a folder.
    static std::filesystem::path dataFilePath() { return DatabaseFileKeeper::currentFile(); }
    // Upgrades the database that the shared connection has open, through models of its own, for
    // a file that no facade is open on (a renewal's fresh one).
    static void updateVersionOfOpenDatabase();

    explicit DataAccessManager(Key) { }

    bool hasModels() const { return !m_dataModelList.empty(); }
    void updateVersion();
    // A unit of work of the caller's: the saves and deletes made while it is open join it (each
    // as a savepoint inside it) and stay only when it is committed. Inactive without models.
    DataBaseTransaction transaction();
    // Runs `write` (saves or deletes through the facade) with its commits leaving the log
    // unsynced, then puts the log on the disk on a worker (LogKeeper::writeSyncedAside()), so
    // that the main loop never waits for the disk; `done` follows on the main loop with `write`'s
    // answer, NO as well when the log could not be put on the disk (its cause logged): what
    // `write` committed may then be lost to a power cut, and the caller must not show it done.
    // Inside a unit of work of the caller's, or without the write-ahead log, the commits wait for
    // the disk as usual and `done` follows on the next pass.
    void writeSyncedAside(const std::function<bool()>& write, std::function<void(bool written)> done);

    // The one table model that is read from outside the store: the quote order screens look a
    // customer up by name on it.
    const std::shared_ptr<CustomerModel>& customerModel() const { return m_customerModel; }

    // Catalogue, library: each forwards to the model of its family.
    RecordList<kalvoria_compare_Entity> getCompares();
    std::shared_ptr<kalvoria_compare_Entity> getCompareByCompareId(int productId);
    [[nodiscard]] bool saveToDatabaseCompare(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name);
    [[nodiscard]] bool deleteSingleCompareByCompareId(int productId);
    [[nodiscard]] bool deleteAllCompare();
    RecordList<kalvoria_favorite_Entity> getFavorites();
    std::shared_ptr<kalvoria_favorite_Entity> getFavoriteByFavoriteId(int productId);
    [[nodiscard]] bool saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name);
    [[nodiscard]] bool deleteSingleFavoriteByFavoriteId(int productId);
    [[nodiscard]] bool deleteAllFavorites();
    RecordList<kalvoria_product_Entity> getAllProducts();
    RecordList<kalvoria_product_Entity> getProductsByCategory_id(int categoryId);
    int getProductCountByCategory_id(int categoryId);
    bool hasProductsByCategory_id(int categoryId);
    std::shared_ptr<kalvoria_product_Entity> getProductByProductId(int productId);
    RecordList<kalvoria_product_Entity> getProductsBySearchString(const std::optional<std::string>& text);
    std::vector<int> getProductIDsBySearchString(const std::optional<std::string>& text);
    ProductSearchPart readProductSearchPart(const std::optional<std::string>& text, const std::optional<ProductSearchCursor>& from, size_t wanted,
        ProductSearchLimits limits = {});
    RecordList<kalvoria_product_Entity> getProductsByProductIds(const std::vector<int>& ids);
    // The searched texts of the published products as the product table now holds them; none
    // until their read has landed or once the products changed, which starts a read of them.
    std::shared_ptr<const ProductSearchTexts> productSearchTexts();
    // Starts that read when the texts are missing or out of date, in place of one under way that
    // began before the products changed, so that the first search finds them.
    void prepareProductSearch();
    RecordList<product_attribute_cell_Entity> getProductAttributeByProductId(int productId);
    RecordList<kalvoria_tag_entity> getAllProductTags();
    RecordList<kalvoria_tag_entity> getTagsByProductID(int productId);
    std::vector<std::string> getAllTagsByProductID(int productId);
    std::optional<RecordList<kalvoria_product_Entity>> getrelatedProductIDsByProductid(int productId);
    RecordList<kalvoria_library_files_Entity> getProductRelatedFilesByProductId(int productId);
    [[nodiscard]] bool saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseProductAttribute(const std::optional<RecordList<kalvoria_product_attribute_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseFieldsProductAttribute(const std::optional<RecordList<kalvoria_fields_product_attribute_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseProductTag(const std::optional<RecordList<kalvoria_tag_entity>>& records);
    [[nodiscard]] bool saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseProductrelated(const std::optional<RecordList<kalvoria_product_related_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseProductRelatedFile(const std::optional<RecordList<kalvoria_product_related_files_Entity>>& records);
    RecordList<kalvoria_category_Entity> getCategoryWithParentCategoryid(int parentId);
    std::shared_ptr<kalvoria_category_Entity> getCategoryWithCategoryid(int categoryId);
    int getParentCategoryId(int categoryId);
    int getCategoryCountUnderCategoryid(int categoryId);
    [[nodiscard]] bool saveToDatabaseCategory(const std::optional<RecordList<kalvoria_category_Entity>>& records);
    [[nodiscard]] bool saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& records);
    std::shared_ptr<kalvoria_image_Entity> getImageByKeyId(int productId);
    RecordList<kalvoria_image_Entity> getManyImageByKeyId(int productId);
    std::vector<std::map<std::string, std::string>> getPublishImages(bool published);
    [[nodiscard]] bool saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& records);
    std::optional<std::string> getFullImagePathByTitle(const std::optional<std::string>& title);
    std::vector<std::string> getAllIconAddress();
    [[nodiscard]] bool saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& records);
    std::shared_ptr<kalvoria_product_price_Entity> getPriceEntityByProductId(int productId);
    [[nodiscard]] bool saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& records);
    RecordList<kalvoria_library_category_Entity> getLibraryCategorys();
    [[nodiscard]] bool saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& records);
    RecordList<kalvoria_library_files_Entity> getLibFilesBycatalogId(int categoryId);
    std::map<int, int> countLibFilesByCategory();
    RecordList<kalvoria_library_files_Entity> getAllLibFiles();
    std::shared_ptr<kalvoria_library_files_Entity> getFilesByFileId(int fileId);
    std::optional<std::string> getTitleByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getCoverImageByFileName(const std::optional<std::string>& fileName);
    std::optional<std::string> getFileTypeByFileName(const std::optional<std::string>& fileName);
    int getFileIDbyFileName(const std::optional<std::string>& fileName);
    std::vector<std::string> getAllFilesImg();
    [[nodiscard]] bool saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseLibraryFileId(int fileId);
    std::vector<int> getAllLibFilesIDS();
    [[nodiscard]] bool deleteFileId(int fileId);

    // Customers and quote orders. A look-up that new ids count from (getLastLocal...) answers
    // none when its read fails; so does the order upload text. An order is saved whole or not at
    // all (see QuoteOrderModel), its ids 64-bit.
    std::map<int, std::shared_ptr<CustomerListEntry>> getAllCustomers(bool showAll);
    std::map<int, std::shared_ptr<CustomerListEntry>> getLocalCustomers();
    RecordList<customer_attribute_cell_Entity> getAllAttributes();
    RecordList<kalvoria_customer_attribute_Entity> getCustomerAttributes(int customerId);
    [[nodiscard]] std::optional<int> getLastLocalCustomerId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerAddressId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerAttributesId();
    [[nodiscard]] std::optional<int> getLastLocalCustomerContactsId();
    [[nodiscard]] bool saveToDatabaseCustomer(const std::optional<RecordList<kalvoria_customer_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseCustomerAttribute(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseCustomerContact(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records);
    [[nodiscard]] bool saveToDatabaseCustomerAddress(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records);
    [[nodiscard]] bool saveToDatabaseFieldsCustomerAttribute(const std::optional<RecordList<kalvoria_fields_customer_attribute_Entity>>& records);
    [[nodiscard]] bool deleteCustomerTableWithID(int customerId);
    [[nodiscard]] bool keepCustomer(int customerId);
    [[nodiscard]] bool putBackKeptCustomer(int customerId);
    [[nodiscard]] bool updateCustomerTableHiddenWithCustomerId(int customerId, int hidden);
    [[nodiscard]] bool updateAddressToDefault(int customerId, int addressId);
    [[nodiscard]] bool updateContactToDefault(int customerId, int contactId);
    [[nodiscard]] bool updateCustomerTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records);
    [[nodiscard]] bool updateCustomerAddressTable(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records);
    [[nodiscard]] bool updateCustomerAttributeTable(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records);
    [[nodiscard]] bool updateContactIdAfterUpload(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records);
    [[nodiscard]] bool updateCustomerRowsAfterUpload(const std::optional<RecordList<kalvoria_customer_Entity>>& records);
    RecordList<QuoteOrderEntity> fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit = 0);
    std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> fetchQuoteOrdersByIds(const std::vector<std::int64_t>& ids);
    std::optional<RecordList<QuoteOrderItemEntity>> fetchQuoteOrderItemsWithQuoteOrder(std::int64_t orderId);
    [[nodiscard]] std::int64_t saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order);
    [[nodiscard]] std::int64_t saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order);
    [[nodiscard]] bool removeQuoteOrder(std::int64_t orderId);
    [[nodiscard]] bool removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item);
    // The stored line goes and its order's totals follow the lines left, in one transaction.
    [[nodiscard]] bool removeQuoteOrderItemKeepingTotals(const std::shared_ptr<QuoteOrderItemEntity>& item);
    [[nodiscard]] bool removeQuoteOrderItemsByQuoteOrderID(std::int64_t orderId);
    [[nodiscard]] std::optional<std::string> fetchQuoteOrdersDicString(std::int64_t orderId);
    [[nodiscard]] bool setQuoteOrdersToUploaded(std::int64_t orderId);
    // Marks exactly the orders of those ids, in one statement.
    [[nodiscard]] bool setQuoteOrderListToUploaded(const std::vector<std::int64_t>& orderIds);
    [[nodiscard]] std::optional<std::int64_t> retriveMaxOrderItemID();
    [[nodiscard]] bool updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records);

    // Configuration.
    [[nodiscard]] bool syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows);
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& kind);

    // Local users.
    [[nodiscard]] bool saveUserInfo(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] bool saveUserDetails(const std::shared_ptr<LoginInfo>& login);
    [[nodiscard]] std::string checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login);

private:
    // The tests read the models and their upgrade order.
    friend struct DataAccessManagerInternals;

    void createModels();

    std::shared_ptr<ProductModel> m_productmodel;
    std::shared_ptr<ImageModel> m_imagemodel;
    std::shared_ptr<CategoryModel> m_categorymodel;
    std::shared_ptr<productAndcategoryXrefModel> m_pacmodel;
    std::shared_ptr<IconModel> m_iconmodel;
    std::shared_ptr<FavoriteModel> m_favoritemodel;
    std::shared_ptr<CompareModel> m_comparemodel;
    std::shared_ptr<PriceModel> m_pricemodel;
    std::shared_ptr<ProductRelatedModel> m_productrelatedmodel;
    std::shared_ptr<ProductMaterialModel> m_productMaterialModel;
    std::shared_ptr<LibraryCategoryModel> m_libraryCategoryModel;
    std::shared_ptr<LibraryFilesModel> m_libraryFilesModel;
    std::shared_ptr<CustomerModel> m_customerModel;
    std::shared_ptr<ConfigMode> m_configMode;
    std::shared_ptr<QuoteOrderModel> m_quoteOrderModel;
    std::shared_ptr<LoginUserModel> m_loginUserModel;
    std::vector<std::shared_ptr<BaseDataModel>> m_dataModelList;
    std::shared_ptr<ProductSearchTextsKeeper> m_searchTexts;
};
