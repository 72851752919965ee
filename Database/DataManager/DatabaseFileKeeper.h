#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DataBaseConnection;

// The client's database file through its life: copied into place from the bundle's ready-made
// file, checked as it opens, set aside for a fresh copy when it is no database, and renewed with
// the client's folder by a full resynchronisation; the device's work (quote orders not uploaded,
// with their lines, and the customers made on the device, negative ids, with their addresses,
// attributes and contacts) is carried into the fresh file each time.
//
// Rules:
// - Main thread only. Every file is opened on the shared connection (databaseWithPath()): open()
//   leaves it open there for the facade; a renewal releases the facade first, and the files it
//   opens itself it releases again.
// - The client's folder is private (0700) and so is the file (0600); the copy is written under a
//   temporary name and renamed, so that a kill never leaves a file cut short in its place.
// - A file that is no database ("not a database", "corrupt" as a file cut short is, or without
//   SQLite's header; a busy file is not) is never deleted: it is renamed beside the fresh copy
//   under a dated name, with its journal, and every row of the device's work that still reads
//   from it is carried into the copy (table by table, keeping the rows that read around a damaged
//   page); takeDamagedFileReport() tells what came back, once.
// - A carried row that the receiving file has already (carried before, or its own) stays as it
//   is. A renewal carries the device's work whole or not at all.
// - A renewal survives a kill or a power cut at any instant: the fresh folder is built beside the
//   old one and marked complete (a marker file written and synced last) before an atomic exchange
//   of the two folders (or, where the file system refuses it, two renames), every rename synced;
//   what one that did not finish left is resolved first, as at start-up.
// - Failures are values (none, NO) with their cause in the log; on any of them the old file or
//   folder stays as it was.
class DatabaseFileKeeper {
public:
    static constexpr const char* kFileName = "kalvoria_lite.sqlite";

    // Documents / the client id in lower case / kFileName; empty when the client id cannot name a
    // folder.
    static std::filesystem::path currentFile();

    // The shared connection open on the file, copying the ready-made one when there is none and
    // setting aside a file that is no database for a fresh copy; no connection when that fails.
    struct Opened {
        std::shared_ptr<DataBaseConnection> connection;
        // A fresh copy of the ready-made file, which the caller upgrades.
        bool copied = false;
        // The damaged file's new name, whose work the caller gives back once the copy is
        // upgraded.
        std::optional<std::filesystem::path> setAside;
    };
    static Opened open(const std::filesystem::path& file);
    // Carries what of the device's work still reads from a set-aside file into the database open
    // at `database`, and notes it for takeDamagedFileReport().
    static void giveBackDeviceWork(const std::filesystem::path& database, const std::filesystem::path& setAside);
    // A database file found damaged at its open and set aside: its name beside the fresh copy,
    // and the unsent orders and device customers carried from it.
    struct DamagedFileReport {
        std::string setAsideName;
        int orders = 0;
        int customers = 0;
    };
    // The report of the signed-in client's database, once, for the user to hear; none when its
    // file was not found damaged since it was last taken.
    static std::optional<DamagedFileReport> takeDamagedFileReport();

    // A full resynchronisation: replaces the signed-in client's folder by a fresh one (the
    // ready-made database, upgraded) that keeps the device's work, each row with its id and
    // values. Releases the facade first; NO, the old folder as it was, on any failure; no folder
    // is YES.
    [[nodiscard]] static bool renewClientFolderKeepingDeviceWork();
    // Resolves what renewals that did not finish left beside the client folders (run at
    // start-up): where a client's folder is missing, a complete fresh folder (by its marker),
    // else one holding a database, takes its place; a leftover beside a live folder has its
    // device work carried into it and is removed only then. NO when a leftover had to be kept.
    static void resolveRenewalLeftovers();
    [[nodiscard]] static bool resolveRenewalLeftovers(const std::string& folder);
    // For tests: hook(step) runs at each step of a renewal's swap ("built", "exchanged" or
    // "moved aside" and "moved in", "removed"); allowExchange false takes the two renames.
    static void setRenewalStepHook(std::function<void(std::string_view)> hook, bool allowExchange = true);

private:
    static bool createEditableDatabaseOfDataCacheStoreIfNeeded(const std::filesystem::path& file, bool& copied);
    // A file that is shorter than SQLite's file header (empty included) or does not start with it.
    static bool lacksDatabaseHeader(const std::filesystem::path& file);
    // Renames a file that is no database to a dated name beside it (with its journal), answering
    // that name; nothing is deleted.
    static std::optional<std::filesystem::path> moveAside(const std::filesystem::path& file);
    // Copies the device's work from the database file into the open one, in one unit of work:
    // all of it or none (a renewal's), or every row that reads (a damaged file's).
    enum class Carry { Whole, WhatReads };
    struct CarriedWork {
        int orders = 0;
        int customers = 0;
    };
    static std::optional<CarriedWork> carryOverDeviceWork(const std::filesystem::path& oldDatabase, Carry carry = Carry::Whole);
    // The device work of a leftover folder's database into the live folder's database.
    static bool carryOverInto(const std::filesystem::path& liveFolder, const std::filesystem::path& leftoverFolder);
};
