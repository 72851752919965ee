/*
 * Opens the client's database once, builds the models that own its tables, and hands each
 * operation of the facade to the model that can answer it. The first request on the main thread
 * does the setup in a fixed order: open the file, choose the journal, create the models, then
 * complete a fresh copy's tables and give back work that was set aside. If the opening fails, the
 * facade exists without models, and its forwards answer with empty values instead of reaching for
 * a database. Transactions and writes that finish aside run on the one shared connection, not on
 * one held by the facade. Release runs from the outside in: the workers' readers, then the facade,
 * then the writer.
 */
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
#include "Database/DataManager/ProductSearchTextsKeeper.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Database/DataManager/productAndcategoryXrefModel.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"

#include <functional>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

// The one forward of the facade's operations: the model's answer, or, when the store has no
// models, the empty value of the answer's type (none, 0, NO, an empty list).
template <class Model, class Method, class... Args>
auto forward(const std::shared_ptr<Model>& model, Method method, Args&&... args)
{
    using Answer = std::invoke_result_t<Method, Model&, Args&&...>;
    // Answer is exactly what the method returns, so both arms have one type and the braces
    // value-initialise it: false for bool, 0 for int, a null shared_ptr, an optional holding
    // nothing. A caller therefore can't tell a store without models from a count that is really 0,
    // unless the model's method returns an optional. Method is deduced from the member's address,
    // so an overloaded model method would need a cast to be passed here.
    return model ? std::invoke(method, *model, std::forward<Args>(args)...) : Answer {};
}

// The same for the few operations whose empty value is not that of their type.
template <class Model, class Method, class... Args>
auto forwardOr(std::invoke_result_t<Method, Model&, Args&&...> empty, const std::shared_ptr<Model>& model, Method method, Args&&... args)
{
    // The type of empty comes from the method and not from the argument, so a caller may pass
    // anything that converts to it, such as a string literal for a std::string. The argument is
    // evaluated before the model is tested, on each call, even when the model then answers;
    // fallbacks should stay cheap and without side effects.
    return model ? std::invoke(method, *model, std::forward<Args>(args)...) : empty;
}

// constinit makes the compiler refuse a holder that needs run-time initialisation, so this one is
// ready before the constructor of any static object elsewhere could ask for the facade.
constinit core::SharedInstance<DataAccessManager> g_manager;

}

// The maker below returns an object on each of its paths, with models or without, so a failed
// opening shows in the empty answers of the operations and not as a null facade.
std::shared_ptr<DataAccessManager> DataAccessManager::sharedDataModel()
{
    // A worker inside a StoreReader read may use the facade; only the main thread makes it, with
    // the writer. Elsewhere a facade without models stands in, kept by nobody.
    if (!core::MainThread::isCurrent()) {
        // The worker receives a share of the facade, so a release on the main thread meanwhile
        // does not destroy the object under it. That share keeps the object alive but not the
        // database open, since releaseDataModel() releases the connection regardless.
        if (auto manager = g_manager.existing())
            return manager;
        (void)core::MainThread::check("the store's facade");
        return std::make_shared<DataAccessManager>(Key {});
    }
    // All of the opening sits inside the maker, so the file is opened only when a facade has to be
    // made, and the holder receives it after the setup has finished rather than half built.
    return g_manager.get([] {
        // Made before the file is touched, so that there is something to return when the opening
        // fails.
        auto manager = std::make_shared<DataAccessManager>(Key {});
        fs::path path = dataFilePath();
        // With no path there is nothing to open: a default Opened has no connection, so the code
        // below takes the same way as after a failed opening, ending in a facade without models.
        auto opened = path.empty() ? DatabaseFileKeeper::Opened {} : DatabaseFileKeeper::open(path);
        if (const auto& db = opened.connection) {
            // Switched on before the models exist, so that the statements they run on this
            // connection can be kept prepared and used again.
            db->setShouldCacheStatements(true);
            // Reads of many rows run on workers beside this one writer.
            if (!db->log().useWriteAheadLog())
                core::Log::write("the database keeps its rollback journal: background reads will wait for writes");
            else
                db->log().handOverCopyBacksToWorkers(path);
            // Models are made only once a connection is there, which lets hasModels() stand for a
            // usable store in the rest of the class.
            manager->createModels();
            // A store stopped part-way, the application closed on the way, left them held.
            ProductModel::putBackHeldIndexMerges(db);
        }
        // Leaves before the table updates and the giving back of device work, both of which need
        // an open database. The facade is still returned, so callers keep working with empty
        // answers.
        if (!manager->hasModels()) {
            core::Log::write("Open database error!");
            return manager;
        }
        // A fresh copy gets the tables that the code creates, whatever the ready-made file holds.
        if (opened.copied)
            manager->updateVersion();
        // Comes after updateVersion(), so that a fresh copy already has the tables made by the
        // code when the work from the file set aside is brought into it. copied and setAside are
        // tested apart: a copy with nothing set aside gets its tables and skips this step.
        if (opened.setAside)
            DatabaseFileKeeper::giveBackDeviceWork(path, *opened.setAside);
        return manager;
    });
}

