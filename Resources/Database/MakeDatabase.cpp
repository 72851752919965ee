// Builds the ready-made client database from its SQL source: make-database SOURCE OUTPUT. The SQL
// runs with the application's short-text tokenizer registered, so the file holds every index the
// application's own upgrade would make. Through a temporary file: a failed run leaves no file.
#include "Database/DataManager/ShortTextTokenizer.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1]);
    std::stringstream sql;
    sql << in.rdbuf();
    if (!in || sql.str().empty()) {
        std::fprintf(stderr, "make-database: cannot read %s\n", argv[1]);
        return 1;
    }
    std::filesystem::path output = argv[2];
    std::filesystem::path partial = output.string() + ".partial";
    std::error_code ignored;
    std::filesystem::create_directories(output.parent_path(), ignored);
    std::filesystem::remove(partial, ignored);
    sqlite3* db = nullptr;
    bool made = sqlite3_open(partial.c_str(), &db) == SQLITE_OK && ShortTextTokenizer::registerWith(db);
    char* message = nullptr;
    made = made && sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!made)
        std::fprintf(stderr, "make-database: %s\n", message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    made = sqlite3_close(db) == SQLITE_OK && made;
    if (made)
        std::filesystem::rename(partial, output, ignored);
    if (!made || ignored) {
        std::filesystem::remove(partial, ignored);
        return 1;
    }
    return 0;
}
