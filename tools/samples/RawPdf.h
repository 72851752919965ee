#pragma once

// PDF files written as raw PDF text, for documents made without a drawing library: the stand-in
// server's library files and the hostile pages of the tests and benchmarks.

#include <filesystem>
#include <string>
#include <vector>

namespace sample {

// The text of a stream object: its dictionary's entries (without "<<" and ">>") and its data.
std::string streamObject(const std::string& entries, const std::string& data);
// A PDF of the objects given by their text (numbered from 1, object 1 the catalogue), with its
// cross-reference table.
std::string rawPdf(const std::vector<std::string>& objects);

// Hostile one-page PDFs (612 x 792 points). The endless page draws a form that draws the next one
// twenty times over, eight levels deep: it never finishes in any time a test waits, and it is a
// few kilobytes. It carries a link to http://www.example.com/ at (50, 100, 200, 50), top-left
// origin. The deep page nests graphics states a million and a half times, which takes poppler
// well over a gigabyte.
void writeEndlessPdf(const std::filesystem::path& file);
void writeDeepStatePdf(const std::filesystem::path& file);

}
