#include "Database/DataManager/DatabaseFileKeeper.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The database file last found damaged, and what was given back from it, until it is told.
std::optional<std::pair<fs::path, DatabaseFileKeeper::DamagedFileReport>> g_damagedFile;

}

fs::path DatabaseFileKeeper::currentFile()
{
    auto folder = CurrentSession::snapshot()->clientFolder;
    if (folder.empty())
        return {};
    return core::Locations::documentsFolder() / folder / kFileName;
}

DatabaseFileKeeper::Opened DatabaseFileKeeper::open(const fs::path& path)
{
    Opened opened;
    if (!createEditableDatabaseOfDataCacheStoreIfNeeded(path, opened.copied))
        return opened;
    // A file without the SQLite header is set aside before SQLite reads it, which would delete a
    // journal beside it as not its own.
    if (lacksDatabaseHeader(path)) {
        opened.setAside = moveAside(path);
        if (!opened.setAside || !createEditableDatabaseOfDataCacheStoreIfNeeded(path, opened.copied))
            return opened;
    }
    auto db = DataBaseConnection::databaseWithPath(path);
    if (!db)
        return opened;
    bool isOpen = db->open();
    if (!db->holdsNoDatabase()) {
        if (isOpen)
            opened.connection = std::move(db);
        return opened;
    }
    DataBaseConnection::releaseDataBase();
    opened.setAside = moveAside(path);
    if (!opened.setAside || !createEditableDatabaseOfDataCacheStoreIfNeeded(path, opened.copied))
        return opened;
    db = DataBaseConnection::databaseWithPath(path);
    if (db && db->open())
        opened.connection = std::move(db);
    return opened;
}

bool DatabaseFileKeeper::lacksDatabaseHeader(const fs::path& file)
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

std::optional<fs::path> DatabaseFileKeeper::moveAside(const fs::path& file)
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

std::optional<DatabaseFileKeeper::CarriedWork> DatabaseFileKeeper::carryOverDeviceWork(const fs::path& oldDatabase, Carry carry)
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

void DatabaseFileKeeper::giveBackDeviceWork(const fs::path& database, const fs::path& setAside)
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

std::optional<DatabaseFileKeeper::DamagedFileReport> DatabaseFileKeeper::takeDamagedFileReport()
{
    if (!g_damagedFile || g_damagedFile->first != currentFile())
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

void DatabaseFileKeeper::setRenewalStepHook(std::function<void(std::string_view)> hook, bool allowExchange)
{
    g_renewalStep = std::move(hook);
    g_exchangeAllowed = allowExchange;
}

bool DatabaseFileKeeper::carryOverInto(const fs::path& liveFolder, const fs::path& leftoverFolder)
{
    fs::path leftoverFile = leftoverFolder / kFileName;
    if (!core::FileManager::exists(leftoverFile))
        return true;
    bool carried = false;
    fs::path live = liveFolder / kFileName;
    if (auto opened = open(live); opened.connection) {
        if (opened.copied)
            DataAccessManager::updateVersionOfOpenDatabase();
        if (opened.setAside)
            giveBackDeviceWork(live, *opened.setAside);
        carried = carryOverDeviceWork(leftoverFile).has_value();
    }
    DataBaseConnection::releaseDataBase();
    return carried;
}

bool DatabaseFileKeeper::resolveRenewalLeftovers(const std::string& folder)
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
            pick = std::find_if(leftovers.begin(), leftovers.end(), [](const fs::path& f) { return core::FileManager::exists(f / kFileName); });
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

void DatabaseFileKeeper::resolveRenewalLeftovers()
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

bool DatabaseFileKeeper::renewClientFolderKeepingDeviceWork()
{
    DataAccessManager::releaseDataModel();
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
    if (auto opened = open(fresh / kFileName); opened.connection) {
        DataAccessManager::updateVersionOfOpenDatabase();
        built = carryOverDeviceWork(current / kFileName).has_value();
    }
    DataBaseConnection::releaseDataBase();
    // The marker comes last, once the database file is on the disk.
    built = built && core::FileManager::synchronize(fresh / kFileName) && core::FileManager::writeAtomically(fresh / kRenewedMarker, "")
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

bool DatabaseFileKeeper::createEditableDatabaseOfDataCacheStoreIfNeeded(const fs::path& file, bool& copied)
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
    if (!core::FileManager::copyAtomically(core::Locations::bundleFolder() / kFileName, file)) {
        core::Log::write("Failed to create writable image cache plist file with message 'the copy could not be written'.");
        return false;
    }
    copied = true;
    return true;
}

