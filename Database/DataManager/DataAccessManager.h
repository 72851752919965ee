#pragma once

#include "Database/Records/ConfigEntity.h"
#include "Database/Records/LoginInfo.h"
#include "Database/Records/RecordList.h"

#include <filesystem>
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
class QuoteOrderModel;
class productAndcategoryXrefModel;

// The one way into the signed-in client's database: every screen and model asks the facade, and
// the facade hands each operation to the table model of its family.
//
// Rules:
// - sharedDataModel() makes the facade on first use: the client's folder (0700) gets a copy of
//   the bundle's ready-made file (0600) when it has none, copied under a temporary name and then
//   renamed; the file is opened without being created; a fresh copy is upgraded once.
// - When the copy or the open fails, the facade exists without models and every operation
//   answers its empty value (none, 0, NO, an empty list, "210") until releaseDataModel(); the
//   next sharedDataModel() then tries again.
// - releaseDataModel() drops the facade and its models and releases the connection, so the next
//   sharedDataModel() opens the file of the client current at that moment.
// - Main thread only.
class DataAccessManager {
    struct Key { };

public:
    static constexpr const char* kDatabaseFileName = "kalvoria_lite.sqlite";

    static std::shared_ptr<DataAccessManager> sharedDataModel();
    static void releaseDataModel();
    // Documents / the client id in lower case / "kalvoria_lite.sqlite"; empty when the client id
    // cannot name a folder.
    static std::filesystem::path dataFilePath();

    explicit DataAccessManager(Key);
    ~DataAccessManager();

    bool hasModels() const { return !m_dataModelList.empty(); }
    void updateVersion();

    const std::vector<std::shared_ptr<BaseDataModel>>& dataModelList() const { return m_dataModelList; }
    const std::shared_ptr<ProductModel>& productmodel() const { return m_productmodel; }
    const std::shared_ptr<ImageModel>& imagemodel() const { return m_imagemodel; }
    const std::shared_ptr<CategoryModel>& categorymodel() const { return m_categorymodel; }
    const std::shared_ptr<productAndcategoryXrefModel>& pacmodel() const { return m_pacmodel; }
    const std::shared_ptr<IconModel>& iconmodel() const { return m_iconmodel; }
    const std::shared_ptr<FavoriteModel>& favoritemodel() const { return m_favoritemodel; }
    const std::shared_ptr<CompareModel>& comparemodel() const { return m_comparemodel; }
    const std::shared_ptr<PriceModel>& pricemodel() const { return m_pricemodel; }
    const std::shared_ptr<ProductRelatedModel>& productrelatedmodel() const { return m_productrelatedmodel; }
    const std::shared_ptr<ProductMaterialModel>& productMaterialModel() const { return m_productMaterialModel; }
    const std::shared_ptr<LibraryCategoryModel>& libraryCategoryModel() const { return m_libraryCategoryModel; }
    const std::shared_ptr<LibraryFilesModel>& libraryFilesModel() const { return m_libraryFilesModel; }
    const std::shared_ptr<CustomerModel>& customerModel() const { return m_customerModel; }
    const std::shared_ptr<ConfigMode>& configMode() const { return m_configMode; }
    const std::shared_ptr<QuoteOrderModel>& quoteOrderModel() const { return m_quoteOrderModel; }
    const std::shared_ptr<LoginUserModel>& loginUserModel() const { return m_loginUserModel; }

    // Configuration.
    bool syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows);
    std::shared_ptr<ConfigEntity> queryConfig(const std::optional<std::string>& kind);

    // Local users.
    bool saveUserInfo(const std::shared_ptr<LoginInfo>& login);
    std::string checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login);

private:
    static bool createEditableDatabaseOfDataCacheStoreIfNeeded(const std::filesystem::path& file, bool& copied);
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
};
