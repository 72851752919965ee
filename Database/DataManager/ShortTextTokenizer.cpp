#include "Database/DataManager/ShortTextTokenizer.h"

#include <sqlite3.h>

#include <string>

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

// The end of the character that starts at `at`.
int characterEnd(const char* text, int length, int at)
{
    int end = at + 1;
    while (end < length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        ++end;
    return end;
}

// Hands one token to FTS5, ASCII letters folded; most tokens fit the buffer on the stack.
int emit(void* context, int (*token)(void*, int, const char*, int, int, int), const char* text, int from, int to)
{
    char buffer[16];
    std::string longer;
    int size = to - from;
    char* folded = buffer;
    if (size > int(sizeof buffer)) {
        longer.resize(size_t(size));
        folded = longer.data();
    }
    for (int i = 0; i < size; ++i) {
        char c = text[from + i];
        folded[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return token(context, 0, folded, size, from, to);
}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int length,
    int (*token)(void*, int, const char*, int, int, int))
{
    if (length <= 0)
        return SQLITE_OK;
    if (flags & FTS5_TOKENIZE_QUERY)
        return emit(context, token, text, 0, length);
    // Each character with the next one, and the last character alone: every character starts a
    // token, so a prefix query of one character finds each row holding it.
    int from = 0;
    int next = characterEnd(text, length, 0);
    while (from < length) {
        int after = next < length ? characterEnd(text, length, next) : next;
        if (int rc = emit(context, token, text, from, after); rc != SQLITE_OK)
            return rc;
        from = next;
        next = after;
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