// Closes the store in the order that the log needs. Pointers to the facade obtained earlier should
// be dropped before this call, because the connection goes whether or not somebody still holds
// one.
void DataAccessManager::releaseDataModel()
{
    // The workers' read connections go first, so that the writer, closing last, folds the log
    // back into the file and removes it: the file alone is then the whole database.
    StoreReader::closeAll();
    // Empties the holder before the connection is released, so that no new caller is given the old
    // facade while the writer is closing. The models are destroyed here only if this was the last
    // share.
    g_manager.set(nullptr);
    // After a failed opening there may be no connection, or a closed one, hence both tests. The
    // result can be ignored: if the copy back fails, the committed rows stay in the log beside the
    // file, and SQLite reads them from there at the next opening.
    if (auto db = DataBaseConnection::sharedDataBase(); db && db->isOpen())
        (void)db->log().copyBackWhole();
    // Stands outside the test above, so the shared connection is let go even when it was not open.
    DataBaseConnection::releaseDataBase();
}

// Runs the models' table steps on a connection that is already open. It neither opens nor checks
// one, so the caller has to have the shared connection ready.
void DataAccessManager::updateVersionOfOpenDatabase()
{
    // A local facade is used because sharedDataModel() could start an opening of its own. This one
    // is not put in the holder, and its share of the models ends with the call.
    DataAccessManager manager(Key {});
    manager.createModels();
    // Works through the list that createModels() fills; called before it, the loop would find no
    // models and do nothing, without an error.
    manager.updateVersion();
}

// Makes a new set of models, replacing any that the facade already had. No connection is passed
// in. A model added to the class has to be created here and also entered in the list at the end:
// left out of the list it would still answer its forwards, but updateVersion() would pass it by.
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
    // Not a table model and so absent from the list below: it has no part in updateVersion().
    m_searchTexts = std::make_shared<ProductSearchTextsKeeper>();
    // Quote orders look up customers and products through these two models, so this line has to
    // follow their creation; placed earlier it would pass null pointers.
    m_quoteOrderModel->setLookups(m_customerModel, m_productmodel);
    // The same objects as the members, seen through their common base. Their order here is the
    // order in which updateVersion() runs their steps.
    m_dataModelList = {m_productmodel, m_imagemodel, m_categorymodel, m_pacmodel, m_iconmodel, m_favoritemodel,
        m_comparemodel, m_pricemodel, m_productrelatedmodel, m_productMaterialModel, m_libraryCategoryModel,
        m_libraryFilesModel, m_customerModel, m_configMode, m_quoteOrderModel, m_loginUserModel};
}

// No transaction is opened around the loop, so when the third model fails, what the first two did
// is not undone here, and the fourth still gets its turn. The caller receives no result. A step
// should stand being repeated, as CREATE TABLE IF NOT EXISTS does, since
// updateVersionOfOpenDatabase() can run the list again.
void DataAccessManager::updateVersion()
{
    // A failed step never stops the later models' steps; each has logged its own failure.
    for (const auto& model : m_dataModelList)
        (void)model->updateVersion();
}

