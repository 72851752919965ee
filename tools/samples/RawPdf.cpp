/*
 * Assembles PDF files from plain strings, with the byte offsets computed while the text is built.
 * The two writers take the first three objects from onePage, append the rest in the order their
 * references expect, wrap drawing operators with streamObject and pass the list to rawPdf. Object
 * numbers come only from list positions, so inserting or moving an object means changing the
 * references written in the other objects.
 */
#include "tools/samples/RawPdf.h"

#include <cstdio>
#include <fstream>

namespace sample {

// The length counts the data alone, not the line break added before "endstream": "/F Do" gives
// /Length 5.
std::string streamObject(const std::string& entries, const std::string& data)
{
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string rawPdf(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's header is appended, since the table must point at the object
        // number itself. The first object starts at 9, just after the header line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t table = out.size();
    // The count is one higher than the number of objects because entry 0, the head of the free
    // list, is included.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // Each entry must be exactly 20 bytes, including the space before the line break, because
        // readers find entries by multiplying.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(table)
        + "\n%%EOF\n";
    return out;
}

namespace fs = std::filesystem;

namespace {

// Yields objects 1 to 3. The page already refers to object 4, so the caller must append the
// content stream next.
std::vector<std::string> onePage(const std::string& pageEntries)
{
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R " + pageEntries + " >>"};
}

void writeFile(const fs::path& file, const std::string& bytes)
{
    // Binary mode prevents line break translation, which would shift the recorded offsets.
    std::ofstream(file, std::ios::binary) << bytes;
}

}

void writeEndlessPdf(const fs::path& file)
{
    // Levels 0 to 6 each draw the next one 20 times, so the fill in the last form would run 20^7,
    // or 1.28 billion, times.
    constexpr int kLevels = 8, kFanOut = 20;
    auto objects = onePage("/Resources << /XObject << /F 6 0 R >> >> /Annots [5 0 R]");
    objects.push_back(streamObject("", "/F Do"));
    objects.push_back("<< /Type /Annot /Subtype /Link /Rect [50 642 250 692] /Border [0 0 0] "
                      "/A << /S /URI /URI (http://www.example.com/) >> >>");
    for (int level = 0; level < kLevels; ++level) {
        std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792]";
        std::string content;
        if (level + 1 < kLevels) {
            // Level 0 is object 6, so the form after it is 7 + level; level 6 points to object 13,
            // the last.
            form += " /Resources << /XObject << /F " + std::to_string(7 + level) + " 0 R >> >>";
            for (int i = 0; i < kFanOut; ++i)
                content += "/F Do\n";
        } else {
            content = "0.2 0.4 0.8 rg 0 0 612 792 re f";
        }
        objects.push_back(streamObject(form, content));
    }
    writeFile(file, rawPdf(objects));
}

void writeDeepStatePdf(const fs::path& file)
{
    constexpr size_t kDepth = 1'500'000;
    std::string content;
    // Each level costs four bytes, "q " and " Q"; the 64 spare bytes cover the fill between them.
    content.reserve(kDepth * 4 + 64);
    for (size_t i = 0; i < kDepth; ++i)
        content += "q ";
    content += "0 0 1 rg 0 0 100 100 re f";
    for (size_t i = 0; i < kDepth; ++i)
        content += " Q";
    auto objects = onePage("");
    objects.push_back(streamObject("", content));
    writeFile(file, rawPdf(objects));
}

}
