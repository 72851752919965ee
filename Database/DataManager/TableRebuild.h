#pragma once

#include <memory>
#include <string>

class DataBaseConnection;

// Replaces a table by one of its declared shape and copies its rows, all or nothing: inside one
// exclusive transaction the old table is renamed "temp_<table>", the new one created and filled,
// the old one dropped; any failing step rolls everything back and the old table stays as it was.
// A NULL in a column that the new table declares NOT NULL is copied as the column's default.
// A "temp_<table>" that an interrupted run of an earlier version left is dropped (logged) when
// the live table exists and taken back only when it is missing; it is never merged in.
// discount_rat is carried over when the old table has it.
class TableRebuild {
public:
    struct Definition {
        std::string table;
        // The column declarations of the new table, without discount_rat.
        std::string columnDeclarations;
        // The columns copied from the old table, joined by ", ".
        std::string copiedColumns;
        // Run after the copy; may be empty.
        std::string indexStatement;
    };

    static bool run(const std::shared_ptr<DataBaseConnection>& db, const Definition& definition);
};
