#pragma once

// PDF files written as raw PDF text, for documents that a drawing library would not make: hostile
// pages for the tests and benchmarks.

#include <string>
#include <vector>

namespace media_testing {

// The text of a stream object: its dictionary's entries (without "<<" and ">>") and its data.
std::string streamObject(const std::string& entries, const std::string& data);
// A PDF of the objects given by their text (numbered from 1, object 1 the catalogue), with its
// cross-reference table.
std::string rawPdf(const std::vector<std::string>& objects);

}
