#pragma once

#include "Database/DataManager/StoreFailure.h"

#include <string>

// What a step of a synchronisation run did with what it was given: all of it stored, or not, with
// what was not (a table, or a folder of files) and why, as the failure itself told it.
//
// Rules:
// - A value: made by the step, handed to the run, read by the screen.
// - The cause of a table comes from SQLite's extended result code of its failed write or of the
//   log's sync, else from the errno that came with it; of files, from the errno of the failure
//   here, or from a failed transfer. What none of them tells is Other, worded as "could not be
//   stored".
class SyncOutcome {
public:
    enum class Cause { None, NoRoom, ReadOnly, Damaged, Busy, RefusedRow, Network, Other };

    // Everything was stored.
    SyncOutcome() = default;
    // A table that the store could not take; no name when the rows of the whole reply could not
    // be put on the disk, or the store was closed under them.
    [[nodiscard]] static SyncOutcome tableNotStored(std::string table, StoreFailure failure);
    // Files of the folder that came but could not be kept here, for the errno given.
    [[nodiscard]] static SyncOutcome filesNotStored(std::string folder, int systemError);
    // Files of the folder whose transfer failed.
    [[nodiscard]] static SyncOutcome filesNotDownloaded(std::string folder);

    bool isStored() const { return m_cause == Cause::None; }
    Cause cause() const { return m_cause; }
    // The table, or the files' folder, that was not stored; empty when stored.
    const std::string& table() const { return m_table; }
    bool isAboutFiles() const { return m_files; }
    // The language key of the words that tell the user why; those of files take their count.
    // Empty when stored.
    std::string messageKey() const;
    // What was not stored and why, for the log.
    std::string describe() const;

private:
    SyncOutcome(std::string table, Cause cause, bool files);
    static Cause causeOf(StoreFailure failure);
    static Cause causeOfErrno(int systemError);

    std::string m_table;
    Cause m_cause = Cause::None;
    bool m_files = false;
};