DataBaseTransaction DataAccessManager::transaction()
{
    // The test is on this facade's models and not on the connection alone, so a facade without
    // models begins nothing even if a shared connection happens to be open.
    return DataBaseTransaction(hasModels() ? DataBaseConnection::sharedDataBase() : nullptr);
}

// Runs write and later tells done whether it succeeded. Both have to hold a function, because
// calling an empty std::function throws.
void DataAccessManager::writeSyncedAside(const std::function<bool()>& write, std::function<void(bool written)> done)
{
    // Returns at once because done has been moved away: going on would post an emptied function
    // and run write a second time.
    if (auto db = hasModels() ? DataBaseConnection::sharedDataBase() : nullptr)
        return db->log().writeSyncedAside(write, std::move(done));
    // Without models, write still runs, at once and on the caller's thread, while the captures are
    // being built; if it ends in a save of this facade, that save answers false and done hears
    // false. done is posted to the main run loop instead of being called here, so the caller can
    // finish its own work before the outcome arrives.
    core::RunLoop::main().post([done = std::move(done), written = write()] { done(written); });
}

// The operations, a block to each family of tables, each forwarding to the model that owns it.
bool DataAccessManager::syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows)
{
    // The optional goes on to the model as it came, so that no list and an empty list remain two
    // different inputs for the model to judge.
    return forward(m_configMode, &ConfigMode::syncConfigData, rows);
}
std::shared_ptr<ConfigEntity> DataAccessManager::queryConfig(const std::optional<std::string>& kind)
{
    // Null is also the answer of a store without models, so the record has to be tested before it
    // is read.
    return forward(m_configMode, &ConfigMode::queryConfig, kind);
}

bool DataAccessManager::saveUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    return forward(m_loginUserModel, &LoginUserModel::saveUserInfo, login);
}
bool DataAccessManager::saveUserDetails(const std::shared_ptr<LoginInfo>& login)
{
    return forward(m_loginUserModel, &LoginUserModel::saveUserDetails, login);
}
std::string DataAccessManager::checkLocalUserInfo(const std::shared_ptr<LoginInfo>& login)
{
    // The answer is a code in text, and the plain fallback of forward() would be an empty string,
    // which a caller comparing codes might not expect. A store without models therefore answers
    // "210".
    return forwardOr("210", m_loginUserModel, &LoginUserModel::checkLocalUserInfo, login);
}

RecordList<kalvoria_compare_Entity> DataAccessManager::getCompares()
{
    return forward(m_comparemodel, &CompareModel::getCompares);
}
std::shared_ptr<kalvoria_compare_Entity> DataAccessManager::getCompareByCompareId(int productId)
{
    // Compares are addressed by product id: the saving, this lookup and the single deletion all
    // take the same productId, whatever the method's name suggests. The favourites below follow
    // the same pattern.
    return forward(m_comparemodel, &CompareModel::getCompareByCompareId, productId);
}
bool DataAccessManager::saveToDatabaseCompare(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    return forward(m_comparemodel, &CompareModel::saveToDatabaseCompare, productId, sku, name);
}
bool DataAccessManager::deleteSingleCompareByCompareId(int productId)
{
    return forward(m_comparemodel, &CompareModel::deleteSingleCompareByCompareId, productId);
}
bool DataAccessManager::deleteAllCompare()
{
    return forward(m_comparemodel, &CompareModel::deleteAllCompare);
}

RecordList<kalvoria_favorite_Entity> DataAccessManager::getFavorites()
{
    return forward(m_favoritemodel, &FavoriteModel::getFavorites);
}
std::shared_ptr<kalvoria_favorite_Entity> DataAccessManager::getFavoriteByFavoriteId(int productId)
{
    return forward(m_favoritemodel, &FavoriteModel::getFavoriteByFavoriteId, productId);
}
bool DataAccessManager::saveToDatabaseFavorite(int productId, const std::optional<std::string>& sku, const std::optional<std::string>& name)
{
    return forward(m_favoritemodel, &FavoriteModel::saveToDatabaseFavorite, productId, sku, name);
}
bool DataAccessManager::deleteSingleFavoriteByFavoriteId(int productId)
{
    return forward(m_favoritemodel, &FavoriteModel::deleteSingleFavoriteByFavoriteId, productId);
}
bool DataAccessManager::deleteAllFavorites()
{
    return forward(m_favoritemodel, &FavoriteModel::deleteAllFavorites);
}

