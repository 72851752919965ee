#pragma once

// Hostile PDF files for the tests and benchmarks, written as raw PDF text.

#include "tools/samples/RawPdf.h"

#include <filesystem>
#include <string>
#include <vector>

namespace media_testing {

using sample::rawPdf;
using sample::streamObject;

// Hostile one-page PDFs (612 x 792 points). The endless page draws a form
// that draws the next one twenty times over, eight levels deep: it never finishes in any time a
// test waits, and it is a few kilobytes. It carries a link to http://www.example.com/ at
// (50, 100, 200, 50), top-left origin. The deep page nests graphics states a million and a half
// times, which takes poppler well over a gigabyte.
void writeEndlessPdf(const std::filesystem::path& file);
void writeDeepStatePdf(const std::filesystem::path& file);

}
