#pragma once

// PDF files written as raw PDF text, for documents made without a drawing library: the stand-in
// server's library files and the hostile pages of the tests and benchmarks.

#include <string>
#include <vector>

namespace sample {

// The text of a stream object: its dictionary's entries (without "<<" and ">>") and its data.
std::string streamObject(const std::string& entries, const std::string& data);
// A PDF of the objects given by their text (numbered from 1, object 1 the catalogue), with its
// cross-reference table.
std::string rawPdf(const std::vector<std::string>& objects);

}