RecordList<kalvoria_product_Entity> DataAccessManager::getAllProducts()
{
    return forward(m_productmodel, &ProductModel::getAllProducts);
}
RecordList<kalvoria_product_Entity> DataAccessManager::getProductsByCategory_id(int categoryId)
{
    return forward(m_productmodel, &ProductModel::getProductsByCategory_id, categoryId);
}
int DataAccessManager::getProductCountByCategory_id(int categoryId)
{
    // 0 stands for a category without products as well as for a store without models; the number
    // alone does not tell which.
    return forward(m_productmodel, &ProductModel::getProductCountByCategory_id, categoryId);
}
bool DataAccessManager::hasProductsByCategory_id(int categoryId)
{
    return forward(m_productmodel, &ProductModel::hasProductsByCategory_id, categoryId);
}
std::shared_ptr<kalvoria_product_Entity> DataAccessManager::getProductByProductId(int productId)
{
    return forward(m_productmodel, &ProductModel::getProductByProductId, productId);
}
RecordList<kalvoria_product_Entity> DataAccessManager::getProductsBySearchString(const std::optional<std::string>& text)
{
    return forward(m_productmodel, &ProductModel::getProductsBySearchString, text);
}
std::vector<int> DataAccessManager::getProductIDsBySearchString(const std::optional<std::string>& text)
{
    return forward(m_productmodel, &ProductModel::getProductIDsBySearchString, text);
}
ProductSearchPart DataAccessManager::readProductSearchPart(const std::optional<std::string>& text, const std::optional<ProductSearchCursor>& from,
    size_t wanted, ProductSearchLimits limits)
{
    // The facade remembers nothing between two parts of a search: the position comes in with each
    // call through from. Without models the answer is a default ProductSearchPart, so the defaults
    // of that type decide how a search on an unopened store looks to its caller.
    return forward(m_productmodel, &ProductModel::readProductSearchPart, text, from, wanted, limits);
}
RecordList<kalvoria_product_Entity> DataAccessManager::getProductsByProductIds(const std::vector<int>& ids)
{
    return forward(m_productmodel, &ProductModel::getProductsByProductIds, ids);
}
std::shared_ptr<const ProductSearchTexts> DataAccessManager::productSearchTexts()
{
    // Goes to the keeper and not to the product model. The texts are shared as const, so readers
    // can hold them but not alter them, and the pointer is null when the store has no models.
    return forward(m_searchTexts, &ProductSearchTextsKeeper::texts);
}
void DataAccessManager::prepareProductSearch()
{
    // There is no answer to give back, so a plain test takes the place of forward(); without a
    // keeper the request is dropped silently.
    if (m_searchTexts)
        m_searchTexts->prepare();
}
RecordList<product_attribute_cell_Entity> DataAccessManager::getProductAttributeByProductId(int productId)
{
    return forward(m_productmodel, &ProductModel::getProductAttributeByProductId, productId);
}
RecordList<kalvoria_tag_entity> DataAccessManager::getAllProductTags()
{
    return forward(m_productmodel, &ProductModel::getAllProductTags);
}
RecordList<kalvoria_tag_entity> DataAccessManager::getTagsByProductID(int productId)
{
    return forward(m_productmodel, &ProductModel::getTagsByProductID, productId);
}
std::vector<std::string> DataAccessManager::getAllTagsByProductID(int productId)
{
    // Gives the tags as plain strings, where getTagsByProductID() gives records. The model spells
    // its method differently from the facade.
    return forward(m_productmodel, &ProductModel::getAllTagsByProduct_id, productId);
}
std::optional<RecordList<kalvoria_product_Entity>> DataAccessManager::getrelatedProductIDsByProductid(int productId)
{
    // The optional separates two cases: none comes from a store without models, among other causes
    // the model may have, and should not be read as a product that has no related ones.
    return forward(m_productrelatedmodel, &ProductRelatedModel::getrelatedProductIDsByProductid, productId);
}
RecordList<kalvoria_library_files_Entity> DataAccessManager::getProductRelatedFilesByProductId(int productId)
{
    return forward(m_productMaterialModel, &ProductMaterialModel::getProductRelatedFilesByProductId, productId);
}
bool DataAccessManager::saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& records)
{
    // False also covers the store without models, so a caller that records its progress must not
    // count the rows as stored before it has seen true.
    return forward(m_productmodel, &ProductModel::saveToDatabaseProduct, records);
}
bool DataAccessManager::saveToDatabaseProductAttribute(const std::optional<RecordList<kalvoria_product_attribute_Entity>>& records)
{
    return forward(m_productmodel, &ProductModel::saveToDatabaseProductAttribute, records);
}
bool DataAccessManager::saveToDatabaseFieldsProductAttribute(const std::optional<RecordList<kalvoria_fields_product_attribute_Entity>>& records)
{
    return forward(m_productmodel, &ProductModel::saveToDatabaseFieldsProductAttribute, records);
}
bool DataAccessManager::saveToDatabaseProductTag(const std::optional<RecordList<kalvoria_tag_entity>>& records)
{
    return forward(m_productmodel, &ProductModel::saveToDatabaseProductTag, records);
}
bool DataAccessManager::saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& records)
{
    return forward(m_productmodel, &ProductModel::saveToDatabaseProductRelatedTag, records);
}
bool DataAccessManager::saveToDatabaseProductrelated(const std::optional<RecordList<kalvoria_product_related_Entity>>& records)
{
    return forward(m_productrelatedmodel, &ProductRelatedModel::saveToDatabaseProductrelated, records);
}
bool DataAccessManager::saveToDatabaseProductRelatedFile(const std::optional<RecordList<kalvoria_product_related_files_Entity>>& records)
{
    return forward(m_productMaterialModel, &ProductMaterialModel::saveToDatabaseProductRelatedFile, records);
}

