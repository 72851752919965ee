#include "Database/DataManager/DataAccessManager.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/CategoryModel.h"
#include "Database/DataManager/CompareModel.h"
#include "Database/DataManager/ConfigMode.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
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
#include "Database/DataManager/ProductSearchTexts.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Database/DataManager/productAndcategoryXrefModel.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/PathComponent.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/WorkQueue.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <system_error>
#include <type_traits>

namespace fs = std::filesystem;

namespace {

// The one forward of the facade's operations: the model's answer, or, when the store has no
// models, the empty value of the answer's type (none, 0, NO, an empty list).
template <class Model, class Method, class... Args>
auto forward(const std::shared_ptr<Model>& model, Method method, Args&&... args)
{
    using Answer = std::invoke_result_t<Method, Model&, Args&&...>;
    return model ? std::invoke(method, *model, std::forward<Args>(args)...) : Answer {};
}

// The same for the few operations whose empty value is not that of their type.
template <class Model, class Method, class... Args>
auto forwardOr(std::invoke_result_t<Method, Model&, Args&&...> empty, const std::shared_ptr<Model>& model, Method method, Args&&... args)
{
    return model ? std::invoke(method, *model, std::forward<Args>(args)...) : empty;
}

constinit core::SharedInstance<DataAccessManager> g_manager;

// The database file last found damaged, and what was given back from it, until it is told.
std::optional<std::pair<fs::path, DataAccessManager::DamagedFileReport>> g_damagedFile;

}

std::shared_ptr<DataAccessManager> DataAccessManager::sharedDataModel()
{
    // A worker inside a StoreReader read may use the facade; only the main thread makes it, with
    // the writer. Elsewhere a facade without models stands in, kept by nobody.
    if (!core::MainThread::isCurrent()) {
        if (auto manager = g_manager.existing())
            return manager;
        (void)core::MainThread::check("the store's facade");
        return std::make_shared<DataAccessManager>(Key {});
    }
    return g_manager.get([] {
        auto manager = std::make_shared<DataAccessManager>(Key {});
        fs::path path = dataFilePath();
        bool copied = false;
        std::optional<fs::path> setAside;
        if (auto db = path.empty() ? nullptr : openDatabase(path, copied, setAside)) {
            db->setShouldCacheStatements(true);
            // Reads of many rows run on workers beside this one writer.
            if (!db->log().useWriteAheadLog())
                core::Log::write("the database keeps its rollback journal: background reads will wait for writes");
            else
                db->log().handOverCopyBacksToWorkers(path);
            manager->createModels();
            // A store stopped part-way, the application closed on the way, left them held.
            ProductModel::putBackHeldIndexMerges(db);
        }
        if (!manager->hasModels()) {
            core::Log::write("Open database error!");
            return manager;
        }
        // A fresh copy gets the tables that the code creates, whatever the ready-made file holds.
        if (copied)
            manager->updateVersion();
        if (setAside)
            giveBackDeviceWork(path, *setAside);
        return manager;
    });
}

std::shared_ptr<DataBaseConnection> DataAccessManager::openDatabase(const fs::path& path, bool& copied, std::optional<fs::path>& setAside)
{
    if (!createEditableDatabaseOfDataCacheStoreIfNeeded(path, copied))
        return nullptr;
    // A file without the SQLite header is set aside before SQLite reads it, which would delete a
    // journal beside it as not its own.
    if (lacksDatabaseHeader(path)) {
        setAside = moveAside(path);
        if (!setAside || !createEditableDatabaseOfDataCacheStoreIfNeeded(path, copied))
            return nullptr;
    }
    auto db = DataBaseConnection::databaseWithPath(path);
    if (!db)
        return nullptr;
    bool opened = db->open();
    if (!db->holdsNoDatabase())
        return opened ? db : nullptr;
    DataBaseConnection::releaseDataBase();
    setAside = moveAside(path);
    if (!setAside || !createEditableDatabaseOfDataCacheStoreIfNeeded(path, copied))
        return nullptr;
    db = DataBaseConnection::databaseWithPath(path);
    return db && db->open() ? db : nullptr;
}

