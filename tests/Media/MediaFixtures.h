#pragma once

// Documents made by the tests: PDFs drawn with cairo (links, a named destination, an image),
// encrypted copies made with qpdf, a short YUV4MPEG2 clip, and presentations that LibreOffice makes
// from a flat ODP once per build folder.

#include <filesystem>
#include <string>

namespace media_testing {

// A PDF of the given pages (each 612 x 792 points, "Page N" near the top, page N's colour band);
// page 1 carries a link to http://www.example.com/ at (50, 100, 200, 30), one to the named
// destination "chapter2" at (50, 200, 200, 30) and one to "ftp://files.example.com/" at
// (50, 300, 200, 30); page 2 holds the destination.
void writePdf(const std::filesystem::path& file, int pages);
// qpdf --encrypt with the user password (empty: opens without one) and an owner password.
bool encryptPdf(const std::filesystem::path& from, const std::filesystem::path& to, const std::string& userPassword);
// A clip of frames x (width x height) at 25 frames a second, a moving bar on grey.
void writeY4m(const std::filesystem::path& file, int frames, int width = 160, int height = 120);
// The flat ODP (three slides, the first filled red) and LibreOffice's pptx or ppt of it, made once
// and kept in the build folder; empty when LibreOffice failed.
std::filesystem::path presentation(const std::string& extension);
void writeFlatOdp(const std::filesystem::path& file);

}