RecordList<kalvoria_category_Entity> DataAccessManager::getCategoryWithParentCategoryid(int parentId)
{
    return forward(m_categorymodel, &CategoryModel::getCategoryWithParentCategoryid, parentId);
}
std::shared_ptr<kalvoria_category_Entity> DataAccessManager::getCategoryWithCategoryid(int categoryId)
{
    // An empty record replaces the null that forward() would give, so code reading a category's
    // fields has an object even when the store did not open. Product lookups differ:
    // getProductByProductId() gives null in that case.
    return forwardOr(std::make_shared<kalvoria_category_Entity>(), m_categorymodel, &CategoryModel::getCategoryWithCategoryid, categoryId);
}
int DataAccessManager::getParentCategoryId(int categoryId)
{
    return forward(m_categorymodel, &CategoryModel::getParentCategoryId, categoryId);
}
int DataAccessManager::getCategoryCountUnderCategoryid(int categoryId)
{
    return forward(m_categorymodel, &CategoryModel::getCategoryCountUnderCategoryid, categoryId);
}
bool DataAccessManager::saveToDatabaseCategory(const std::optional<RecordList<kalvoria_category_Entity>>& records)
{
    return forward(m_categorymodel, &CategoryModel::saveToDatabaseCategory, records);
}
bool DataAccessManager::saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& records)
{
    return forward(m_pacmodel, &productAndcategoryXrefModel::saveToDatabasePxrefC, records);
}

std::shared_ptr<kalvoria_image_Entity> DataAccessManager::getImageByKeyId(int productId)
{
    return forward(m_imagemodel, &ImageModel::getImageByKeyId, productId);
}
RecordList<kalvoria_image_Entity> DataAccessManager::getManyImageByKeyId(int productId)
{
    return forward(m_imagemodel, &ImageModel::getManyImageByKeyId, productId);
}
std::vector<std::map<std::string, std::string>> DataAccessManager::getPublishImages(bool published)
{
    return forward(m_imagemodel, &ImageModel::getPublishImages, published);
}
bool DataAccessManager::saveToDatabaseImage(const std::optional<RecordList<kalvoria_image_Entity>>& records)
{
    return forward(m_imagemodel, &ImageModel::saveToDatabaseImage, records);
}
std::optional<std::string> DataAccessManager::getFullImagePathByTitle(const std::optional<std::string>& title)
{
    // The title is handed on as the name that the image model searches by.
    return forward(m_imagemodel, &ImageModel::getFullImagePathByName, title);
}
std::vector<std::string> DataAccessManager::getAllIconAddress()
{
    return forward(m_iconmodel, &IconModel::getAllIconAddress);
}
bool DataAccessManager::saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& records)
{
    return forward(m_iconmodel, &IconModel::saveToDatabaseIcon, records);
}