bool DataAccessManager::lacksDatabaseHeader(const fs::path& file)
{
    // SQLite takes an empty file for a new database without tables; the store could then do
    // nothing with it, sign-in after sign-in.
    static constexpr char kHeader[] = "SQLite format 3";
    static constexpr std::streamsize kHeaderSize = 100;
    char start[kHeaderSize] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    if (!in.read(start, kHeaderSize))
        return true;
    return std::memcmp(start, kHeader, sizeof kHeader) != 0;
}

std::optional<fs::path> DataAccessManager::moveAside(const fs::path& file)
{
    std::string stamp = core::DateFormatter::format(core::Date::now(), "yyyyMMdd-HHmmss");
    fs::path aside = file;
    aside += ".unreadable-" + stamp;
    std::error_code error;
    for (int n = 2; fs::exists(aside, error); ++n) {
        aside = file;
        aside += ".unreadable-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(file, aside, error);
    if (error) {
        core::Log::printf("%s is not a database and cannot be moved aside: %s", file.c_str(), error.message().c_str());
        return std::nullopt;
    }
    // A journal beside it belongs to it, not to the fresh copy: SQLite would roll it into that.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path sidecar = file.string() + suffix;
        if (fs::exists(sidecar, error)) {
            std::error_code ignored;
            fs::rename(sidecar, aside.string() + suffix, ignored);
        }
    }
    core::Log::printf("%s is not a database; moved aside to %s, and the ready-made file is copied in its place", file.c_str(),
        aside.filename().c_str());
    return aside;
}

