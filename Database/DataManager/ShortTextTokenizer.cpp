#include "Database/DataManager/ShortTextTokenizer.h"

#include <sqlite3.h>

#include <string>
#include <vector>

namespace {

// The tokenizer holds no state; FTS5 wants an object all the same.
struct Instance { };

int create(void*, const char**, int, Fts5Tokenizer** out)
{
    *out = reinterpret_cast<Fts5Tokenizer*>(new Instance);
    return SQLITE_OK;
}

void destroy(Fts5Tokenizer* tokenizer)
{
    delete reinterpret_cast<Instance*>(tokenizer);
}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
    int (*token)(void*, int, const char*, int, int, int))
{
    if (length <= 0)
        return SQLITE_OK;
    std::string folded(text, size_t(length));
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    if (flags & FTS5_TOKENIZE_QUERY)
        return token(context, 0, folded.data(), length, 0, length);
    // Where each character starts (a byte that continues none), and the end.
    std::vector<int> starts;
    starts.reserve(size_t(length) + 1);
    for (int i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(folded[size_t(i)]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    starts.push_back(length);
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        int from = starts[i];
        int to = starts[i + 1];
        if (int rc = token(context, 0, folded.data() + from, to - from, from, to); rc != SQLITE_OK)
            return rc;
        if (i + 2 < starts.size()) {
            to = starts[i + 2];
            if (int rc = token(context, 0, folded.data() + from, to - from, from, to); rc != SQLITE_OK)
                return rc;
        }
    }
    return SQLITE_OK;
}

fts5_api* fts5Of(sqlite3* db)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        (void)sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    return api;
}

}

bool ShortTextTokenizer::registerWith(sqlite3* db)
{
    fts5_api* api = db ? fts5Of(db) : nullptr;
    if (!api)
        return false;
    fts5_tokenizer methods {create, destroy, tokenize};
    return api->xCreateTokenizer(api, kName, nullptr, &methods, nullptr) == SQLITE_OK;
}