std::shared_ptr<kalvoria_product_price_Entity> DataAccessManager::getPriceEntityByProductId(int productId)
{
    // As with categories, a store without models gives an empty price record and not null, so its
    // fields can be read but hold only their defaults.
    return forwardOr(std::make_shared<kalvoria_product_price_Entity>(), m_pricemodel, &PriceModel::getPriceEntityByProductId, productId);
}
bool DataAccessManager::saveToDatabasePrice(const std::optional<RecordList<kalvoria_product_price_Entity>>& records)
{
    return forward(m_pricemodel, &PriceModel::saveToDatabasePrice, records);
}

RecordList<kalvoria_library_category_Entity> DataAccessManager::getLibraryCategorys()
{
    return forward(m_libraryCategoryModel, &LibraryCategoryModel::getLibraryCategorys);
}
bool DataAccessManager::saveToDatabaseLibraryCategory(const std::optional<RecordList<kalvoria_library_category_Entity>>& records)
{
    return forward(m_libraryCategoryModel, &LibraryCategoryModel::saveToDatabaseLibraryCategory, records);
}
RecordList<kalvoria_library_files_Entity> DataAccessManager::getLibFilesBycatalogId(int categoryId)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getLibFilesBycatalogId, categoryId);
}
std::map<int, int> DataAccessManager::countLibFilesByCategory()
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::countLibFilesByCategory);
}
RecordList<kalvoria_library_files_Entity> DataAccessManager::getAllLibFiles()
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getAllLibFiles);
}
std::shared_ptr<kalvoria_library_files_Entity> DataAccessManager::getFilesByFileId(int fileId)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getFilesByFileId, fileId);
}
std::optional<std::string> DataAccessManager::getTitleByFileName(const std::optional<std::string>& fileName)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getTitleByFileName, fileName);
}
std::optional<std::string> DataAccessManager::getCoverImageByFileName(const std::optional<std::string>& fileName)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getCoverImageByFileName, fileName);
}
std::optional<std::string> DataAccessManager::getFileTypeByFileName(const std::optional<std::string>& fileName)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getFileTypeByFileName, fileName);
}
int DataAccessManager::getFileIDbyFileName(const std::optional<std::string>& fileName)
{
    // A store without models answers 0, so 0 should not be used as the id of a file that was
    // found.
    return forward(m_libraryFilesModel, &LibraryFilesModel::getFileIDbyFileName, fileName);
}
std::vector<std::string> DataAccessManager::getAllFilesImg()
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::getAllFilesImg);
}
bool DataAccessManager::saveToDatabaseLibraryFiles(const std::optional<RecordList<kalvoria_library_files_Entity>>& records)
{
    return forward(m_libraryFilesModel, &LibraryFilesModel::saveToDatabaseLibraryFiles, records);
}
bool DataAccessManager::saveToDatabaseLibraryFileId(int fileId)
{
    // This call, getAllLibFilesIDS() and deleteFileId() belong to the library category model,
    // although they deal in file ids; the library files model does not take part.
    return forward(m_libraryCategoryModel, &LibraryCategoryModel::saveToDatabaseLibraryFileId, fileId);
}
std::vector<int> DataAccessManager::getAllLibFilesIDS()
{
    return forward(m_libraryCategoryModel, &LibraryCategoryModel::getAllLibFilesIDS);
}
bool DataAccessManager::deleteFileId(int fileId)
{
    return forward(m_libraryCategoryModel, &LibraryCategoryModel::deleteFileId, fileId);
}

