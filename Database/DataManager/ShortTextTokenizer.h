#pragma once

struct sqlite3;

// The tokenizer of the short-text search index ("kalvoria_short"): a document's tokens are each
// pair of neighbouring characters and its last character alone, ASCII letters in lower case (as
// "like" ignores ASCII case only); a query's text is one token. So a text of two characters, as a
// token, and one of one character, as a prefix query, find the rows that hold it, which the
// trigram index cannot.
//
// Every connection that writes the product table must have it registered, since the index's
// triggers tokenize what they store; DataBaseConnection registers it at each opening.
class ShortTextTokenizer {
public:
    static constexpr const char* kName = "kalvoria_short";

    // YES when the connection has the tokenizer afterwards.
    [[nodiscard]] static bool registerWith(sqlite3* db);
};