namespace {

// The device's work that a fresh database must keep: table and which of its rows (the lines are
// those of the orders carried).
struct KeptRows {
    const char* table;
    const char* key;
    const char* where;
};

constexpr KeptRows kDeviceWork[] = {
    {"kalvoria_quote_order", "order_id", "coalesce(uploaded, 0) <> 1"},
    {"kalvoria_quote_order_item", "order_item_id", "order_id in (select order_id from temp.carried_kalvoria_quote_order)"},
    {"kalvoria_customer", "customer_id", "customer_id < 0"},
    {"kalvoria_customer_address", "id", "customer_id < 0"},
    {"kalvoria_customer_attribute", "attribute_id", "customer_id < 0"},
    {"kalvoria_customer_contact", "contact_id", "customer_id < 0"},
};

std::vector<std::string> columnsOf(DataBaseConnection& db, const std::string& schema, const char* table)
{
    std::vector<std::string> columns;
    auto rows = db.executeQuery("pragma " + schema + ".table_info(" + table + ")");
    while (rows && rows->next()) {
        if (auto name = rows->stringForColumn("name"))
            columns.push_back(*name);
    }
    return columns;
}

// The file as an SQLite URI that reads it as it is: no lock taken, no journal or log beside it
// rolled into it.
std::string unchangingFileUri(const fs::path& file)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || std::strchr("/._-~", c)) {
            uri += char(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

std::string quoted(const std::string& name)
{
    std::string text = "\"";
    for (char c : name)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

}

std::optional<DataAccessManager::CarriedWork> DataAccessManager::carryOverDeviceWork(const fs::path& oldDatabase, Carry carry)
{
    auto db = DataBaseConnection::sharedDataBase();
    if (!db)
        return std::nullopt;
    if (!core::FileManager::exists(oldDatabase))
        return CarriedWork {};
    bool whatReads = carry == Carry::WhatReads;
    // SQLite reads a file cut short of the pages its header counts only so, up to its end; a
    // damaged file is read as it is, nothing rolled into it or written to it.
    if (whatReads && !db->executeUpdate("PRAGMA writable_schema = ON"))
        return std::nullopt;
    if (!db->executeUpdate("attach database ? as old", {whatReads ? unchangingFileUri(oldDatabase) : oldDatabase.string()})) {
        if (whatReads)
            (void)db->executeUpdate("PRAGMA writable_schema = OFF");
        return std::nullopt;
    }
    std::vector<std::string> stages;
    auto carried = [&]() -> std::optional<CarriedWork> {
        // A file that is no database fails here, before anything is written.
        auto check = db->executeQuery("select count(*) from old.sqlite_master");
        if (!check || !check->next())
            return std::nullopt;
        check.reset();
        // The rows are read first, into tables of the connection's own: a damaged page fails the
        // reads that meet it, and would fail every later one of a unit that held the file open.
        std::vector<std::pair<const KeptRows*, std::string>> staged;
        for (const auto& kept : kDeviceWork) {
            auto fresh = columnsOf(*db, "main", kept.table);
            auto previous = columnsOf(*db, "old", kept.table);
            // An older file may lack a table or columns: what it has is kept.
            std::string list;
            for (const auto& column : fresh) {
                if (std::find(previous.begin(), previous.end(), column) != previous.end())
                    list += (list.empty() ? "" : ", ") + quoted(column);
            }
            if (list.empty())
                continue;
            std::string stage = std::string("carried_") + kept.table;
            stages.push_back(stage);
            if (!db->executeUpdate("drop table if exists temp." + stage)
                || !db->executeUpdate("create temp table " + stage + " as select " + list + " from old." + kept.table + " where 0"))
                return std::nullopt;
            std::string read = "insert into temp." + stage + " select " + list + " from old." + kept.table + " where " + kept.where;
            if (!db->executeUpdate(read)) {
                if (!whatReads)
                    return std::nullopt;
                // Of a table with a damaged page, the rows that read before it, each on its own.
                std::vector<std::int64_t> keys;
                if (auto found = db->executeQuery(std::string("select ") + kept.key + " as key from old." + kept.table + " where " + kept.where)) {
                    while (found->next())
                        keys.push_back(found->longForColumn("key"));
                }
                for (auto key : keys)
                    (void)db->executeUpdate(read + " and " + kept.key + " = ?", {key});
            }
            staged.emplace_back(&kept, list);
        }
        DataBaseTransaction unit(db);
        if (!unit.isActive())
            return std::nullopt;
        CarriedWork counts;
        for (const auto& [kept, list] : staged) {
            // A row the database has already (carried before, or its own) stays as it is; "or
            // replace" gives a NULL in a column now required its default.
            if (!db->executeUpdate(std::string("insert or replace into main.") + kept->table + " (" + list + ") select " + list + " from temp.carried_"
                    + kept->table + " where " + kept->key + " not in (select " + kept->key + " from main." + kept->table + ")"))
                return std::nullopt;
            if (std::string_view(kept->table) == "kalvoria_quote_order")
                counts.orders = db->changes();
            else if (std::string_view(kept->table) == "kalvoria_customer")
                counts.customers = db->changes();
        }
        if (!unit.commit())
            return std::nullopt;
        return counts;
    }();
    for (const auto& stage : stages)
        (void)db->executeUpdate("drop table if exists temp." + stage);
    if (!db->executeUpdate("detach database old") || (whatReads && !db->executeUpdate("PRAGMA writable_schema = OFF")))
        carried.reset();
    return carried;
}

void DataAccessManager::giveBackDeviceWork(const fs::path& database, const fs::path& setAside)
{
    // An empty file held nothing: there is nothing to give back or to tell.
    std::error_code error;
    if (fs::file_size(setAside, error) == 0 && !error)
        return;
    auto carried = lacksDatabaseHeader(setAside) ? std::nullopt : carryOverDeviceWork(setAside, Carry::WhatReads);
    DamagedFileReport report {setAside.filename().string(), carried ? carried->orders : 0, carried ? carried->customers : 0};
    core::Log::printf("%d unsent orders and %d customers made on the device were carried from %s into the fresh database", report.orders,
        report.customers, report.setAsideName.c_str());
    g_damagedFile = {database, std::move(report)};
}

std::optional<DataAccessManager::DamagedFileReport> DataAccessManager::takeDamagedFileReport()
{
    if (!g_damagedFile || g_damagedFile->first != dataFilePath())
        return std::nullopt;
    return std::exchange(g_damagedFile, std::nullopt)->second;
}

namespace {

// The folders of a renewal beside the client's folder: names that no client folder has (a client
// folder is its id in lower case; these start with a dot and end in a suffix of ours). Which of
// them holds what is decided by the marker and by content, never by these names.
constexpr std::string_view kFreshSuffix = ".renewing";
constexpr std::string_view kReplacedSuffix = ".replaced";
// Written last, and synced, into a fresh folder once it holds the device's work whole.
constexpr const char* kRenewedMarker = ".renewed";

std::function<void(std::string_view)> g_renewalStep;
bool g_exchangeAllowed = true;

void reachStep(std::string_view step)
{
    if (g_renewalStep)
        g_renewalStep(step);
}

bool isRenewed(const fs::path& folder)
{
    return core::FileManager::exists(folder / kRenewedMarker);
}

std::vector<fs::path> leftoversOf(const fs::path& documents, const std::string& folder)
{
    std::vector<fs::path> found;
    for (auto suffix : {kFreshSuffix, kReplacedSuffix}) {
        fs::path leftover = documents / ("." + folder + std::string(suffix));
        if (core::FileManager::isDirectory(leftover))
            found.push_back(leftover);
    }
    return found;
}

// A rename that outlives a power cut: the folder that holds both names is synced after it.
bool moveSynced(const fs::path& from, const fs::path& to)
{
    if (!core::FileManager::move(from, to))
        return false;
    (void)core::FileManager::synchronize(to.parent_path());
    return true;
}

}

void DataAccessManager::setRenewalStepHook(std::function<void(std::string_view)> hook, bool allowExchange)
{
    g_renewalStep = std::move(hook);
    g_exchangeAllowed = allowExchange;
}

bool DataAccessManager::carryOverInto(const fs::path& liveFolder, const fs::path& leftoverFolder)
{
    fs::path leftoverFile = leftoverFolder / kDatabaseFileName;
    if (!core::FileManager::exists(leftoverFile))
        return true;
    bool carried = false;
    {
        bool copied = false;
        std::optional<fs::path> setAside;
        fs::path live = liveFolder / kDatabaseFileName;
        if (auto db = openDatabase(live, copied, setAside)) {
            DataAccessManager manager(Key {});
            manager.createModels();
            if (copied)
                manager.updateVersion();
            if (manager.hasModels() && setAside)
                giveBackDeviceWork(live, *setAside);
            carried = manager.hasModels() && carryOverDeviceWork(leftoverFile).has_value();
        }
        DataBaseConnection::releaseDataBase();
    }
    return carried;
}

bool DataAccessManager::resolveRenewalLeftovers(const std::string& folder)
{
    fs::path documents = core::Locations::documentsFolder();
    fs::path live = documents / folder;
    auto leftovers = leftoversOf(documents, folder);
    bool resolved = true;
    if (!leftovers.empty() && !core::FileManager::isDirectory(live)) {
        // The client's folder went missing half-way through a swap: a complete fresh folder takes
        // its place, else the folder that holds a database.
        auto pick = std::find_if(leftovers.begin(), leftovers.end(), isRenewed);
        if (pick == leftovers.end())
            pick = std::find_if(leftovers.begin(), leftovers.end(), [](const fs::path& f) { return core::FileManager::exists(f / kDatabaseFileName); });
        if (pick != leftovers.end()) {
            if (moveSynced(*pick, live)) {
                core::Log::printf("The client folder %s was restored from a renewal that did not finish", folder.c_str());
                leftovers.erase(pick);
            } else {
                resolved = false;
            }
        }
    }
    for (const auto& leftover : leftovers) {
        // Removed only once its device work stands in the live folder: it may be the only copy.
        if (core::FileManager::isDirectory(live) && carryOverInto(live, leftover) && core::FileManager::removeAll(leftover)) {
            (void)core::FileManager::synchronize(documents);
            continue;
        }
        core::Log::printf("A folder left by a renewal of %s is kept: its device work could not be carried over", folder.c_str());
        resolved = false;
    }
    if (resolved && isRenewed(live)) {
        std::error_code ignored;
        fs::remove(live / kRenewedMarker, ignored);
        (void)core::FileManager::synchronize(live);
    }
    return resolved;
}

void DataAccessManager::resolveRenewalLeftovers()
{
    fs::path documents = core::Locations::documentsFolder();
    std::vector<std::string> folders;
    for (const auto& name : core::FileManager::list(documents)) {
        for (auto suffix : {kFreshSuffix, kReplacedSuffix}) {
            if (name.size() > suffix.size() + 1 && name.front() == '.' && name.ends_with(suffix)) {
                std::string folder = name.substr(1, name.size() - 1 - suffix.size());
                if (core::isPlainPathComponent(folder) && std::find(folders.begin(), folders.end(), folder) == folders.end())
                    folders.push_back(folder);
            }
        }
    }
    for (const auto& folder : folders)
        (void)resolveRenewalLeftovers(folder);
}

bool DataAccessManager::renewClientFolderKeepingDeviceWork()
{
    releaseDataModel();
    std::string folder = CurrentSession::snapshot()->clientFolder;
    if (folder.empty())
        return false;
    fs::path documents = core::Locations::documentsFolder();
    fs::path current = documents / folder;
    // Work left by a renewal that did not finish goes back first; a renewal over it could lose it.
    if (!resolveRenewalLeftovers(folder)) {
        core::Log::printf("The client folder %s is not renewed: a folder of an earlier renewal still holds work", folder.c_str());
        return false;
    }
    if (!core::FileManager::isDirectory(current))
        return true;
    fs::path fresh = documents / ("." + folder + std::string(kFreshSuffix));
    fs::path replaced = documents / ("." + folder + std::string(kReplacedSuffix));
    bool built = false;
    {
        bool copied = false;
        std::optional<fs::path> setAside;
        fs::path freshFile = fresh / kDatabaseFileName;
        if (auto db = openDatabase(freshFile, copied, setAside)) {
            DataAccessManager manager(Key {});
            manager.createModels();
            manager.updateVersion();
            built = carryOverDeviceWork(current / kDatabaseFileName).has_value();
        }
        DataBaseConnection::releaseDataBase();
    }
    // The marker comes last, once the database file is on the disk.
    built = built && core::FileManager::synchronize(fresh / kDatabaseFileName) && core::FileManager::writeAtomically(fresh / kRenewedMarker, "")
        && core::FileManager::synchronize(fresh) && core::FileManager::synchronize(documents);
    if (!built) {
        core::Log::printf("The client folder %s could not be renewed; it is kept as it was", folder.c_str());
        (void)core::FileManager::removeAll(fresh);
        return false;
    }
    reachStep("built");
    // At every instant one complete folder holds the device's work: the exchange swaps both names
    // at once; where it is refused, the old folder moves aside before the fresh one moves in.
    fs::path old = fresh;
    if (g_exchangeAllowed && core::FileManager::exchange(fresh, current)) {
        (void)core::FileManager::synchronize(documents);
        reachStep("exchanged");
    } else {
        old = replaced;
        if (!moveSynced(current, replaced)) {
            core::Log::printf("The client folder %s could not be renewed; it is kept as it was", folder.c_str());
            (void)core::FileManager::removeAll(fresh);
            return false;
        }
        reachStep("moved aside");
        if (!moveSynced(fresh, current)) {
            (void)moveSynced(replaced, current);
            core::Log::printf("The client folder %s could not be renewed; it is kept as it was", folder.c_str());
            (void)core::FileManager::removeAll(fresh);
            return false;
        }
        reachStep("moved in");
    }
    (void)core::FileManager::removeAll(old);
    (void)core::FileManager::synchronize(documents);
    reachStep("removed");
    std::error_code ignored;
    fs::remove(current / kRenewedMarker, ignored);
    (void)core::FileManager::synchronize(current);
    return true;
}

void DataAccessManager::releaseDataModel()
{
    // The workers' read connections go first, so that the writer, closing last, folds the log
    // back into the file and removes it: the file alone is then the whole database.
    StoreReader::closeAll();
    g_manager.set(nullptr);
    if (auto db = DataBaseConnection::sharedDataBase(); db && db->isOpen())
        (void)db->log().copyBackWhole();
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

// The product search's texts and the state of the product table they show: its rows changed
// through the shared connection and the file's data version.
struct DataAccessManager::SearchTexts {
    struct Stamp {
        std::uint64_t productRows = 0;
        std::int64_t dataVersion = 0;
        std::uint64_t logRestarts = 0;
        // No product row changed through the shared connection, and no other connection
        // committed but to start the log again (which changes no row) while the data version
        // moved.
        bool sameProductsAs(const Stamp& then) const
        {
            return productRows == then.productRows && (dataVersion == then.dataVersion || logRestarts != then.logRestarts);
        }
    };

    static std::optional<Stamp> now()
    {
        auto db = DataBaseConnection::sharedDataBase();
        auto version = db && db->isOpen() ? db->dataVersion() : std::nullopt;
        if (!version)
            return std::nullopt;
        // Counted after the version is read: a restart in between shows as a foreign commit
        // later, never a foreign commit as a restart.
        return Stamp {db->rowChanges("kalvoria_product"), *version, LogKeeper::restarts()};
    }

    // YES when the texts show the products as they stand; the stamp then follows the data
    // version past restarts of the log.
    bool current(const std::optional<Stamp>& stamp)
    {
        if (!texts || !stamp || !stamp->sameProductsAs(this->stamp))
            return false;
        this->stamp = *stamp;
        return true;
    }

    std::shared_ptr<const ProductSearchTexts> texts;
    Stamp stamp;
    std::optional<core::CancelToken> reading;
    // The state of the products that the read under way shows.
    Stamp readingStamp;
};

DataAccessManager::~DataAccessManager()
{
    if (m_searchTexts && m_searchTexts->reading)
        m_searchTexts->reading->cancel();
}

std::shared_ptr<const ProductSearchTexts> DataAccessManager::productSearchTexts()
{
    if (!m_productmodel)
        return nullptr;
    auto stamp = SearchTexts::now();
    if (m_searchTexts && m_searchTexts->current(stamp))
        return m_searchTexts->texts;
    prepareProductSearch();
    return nullptr;
}

void DataAccessManager::prepareProductSearch()
{
    auto db = DataBaseConnection::sharedDataBase();
    if (!m_productmodel || !db)
        return;
    if (!m_searchTexts)
        m_searchTexts = std::make_shared<SearchTexts>();
    auto stamp = SearchTexts::now();
    // Rows changed in an open unit of work are counted before the worker can read them.
    if (!stamp || db->inTransaction() || m_searchTexts->current(stamp))
        return;
    // A read that began before the products changed (a sync's store) would land out of date:
    // this one takes its place.
    if (m_searchTexts->reading) {
        if (m_searchTexts->readingStamp.sameProductsAs(*stamp))
            return;
        m_searchTexts->reading->cancel();
    }
    m_searchTexts->readingStamp = *stamp;
    std::weak_ptr<SearchTexts> state = m_searchTexts;
    m_searchTexts->reading = core::WorkQueue::shared()->submit(
        [path = dataFilePath()]() -> std::shared_ptr<const ProductSearchTexts> {
            std::shared_ptr<const ProductSearchTexts> texts;
            // The reads that show the screen give the heap back; this one, beside them, leaves
            // that to them.
            if (!StoreReader::read(path, [&] { texts = ProductModel::readSearchTexts(); }, StoreReader::FreeMemory::keep))
                return nullptr;
            return texts;
        },
        [state, stamp = *stamp](std::shared_ptr<const ProductSearchTexts> texts) {
            auto current = state.lock();
            if (!current)
                return;
            current->reading.reset();
            if (texts) {
                current->texts = std::move(texts);
                current->stamp = stamp;
            }
        });
}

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
    // A failed step never stops the later models' steps; each has logged its own failure.
    for (const auto& model : m_dataModelList)
        (void)model->updateVersion();
}

DataBaseTransaction DataAccessManager::transaction()
{
    return DataBaseTransaction(hasModels() ? DataBaseConnection::sharedDataBase() : nullptr);
}

void DataAccessManager::writeSyncedAside(const std::function<bool()>& write, std::function<void(bool written)> done)
{
    auto db = hasModels() ? DataBaseConnection::sharedDataBase() : nullptr;
    bool written = false;
    {
        LogKeeper::DeferredSyncs deferred(db ? &db->log() : nullptr);
        written = write();
    }
    if (!db) {
        core::RunLoop::main().post([done = std::move(done), written] { done(written); });
        return;
    }
    db->log().syncAside([done = std::move(done), written](bool synced) { done(written && synced); });
}

bool DataAccessManager::syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows)
{
    return forward(m_configMode, &ConfigMode::syncConfigData, rows);
}

std::shared_ptr<ConfigEntity> DataAccessManager::queryConfig(const std::optional<std::string>& kind)
{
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
    return forwardOr("210", m_loginUserModel, &LoginUserModel::checkLocalUserInfo, login);
}

RecordList<kalvoria_compare_Entity> DataAccessManager::getCompares()
{
    return forward(m_comparemodel, &CompareModel::getCompares);
}

std::shared_ptr<kalvoria_compare_Entity> DataAccessManager::getCompareByCompareId(int productId)
{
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
    return forward(m_productmodel, &ProductModel::readProductSearchPart, text, from, wanted, limits);
}

RecordList<kalvoria_product_Entity> DataAccessManager::getProductsByProductIds(const std::vector<int>& ids)
{
    return forward(m_productmodel, &ProductModel::getProductsByProductIds, ids);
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
    return forward(m_productmodel, &ProductModel::getAllTagsByProduct_id, productId);
}

std::optional<RecordList<kalvoria_product_Entity>> DataAccessManager::getrelatedProductIDsByProductid(int productId)
{
    return forward(m_productrelatedmodel, &ProductRelatedModel::getrelatedProductIDsByProductid, productId);
}

RecordList<kalvoria_library_files_Entity> DataAccessManager::getProductRelatedFilesByProductId(int productId)
{
    return forward(m_productMaterialModel, &ProductMaterialModel::getProductRelatedFilesByProductId, productId);
}

bool DataAccessManager::saveToDatabaseProduct(const std::optional<RecordList<kalvoria_product_Entity>>& records)
{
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
    return forward(m_customerModel, &CustomerModel::getLastLocalCustomerId);
}

std::optional<int> DataAccessManager::getLastLocalCustomerAddressId()
{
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
    return forward(m_customerModel, &CustomerModel::deleteCustomerTableWithID, customerId);
}

bool DataAccessManager::keepCustomer(int customerId)
{
    return forward(m_customerModel, &CustomerModel::keepCustomer, customerId);
}

bool DataAccessManager::putBackKeptCustomer(int customerId)
{
    return forward(m_customerModel, &CustomerModel::putBackKeptCustomer, customerId);
}

bool DataAccessManager::updateCustomerTableHiddenWithCustomerId(int customerId, int hidden)
{
    return forward(m_customerModel, &CustomerModel::updateCustomerTableHiddenWithCustomerId, customerId, hidden);
}

bool DataAccessManager::updateAddressToDefault(int customerId, int addressId)
{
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
    return forward(m_quoteOrderModel, &QuoteOrderModel::fetchQuoteOrderItemsWithQuoteOrder, orderId);
}

std::int64_t DataAccessManager::saveQuoteOrder(const std::shared_ptr<QuoteOrderEntity>& order)
{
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
    return forward(m_quoteOrderModel, &QuoteOrderModel::retriveMaxOrderItemID);
}

bool DataAccessManager::updateOrderTable(const std::optional<RecordList<kalvoria_customer_Entity>>& records)
{
    return forward(m_quoteOrderModel, &QuoteOrderModel::updateOrderTable, records);
}