std::map<int, std::shared_ptr<CustomerListEntry>> DataAccessManager::getAllCustomers(bool showAll)
{
    // The result is a std::map, so walking it follows ascending keys and not names; a list in
    // another order has to be sorted by its user.
    return forward(m_customerModel, &CustomerModel::getAllCustomers, showAll);
}
std::map<int, std::shared_ptr<CustomerListEntry>> DataAccessManager::getLocalCustomers()
{
    return forward(m_customerModel, &CustomerModel::getLocalCustomers);
}
RecordList<customer_attribute_cell_Entity> DataAccessManager::getAllAttributes()
{
    return forward(m_customerModel, &CustomerModel::getAllAttributes);
}
RecordList<kalvoria_customer_attribute_Entity> DataAccessManager::getCustomerAttributes(int customerId)
{
    return forward(m_customerModel, &CustomerModel::getCustomerAttributes, customerId);
}
std::optional<int> DataAccessManager::getLastLocalCustomerId()
{
    // With device-side ids -1, -2 and -3 the answer is -3 and the next new row takes -4; with no
    // such row it is 0 and the first takes -1. A store without models gives none and not 0, so
    // that a caller does not start at -1 over ids it could not read.
    return forward(m_customerModel, &CustomerModel::getLastLocalCustomerId);
}
std::optional<int> DataAccessManager::getLastLocalCustomerAddressId()
{
    // Each of the four tables counts down by itself: an address -1 and a customer -1 can exist
    // side by side, so the number of one table must not be used to start another.
    return forward(m_customerModel, &CustomerModel::getLastLocalCustomerAddressId);
}
std::optional<int> DataAccessManager::getLastLocalCustomerAttributesId()
{
    return forward(m_customerModel, &CustomerModel::getLastLocalCustomerAttributesId);
}
std::optional<int> DataAccessManager::getLastLocalCustomerContactsId()
{
    return forward(m_customerModel, &CustomerModel::getLastLocalCustomerContactsId);
}
bool DataAccessManager::saveToDatabaseCustomer(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::saveToDatabaseCustomer, records);
}
bool DataAccessManager::saveToDatabaseCustomerAttribute(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::saveToDatabaseCustomerAttribute, records);
}
bool DataAccessManager::saveToDatabaseCustomerContact(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::saveToDatabaseCustomerContact, records);
}
bool DataAccessManager::saveToDatabaseCustomerAddress(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::saveToDatabaseCustomerAddress, records);
}
bool DataAccessManager::saveToDatabaseFieldsCustomerAttribute(const std::optional<RecordList<kalvoria_fields_customer_attribute_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::saveToDatabaseFieldsCustomerAttribute, records);
}
bool DataAccessManager::deleteCustomerTableWithID(int customerId)
{
    // If the deletion may have to be undone, keepCustomer() has to come first: afterwards there
    // are no rows left to copy.
    return forward(m_customerModel, &CustomerModel::deleteCustomerTableWithID, customerId);
}
bool DataAccessManager::keepCustomer(int customerId)
{
    // Only the latest keep counts. After keeping 7, deleting it and then keeping 9, customer 7 can
    // no longer be put back.
    return forward(m_customerModel, &CustomerModel::keepCustomer, customerId);
}
bool DataAccessManager::putBackKeptCustomer(int customerId)
{
    // The kept rows live on the writer's connection, so this has to happen before
    // releaseDataModel() closes it.
    return forward(m_customerModel, &CustomerModel::putBackKeptCustomer, customerId);
}
bool DataAccessManager::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden)
{
    return forward(m_customerModel, &CustomerModel::updateCustomerTableHiddenWithCustomerId, customerId, hidden);
}
bool DataAccessManager::updateAddressToDefault(int customerId, int addressId)
{
    // Both arguments are int, customer first, so a swapped pair compiles without complaint and
    // names the wrong rows; the same holds for updateContactToDefault().
    return forward(m_customerModel, &CustomerModel::updateAddressToDefault, customerId, addressId);
}
bool DataAccessManager::updateContactToDefault(int customerId, int contactId)
{
    return forward(m_customerModel, &CustomerModel::updateContactToDefault, customerId, contactId);
}
bool DataAccessManager::updateCustomerTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::updateCustomerTable, records);
}
bool DataAccessManager::updateCustomerAddressTable(const std::optional<RecordList<kalvoria_customer_address_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::updateCustomerAddressTable, records);
}
bool DataAccessManager::updateCustomerAttributeTable(const std::optional<RecordList<kalvoria_customer_attribute_Entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::updateCustomerAttributeTable, records);
}
bool DataAccessManager::updateContactIdAfterUpload(const std::optional<RecordList<kalvoria_customer_contact_entity>>& records)
{
    return forward(m_customerModel, &CustomerModel::updateContactIdAfterUpload, records);
}
bool DataAccessManager::updateCustomerRowsAfterUpload(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    // For a record with pid -3 and customer_id 120, rows that still name customer -3 come to name
    // 120. The records therefore need both ids, the old one and the server's.
    return forward(m_customerModel, &CustomerModel::updateCustomerRowsAfterUpload, records);
}

