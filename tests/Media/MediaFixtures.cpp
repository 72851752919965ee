/*
 * Makes the sample files for the media tests: PDFs with links, an encrypted copy of a PDF, a raw
 * video with a moving bar, and a small presentation. The PDF, video and slide writers produce
 * their files directly, while encryption and conversion run qpdf and soffice and check that the
 * result exists. A converted presentation starts from the flat slide file written here and is kept
 * on disk, so later calls for the same extension reuse it.
 */
#include "tests/Media/MediaFixtures.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/PdfContext.h"
#include "tests/support/ChildProcess.h"

#include <cairo.h>

#include <unistd.h>

#include <fstream>
#include <vector>

namespace media_testing {

namespace fs = std::filesystem;

void writePdf(const fs::path& file, int pages)
{
    gfx::PdfContext pdf;
    for (int page = 1; page <= pages; ++page) {
        gfx::Context* context = pdf.beginPage({612, 792});
        // The colour tells pages apart: page 1 gets 40, 90, 185 and page 2 gets 80, 90, 170. The
        // remainders keep red within 0 to 200 and blue within 65 to 200, and the colours repeat
        // after 30 pages.
        context->setFillColor(gfx::Color::rgb255(40 * (page % 6), 90, 200 - 15 * (page % 10)));
        context->fillRect({0, 700, 612, 92});
        context->setFillColor(gfx::Color::black());
        context->drawText("Page " + std::to_string(page), gfx::Font::boldSystemFont(36), {50, 30, 500, 50});
        cairo_t* cr = context->cairo();
        // The second link points to a destination on page 2, so a one-page file gets no links at
        // all.
        if (page == 1 && pages >= 2) {
            // Nothing is drawn between begin and end, so the rect attribute alone gives the area
            // that reacts. The three links cover a web address, a jump inside the document and a
            // scheme other than http.
            cairo_tag_begin(cr, CAIRO_TAG_LINK, "rect=[50 100 200 30] uri='http://www.example.com/'");
            cairo_tag_end(cr, CAIRO_TAG_LINK);
            cairo_tag_begin(cr, CAIRO_TAG_LINK, "rect=[50 200 200 30] dest='chapter2'");
            cairo_tag_end(cr, CAIRO_TAG_LINK);
            cairo_tag_begin(cr, CAIRO_TAG_LINK, "rect=[50 300 200 30] uri='ftp://files.example.com/'");
            cairo_tag_end(cr, CAIRO_TAG_LINK);
        }
        if (page == 2) {
            // The name must equal the dest of the link on page 1, or that jump has no target.
            cairo_tag_begin(cr, CAIRO_TAG_DEST, "name='chapter2'");
            context->drawText("Chapter 2", gfx::Font::systemFont(20), {50, 100, 300, 30});
            cairo_tag_end(cr, CAIRO_TAG_DEST);
        }
    }
    auto bytes = pdf.finish();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool encryptPdf(const fs::path& from, const fs::path& to, const std::string& userPassword)
{
    testing_support::ChildProcess qpdf("/usr/bin/qpdf", {"--encrypt", userPassword, "owner-secret", "256", "--", from.string(), to.string()});
    // 3 is qpdf's success with warnings.
    int status = qpdf.finish();
    // The exit status alone does not prove that a file was written, so the target must exist as
    // well.
    return (status == 0 || status == 3) && fs::exists(to);
}

void writeY4m(const fs::path& file, int frames, int width, int height)
{
    std::ofstream out(file, std::ios::binary);
    out << "YUV4MPEG2 W" << width << " H" << height << " F25:1 Ip A1:1 C420jpeg\n";
    std::vector<char> luma(size_t(width) * height);
    // Holds both colour planes, each half as wide and half as high as the picture; 128 is neutral,
    // so the video is grey. Width and height should be even, since the halves round down. For 64
    // by 48 this is 1536 bytes beside 3072 of luma.
    std::vector<char> chroma(size_t(width / 2) * (height / 2) * 2, char(128));
    for (int f = 0; f < frames; ++f) {
        // Draws a bright bar on a darker ground. Its centre moves 4 pixels a frame and starts
        // again at the left after the width: frame 0 lights columns 0 to 9, frame 5 columns 11 to
        // 29 if the picture is that wide.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                luma[size_t(y) * width + x] = char(std::abs(x - (f * 4) % width) < 10 ? 235 : 90);
        out << "FRAME\n";
        out.write(luma.data(), std::streamsize(luma.size()));
        out.write(chroma.data(), std::streamsize(chroma.size()));
    }
}

// Three slides in a single XML file. A red rectangle marks the first, and each has its own text,
// so a test can tell them apart.
void writeFlatOdp(const fs::path& file)
{
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles><style:style style:name="red" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#d02020" draw:stroke="none"/></style:style></office:automatic-styles>
<office:body><office:presentation>
<draw:page draw:name="One"><draw:rect draw:style-name="red" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="21cm"/><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Season one</text:p></draw:text-box></draw:frame></draw:page>
<draw:page draw:name="Two"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Season two</text:p></draw:text-box></draw:frame></draw:page>
<draw:page draw:name="Three"><draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="3cm"><draw:text-box><text:p>Season three</text:p></draw:text-box></draw:frame></draw:page>
</office:presentation></office:body></office:document>
)";
}

// Returns the path of the converted file, or an empty path when the conversion gave none.
fs::path presentation(const std::string& extension)
{
    fs::path folder = fs::path(KV_TEST_FIXTURE_DIR) / "presentations";
    fs::path made = folder / ("season." + extension);
    std::error_code error;
    if (fs::exists(made, error))
        return made;
    fs::create_directories(folder, error);
    // Made in a folder of its own and moved into place, so parallel tests never see half a file.
    fs::path work = folder / ("work-" + extension + "-" + std::to_string(::getpid()));
    // A profile of its own keeps this soffice apart from one that is already running under the
    // user's profile.
    fs::create_directories(work / "profile", error);
    writeFlatOdp(work / "season.fodp");
    testing_support::ChildProcess soffice("/usr/bin/soffice", {"--headless", "--norestore", "--nolockcheck",
                                                      "-env:UserInstallation=file://" + (work / "profile").string(),
                                                      "--convert-to", extension, "--outdir", work.string(),
                                                      (work / "season.fodp").string()});
    // The exit status is not used; the check for the output file below decides.
    soffice.finish();
    if (fs::exists(work / ("season." + extension), error))
        fs::rename(work / ("season." + extension), made, error);
    // Removes the profile and the source slides too, whether or not the conversion worked.
    fs::remove_all(work, error);
    return fs::exists(made, error) ? made : fs::path();
}

}