RecordList<QuoteOrderEntity> DataAccessManager::fetchQuoteOrders(int kind, const std::optional<std::string>& search, std::size_t limit)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::fetchQuoteOrders, kind, search, limit);
}
std::map<std::int64_t, std::shared_ptr<QuoteOrderEntity>> DataAccessManager::fetchQuoteOrdersByIds(const std::vector<std::int64_t>& ids)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::fetchQuoteOrdersByIds, ids);
}
std::optional<RecordList<QuoteOrderItemEntity>> DataAccessManager::fetchQuoteOrderItemsWithQuoteOrder(std::int64_t orderId)
{
    // None and an empty list differ here too: none says that the items are not known, so an order
    // should not be treated as empty on the strength of it.
    return forward(m_quoteOrderModel, &QuoteOrderModel::fetchQuoteOrderItemsWithQuoteOrder, orderId);
}
std::int64_t DataAccessManager::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
    // Order ids are 64 bits wide, unlike the int ids of customers and products, and should not be
    // narrowed on the way. 0 is the answer of a store without models and so does not name a saved
    // order.
    return forward(m_quoteOrderModel, &QuoteOrderModel::saveQuoteOrder, order);
}
std::int64_t DataAccessManager::saveQuoteOrderReplacingItems(const std::shared_ptr<QuoteOrderEntity>& order)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::saveQuoteOrderReplacingItems, order);
}
bool DataAccessManager::removeQuoteOrder(std::int64_t orderId)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::removeQuoteOrder, orderId);
}
bool DataAccessManager::removeQuoteOrderItem(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::removeQuoteOrderItem, item);
}
bool DataAccessManager::removeQuoteOrderItemsByQuoteOrderID(std::int64_t orderId)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::removeQuoteOrderItemsByQuoteOrderID, orderId);
}
std::optional<std::string> DataAccessManager::fetchQuoteOrdersDicString(std::int64_t orderId)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::fetchQuoteOrdersDicString, orderId);
}
bool DataAccessManager::setQuoteOrdersToUploaded(std::int64_t orderId)
{
    // Takes a single order despite the plural in its name; several go through
    // setQuoteOrderListToUploaded().
    return forward(m_quoteOrderModel, &QuoteOrderModel::setQuoteOrdersToUploaded, orderId);
}
bool DataAccessManager::removeQuoteOrderItemKeepingTotals(const std::shared_ptr<QuoteOrderItemEntity>& item)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::removeQuoteOrderItemKeepingTotals, item);
}
bool DataAccessManager::setQuoteOrderListToUploaded(const std::vector<std::int64_t>& orderIds)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::setQuoteOrderListToUploaded, orderIds);
}
std::optional<std::int64_t> DataAccessManager::retriveMaxOrderItemID()
{
    // As with the customers' ids, none differs from 0: a caller numbering new items has to stop at
    // none, or it could hand out an id already in use.
    return forward(m_quoteOrderModel, &QuoteOrderModel::retriveMaxOrderItemID);
}
bool DataAccessManager::updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    // Takes customer records although the quote order model does the work. The facade does not
    // chain it to updateCustomerTable(), so a caller that needs both makes both calls.
    return forward(m_quoteOrderModel, &QuoteOrderModel::updateOrderTable, records);
}
