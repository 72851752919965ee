/*
 * Builds one sample client in memory, with its accounts, catalogue, library and customers and the
 * bytes of the matching images, documents and skin archive, and answers requests as the JSON
 * content of a server. The constructor makes it all at once into m_client. The content methods
 * then turn that state into JSON, with tableReply wrapping tableContent as a complete reply, and
 * write puts the generated bytes on disk. Rows and bytes are tied by file name alone, so a name
 * changed in one place must change in the other. Call grow before tableReply or write if they are
 * to include the larger data.
 */
#include "tools/sample-server/SampleData.h"

#include "tools/samples/RawPdf.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>
#include <fstream>
#include <system_error>
#include <tuple>

namespace sample {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// PNG stores its integers with the highest byte first, unlike zip, which uses appendLittle below.
// The value 320 is 0x140 and comes out as 00 00 01 40.
void appendBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

// Writes one PNG chunk: length, four-letter type, data, checksum. The type must have at least four
// characters, as exactly four are read.
void appendChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts the data alone, while the checksum covers type and data together. That is
    // why the two are joined first and an empty IEND still gets a checksum over its type.
    appendBig32(out, std::uint32_t(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBig32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A valid RGB PNG whose pixel at (x, y) is the colour that `pixel` gives.
template<class Pixel>
std::string encodePng(int width, int height, Pixel pixel)
{
    // The raw image is height * (1 + 3 * width) bytes, as each row carries one extra byte in front
    // of its pixels.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // The filter type that PNG requires before each row; 0 leaves the row's bytes as they are.
        // Without it a reader would take the first red value for a filter and shift the rest.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            auto [r, g, b] = pixel(x, y);
            raw.push_back(char(r));
            raw.push_back(char(g));
            raw.push_back(char(b));
        }
    }
    // compressBound gives the largest size the result can have. compress then overwrites
    // packedSize with the real size, and the resize cuts off the unused tail, which must not reach
    // the IDAT chunk.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(packedSize);

    // The explicit lengths here and for the header bytes matter: the header bytes contain zeros,
    // at which a plain C string would end.
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBig32(header, std::uint32_t(width));
    appendBig32(header, std::uint32_t(height));
    // Bit depth 8 and colour type 2 (RGB), then the standard compression and filter methods and no
    // interlacing. These must agree with the three bytes per pixel written above.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

using Rgb = std::tuple<int, int, int>;

// One colour with a lighter diagonal band, so that images differ visibly.
std::string makePngBytes(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return encodePng(width, height, [&](int x, int y) {
        // x * height / width is the row where the diagonal crosses column x. At 320 by 220 the
        // limit is 220 / 8 + 1 = 28, so the band reaches 27 rows to either side. The + 1 keeps a
        // band in images less than eight rows high.
        bool band = std::abs(x * height / width - y) < height / 8 + 1;
        // The band moves each channel two thirds of the way to white: 200 becomes 255 - 55 / 3 =
        // 237. The result cannot pass 255, so it needs no clamping.
        return band ? Rgb{255 - (255 - r) / 3, 255 - (255 - g) / 3, 255 - (255 - b) / 3} : Rgb{r, g, b};
    });
}

// A skin button: lighter at the top than at the bottom, with a darker edge. Every column between
// the edges is the same, since the application stretches the middle of a button image.
std::string makeButtonPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return encodePng(width, height, [&](int x, int y) {
        if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
            return Rgb{r * 2 / 3, g * 2 / 3, b * 2 / 3};
        // The lift falls from top to bottom: at height 30 it is 40 * 28 / 29 = 38 in row 1 and 1
        // in row 28. Clamping is needed because a bright channel plus the lift can pass 255. A
        // height of 1 does not divide by zero here, since its single row is an edge and has
        // returned already.
        int lift = 40 * (height - 1 - y) / (height - 1);
        return Rgb{std::min(255, r + lift), std::min(255, g + lift), std::min(255, b + lift)};
    });
}

// A one-page PDF with a line of text; offsets in the cross-reference table are computed.
std::string makePdf(const std::string& title)
{
    // Objects refer to each other by their place in this list counted from 1: "4 0 R" is the
    // fourth entry. Inserting or moving an entry means renumbering the references.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    // The page's content stream goes into the slot left empty for it. The title is placed between
    // parentheses as it is, so it must not contain unbalanced parentheses or backslashes, which
    // have a meaning in a PDF string.
    objects[3] = streamObject("", "BT /F1 24 Tf 72 700 Td (" + title + ") Tj ET");
    return rawPdf(objects);
}

// A short video the player plays: YUV4MPEG2, a text header and raw frames of a bar that moves
// across a gradient, long enough to show download progress in several blocks.
std::string makeVideo(int width, int height, int frames)
{
    // The header announces 4:2:0 colour, so each frame must hold a full-size brightness plane
    // followed by two planes of half the width and height. Give even dimensions, since the halves
    // are rounded down here.
    std::string video = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F25:1 Ip A1:1 C420jpeg\n";
    std::string luma(size_t(width) * height, '\0');
    // Both colour planes are constant, so they are made once and repeated in each frame; only the
    // brightness plane is redrawn.
    std::string blue(size_t(width / 2) * (height / 2), char(150));
    std::string red(size_t(width / 2) * (height / 2), char(110));
    for (int f = 0; f < frames; ++f) {
        // The gradient runs from 60 down the picture and the bar adds 70. At 128 by 72 the
        // brightest value is 60 + 118 + 70 = 248, which still fits in a byte. The bar's centre is
        // at f * width / frames: in frame 7 of 14 it stands at column 64, and it covers the 9
        // columns on either side.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                luma[size_t(y) * width + x] = char(60 + y * 120 / height + (std::abs(x - f * width / frames) < width / 12 ? 70 : 0));
        // Each frame is its marker line and then the three planes in this order. At 128 by 72 that
        // is 6 + 9216 + 2304 + 2304 = 13830 bytes, so 14 frames and the 42 bytes of header make
        // 193662.
        video += "FRAME\n";
        video += luma;
        video += blue;
        video += red;
    }
    return video;
}

// Writes the lowest `bytes` bytes of the value, lowest first, as zip wants its numbers. The
// signature 0x04034b50 thus comes out as 50 4b 03 04, which begins with the letters PK. Higher
// bytes are dropped without notice, and `bytes` must not exceed 4.
void appendLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

// A zip archive of stored (uncompressed) entries, written here so that the server's users need no
// archive library: what unpacks it is under test, not how small it is.
std::string makeZip(const std::map<std::string, std::string>& entries)
{
    constexpr std::uint32_t kDosDate = (0 << 9) | (1 << 5) | 1; // 1980-01-01
    // Entries go straight into the archive while their directory records collect separately,
    // because the central directory has to follow all entries. The map gives the entries in order
    // of name, so equal input gives equal bytes.
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& bytes = entry.second;
        auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        // Taken before the local header is appended, since the directory record must point at the
        // start of that header and not at the data.
        auto offset = std::uint32_t(archive.size());
        // Local header and directory record share most of their fields in the same order, so one
        // lambda writes both and `central` adds what the directory alone has. The order and widths
        // are fixed by the format; a field left out shifts everything after it.
        auto header = [&](std::string& out, bool central) {
            appendLittle(out, central ? 0x02014b50 : 0x04034b50, 4);
            if (central)
                appendLittle(out, 20, 2); // made by
            appendLittle(out, 20, 2);     // needed to extract
            appendLittle(out, 0, 2);      // flags
            appendLittle(out, 0, 2);      // stored
            appendLittle(out, 0, 2);      // time
            appendLittle(out, kDosDate, 2);
            appendLittle(out, crc, 4);
            // Compressed and uncompressed size are the same, as the entries are stored without
            // compression.
            appendLittle(out, std::uint32_t(bytes.size()), 4);
            appendLittle(out, std::uint32_t(bytes.size()), 4);
            appendLittle(out, std::uint32_t(name.size()), 2);
            appendLittle(out, 0, 2); // extra
            if (central) {
                appendLittle(out, 0, 2); // comment
                appendLittle(out, 0, 2); // disk
                appendLittle(out, 0, 2); // internal attributes
                appendLittle(out, 0, 4); // external attributes
                appendLittle(out, offset, 4);
            }
            // The name comes right after the fixed fields, as its length was given above and the
            // extra field and the comment are empty.
            out += name;
        };
        header(archive, false);
        archive += bytes;
        header(directory, true);
    }
    // Must be read before the directory is appended: the closing record names the offset at which
    // the directory begins.
    auto directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    appendLittle(archive, 0x06054b50, 4);
    appendLittle(archive, 0, 2);
    appendLittle(archive, 0, 2);
    // The number of entries appears twice, once for this disk and once for the whole archive; they
    // agree because the archive is a single volume. Each is two bytes wide, which limits the
    // archive to 65535 entries.
    appendLittle(archive, std::uint32_t(entries.size()), 2);
    appendLittle(archive, std::uint32_t(entries.size()), 2);
    appendLittle(archive, std::uint32_t(directory.size()), 4);
    appendLittle(archive, directoryOffset, 4);
    // The length of the archive comment. The record has to be complete even without one, because
    // readers look for it from the end of the archive.
    appendLittle(archive, 0, 2);
    return archive;
}

// A presentation LibreOffice opens: the least PresentationML package, one slide per title, each
// with a coloured band behind its title.
std::string makePresentation(const std::vector<std::pair<std::string, std::string>>& slides)
{
    // Each slide is a pair of title and band colour, the colour as six hex digits without a number
    // sign. Both go into the XML unescaped, so a title with & or < must be passed already escaped.
    const std::string ns = "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                           "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    const std::string rels = "http://schemas.openxmlformats.org/package/2006/relationships";
    const std::string slideType = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
    std::map<std::string, std::string> parts;
    std::string types = head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/ppt/presentation.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>";
    std::string ids, links;
    for (size_t i = 0; i < slides.size(); ++i) {
        std::string n = std::to_string(i + 1);
        // Each slide needs its own override, since the default for the xml extension gives only
        // the general XML type.
        types += "<Override PartName=\"/ppt/slides/slide" + n + ".xml\" ContentType=\"" + slideType + "\"/>";
        // The slide number ties three places together: the rId in the slide list, the same rId in
        // the relationships, and the part's file name. The first slide is rId1 and slide1.xml with
        // id 256, the least value the format allows for a slide id.
        ids += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" + n + "\"/>";
        links += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
                 "Target=\"slides/slide" + n + ".xml\"/>";
        parts["ppt/slides/slide" + n + ".xml"] = head + "<p:sld " + ns + "><p:cSld><p:spTree>"
            "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
            "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Band\"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
            "<a:ext cx=\"9144000\" cy=\"1600000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:solidFill><a:srgbClr val=\""
            + slides[i].second + "\"/></a:solidFill></p:spPr></p:sp>"
            "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Title\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
            "<a:off x=\"500000\" y=\"400000\"/><a:ext cx=\"8000000\" cy=\"900000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></p:spPr>"
            "<p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"en-US\" sz=\"4000\" b=\"1\"><a:solidFill><a:srgbClr val=\"FFFFFF\"/>"
            "</a:solidFill></a:rPr><a:t>" + slides[i].first + "</a:t></a:r></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:sld>";
    }
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["_rels/.rels"] = head + "<Relationships xmlns=\"" + rels + "\"><Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"ppt/presentation.xml\"/></Relationships>";
    parts["ppt/presentation.xml"] = head + "<p:presentation " + ns + "><p:sldIdLst>" + ids + "</p:sldIdLst>"
        "<p:sldSz cx=\"9144000\" cy=\"6858000\"/><p:notesSz cx=\"6858000\" cy=\"9144000\"/></p:presentation>";
    parts["ppt/_rels/presentation.xml.rels"] = head + "<Relationships xmlns=\"" + rels + "\">" + links + "</Relationships>";
    return makeZip(parts);
}

// Puts "-thumb" before the extension: "p7-1.png" becomes "p7-1-thumb.png". Only the last dot
// counts. The name must have one, as substr throws std::out_of_range when none was found.
std::string thumbnailName(const std::string& name)
{
    auto dot = name.rfind('.');
    return name.substr(0, dot) + "-thumb" + name.substr(dot);
}

// Derives the thumbnail's name from the full image's, so that the rows and the generated bytes use
// the same pair of names. An image that is not published keeps its row but gets no bytes in
// sampleClient.
ProductImage productImage(int id, const std::string& name, bool isDefault, bool published = true)
{
    return { id, name, thumbnailName(name), isDefault, published };
}

// Makes the row of one product. Ids of dependent rows are derived from the product's id: product 4
// has the attributes 41 and 42, whose field ids 1 and 2 refer to the field table in tableContent.
json productJson(const Product& p)
{
    // A product's own choices for an attribute come in "defaultValue".
    json attributes = json::array({
        { { "attributeId", p.id * 10 + 1 }, { "attributeFieldsId", 1 }, { "attributeValue", "Red" }, { "defaultValue", "Red,Blue" } },
        { { "attributeId", p.id * 10 + 2 }, { "attributeFieldsId", 2 }, { "attributeValue", "M" }, { "defaultValue", "S,M,L" } },
    });
    // An explicit array, so that a product without images is sent with [] and not with null.
    json images = json::array();
    for (const auto& image : p.images)
        images.push_back({
            { "imageID", image.id }, { "keyID", p.id }, { "keyType", "product" },
            { "thumbAddress", image.thumb }, { "fullAddress", image.full }, { "isDefault", image.isDefault ? 1 : 0 },
            { "imageShortDesc", "View " + std::to_string(image.id) }, { "imageDesc", "" },
            { "imagePublish", image.published ? 1 : 0 }, { "imageOrdering", image.id },
        });
    // Tags travel as text joined with commas, here "1,2" for a product with both; without tags the
    // text is empty. The categories below go out as a JSON array instead.
    std::string tags;
    for (int tag : p.tags)
        tags += (tags.empty() ? "" : ",") + std::to_string(tag);
    json product = {
        { "productID", p.id },
        { "productSKU", p.sku },
        { "productName", p.name },
        { "productShortDesc", p.name + ", short description" },
        { "productDesc", "<p>" + p.name + " in detail.</p>" },
        { "publish", p.publish },
        { "productOrdering", p.id },
        { "productStock", 100 + p.id },
        { "productSale", p.id % 2 },
        { "productBuy", 1 },
        { "productTag", tags },
        { "attributes", attributes },
        { "productParentList", p.categories },
        { "priceID", 500 + p.id },
        { "vendor_group_id_list", "" },
        { "vendor_state_id_list", "" },
        { "vendor_id_list", "" },
        { "customer_id_list", "" },
        { "price", p.price ? *p.price : -1.0 },
        { "currency", p.currency },
        { "relatedSKUList", p.relatedSkus },
        { "images", images },
    };
    // A product without a price sends -1 and none of the discount and tier keys, so a reader must
    // cope with their absence. With a price of 10.5 the discount price is 9.45, matching the
    // percentage of 10.
    if (p.price) {
        product["discountPrice"] = *p.price * 0.9;
        product["discountIdentifier"] = "SPRING";
        product["discountStartDate"] = 1356998400;
        product["discountEndDate"] = p.discountEnded ? 1388534400 : 1924905600;
        // An ended discount stays published, so that its end date is what rules it out and not
        // this flag. The sample products with an ended discount have even ids and would otherwise
        // get 0. Among the others, odd ids have a published discount.
        product["discountPublish"] = p.discountEnded ? 1 : p.id % 2;
        product["tierStartDate"] = 0;
        product["tierEndDate"] = 0;
        product["tierQuantityPrice"] = "";
        product["tierPublish"] = 0;
        product["discount_percentage"] = 10;
    }
    return product;
}

// Builds the whole client in order: rows first, then single changes to chosen rows, then the
// bytes, which are made from the final image names. A change to an image's name or its published
// flag must therefore stay above the loop that fills c.files.
Client sampleClient()
{
    Client c;
    c.clientId = SampleData::kClientId;
    c.accounts = {
        { "rep1", "secret", false },
        { "rep2", "pa ss", false },
        { "blocked", "secret", true },
    };
    c.categories = {
        { 1, "Office", "OFF", 0 },
        { 2, "Travel", "TRV", 0 },
        { 3, "Audio & Café", "AUD", 2 },
        // A third level: Office > Desks > Standing desks.
        { 4, "Desks", "DSK", 1 },
        { 5, "Standing desks", "STD", 4 },
    };
    // Two tags share a name; the store keeps the one of the higher id.
    c.tags = { { 1, "new" }, { 2, "sale" }, { 3, "new" } };
    struct Seed {
        const char* name;
        std::optional<double> price;
        const char* currency;
    };
    // The first six products are fixed by hand; the fifth has no price.
    const Seed seeds[] = {
        { "Desk Lamp", 10.5, "CNY" },
        { "Office Chair", 21.0, "USD" },
        { "Notebook", 31.5, "USD" },
        { "Water Bottle", 42.0, "CNY" },
        { "Backpack", std::nullopt, "USD" },
        { "Headphones", 63.0, "USD" },
    };
    const char* more[] = { "Oak Desk", "Standing Desk", "Mesh Chair", "Travel Case", "Earbuds", "Monitor Arm", "Bookshelf", "Pen Set" };
    // Ids run from 1 without gaps, so the product with id n is at index n - 1. The changes after
    // the loop and grow depend on this, and the changes need at least six products.
    for (int id = 1; id <= SampleData::kCatalogueProducts; ++id) {
        Product p;
        p.id = id;
        p.sku = "SKU-" + std::to_string(id);
        // The first six take categories 1, 2, 3, 1, 2, 3. Later ones follow their id: product 7 is
        // "Pen Set 7" in category 3, and product 8 is "Oak Desk 8" in category 4.
        if (id <= 6) {
            p.name = seeds[id - 1].name;
            p.price = seeds[id - 1].price;
            p.currency = seeds[id - 1].currency;
            p.categories = { 1 + (id - 1) % 3 };
        } else {
            p.name = std::string(more[id % 8]) + " " + std::to_string(id);
            // Every tenth product is left without a price, as the fifth is.
            if (id % 10 != 0)
                p.price = 10.5 * id;
            // The last product gets category 0, which no sample category has as its id; the others
            // fall in 1 to 5.
            p.categories = { id == SampleData::kCatalogueProducts ? 0 : 1 + id % 5 };
            p.discountEnded = id % 4 == 0;
        }
        p.tags = id % 2 ? std::vector<int> { 1, 2 } : std::vector<int> { 1 };
        p.relatedSkus = id > 1 ? "SKU-1" : "SKU-2";
        p.images = { productImage(id * 10 + 1, "p" + std::to_string(id) + "-1.png", true),
            productImage(id * 10 + 2, "p" + std::to_string(id) + "-2.png", false) };
        c.products.push_back(std::move(p));
    }
    // Product 1 is now in two categories, 1 and 3.
    c.products[0].categories.push_back(3);
    // File names as real catalogues have them, blanks and non-ASCII letters included.
    c.products[1].images[1] = productImage(22, "Office Chair – side.png", false);
    // The replaced image keeps the id that the loop gave it, 3 * 10 + 2 = 32, so that ids stay
    // unique.
    c.products[2].images[1] = productImage(32, "笔记本.png", false);
    // An image the server holds back: its row comes, its file is not offered.
    c.products[3].images[1].published = false;
    // Incremental replies: a changed product and one removed on the server.
    c.products[1].changed = true;
    // Product 6 is marked as removed by its publish value, and `changed` makes the incremental
    // reply carry that row. Without the mark a client synchronising changes only would not hear of
    // it.
    c.products[5].publish = -1;
    c.products[5].changed = true;

    c.libraryCategories = { { 1, "Documents" }, { 2, "Media" } };
    // The file and cover names must match the keys under library/ filled in below. Only the second
    // file is marked as changed.
    c.libraryFiles = {
        { 1, "Product Guide", "guide.pdf", "PDF", 1, "2013-04-05 06:07:08", "The product guide", "guide.png", "1.2 KB", 1, false },
        { 2, "Showroom Tour", "tour.mp4", "VEDIO", 2, "2013-05-06 07:08:09", "A walk through the showroom", "tour.png", "195.3 KB,02:15", 1, true },
        { 3, "Season Slides", "season slides.pptx", "PPT", 1, "2013-06-07 08:09:10", "Slides of the season", "season.png", "0.3 KB", 1, false },
    };
    // Customers over several initials, cities and states: names with accents, in Chinese, with a
    // leading digit; one without a city and state; one whose city and state are in lower case.
    auto customer = [](int id, std::string name, std::string channel, std::string phone, std::string active, std::string street,
                        std::string city, std::string state, std::string zip, std::string firstName, std::string lastName) {
        Customer made;
        made.id = id;
        made.infoId = "C" + std::to_string(1000 + id);
        made.name = std::move(name);
        made.channel = std::move(channel);
        made.phone = std::move(phone);
        made.active = std::move(active);
        made.street = std::move(street);
        made.city = std::move(city);
        made.state = std::move(state);
        made.zip = std::move(zip);
        made.firstName = std::move(firstName);
        made.lastName = std::move(lastName);
        made.email = "buyer" + std::to_string(id) + "@example.com";
        return made;
    };
    c.customers = {
        customer(1, "Harbour Supplies", "Retail", "555-0101", "YES", "1 Market Street", "Springfield", "CA", "90001", "Alex", "Lee"),
        customer(2, "Northwind Office", "Wholesale", "555-0102", "NO", "2 Harbor Drive", "Portland", "OR", "97201", "Sam", "Ng"),
        customer(3, "Blue Sky Retail – Zürich", "Retail", "+41 44 000 00 03", "YES", "3 Bahnhofstrasse", "Zürich", "ZH", "8001", "Léa", "Müller"),
        customer(4, "Atlas Hardware", "Wholesale", "555-0104", "YES", "40 Congress Avenue", "Austin", "TX", "78701", "Maria", "Garcia"),
        customer(5, "北京华通贸易有限公司", "Retail", "010-6500-0005", "YES", "朝阳区建国路 5 号", "北京", "北京市", "100022", "伟", "王"),
        customer(6, "Émile & Fils", "Retail", "+33 4 00 00 00 06", "YES", "6 Rue de la République", "Lyon", "Auvergne-Rhône-Alpes", "69002", "Émile", "Roux"),
        customer(7, "7 Seas Trading", "Wholesale", "555-0107", "", "7 Ocean Boulevard", "Miami", "FL", "33139", "Nia", "Brooks"),
        customer(8, "Cedar Grove Market", "Retail", "555-0108", "YES", "8 Cedar Lane", "", "", "", "Tom", "Hill"),
        customer(9, "anna's Bakery", "Retail", "555-0109", "YES", "9 Elm Street", "salem", "or", "97301", "Anna", "Novak"),
        customer(10, "Delta Marine Supply", "Wholesale", "555-0110", "YES", "10 Pier Way", "Seattle", "WA", "98101", "Omar", "Haddad"),
    };
    // Customers 1, 2 and 3 get discounts of 5, 10 and 15.
    for (int i = 0; i < 3; ++i)
        c.customers[size_t(i)].discount = 5.0 * (i + 1);
    c.customers[0].bankAccount = "US12 3456 7890";
    c.customers[1].bankAccount = "US98 7654 3210";
    c.customers[9].bankAccount = "US55 0000 1010";
    c.customers[0].addresses = { { "Pier 9 Warehouse", "Oakland", "CA", "94607" } };
    c.customers[3].addresses = { { "12 Depot Road", "Dallas", "TX", "75201" }, { "3 Mill Street", "Houston", "TX", "77002" } };
    c.customers[4].email = "buyer5@example.cn";
    // The incremental reply's changed customer.
    c.customers[2].changed = true;

    const std::uint8_t colours[][3] = { { 200, 60, 50 }, { 50, 120, 200 }, { 60, 160, 90 }, { 220, 160, 40 }, { 120, 80, 170 }, { 80, 80, 80 } };
    for (const auto& p : c.products) {
        // Six colours in turn, so product 7 has the same colour as product 1.
        const auto* colour = colours[(p.id - 1) % 6];
        bool tall = false;
        for (const auto& image : p.images) {
            if (!image.published)
                continue;
            // The first published image is wide and the next one tall, so both shapes occur. The
            // orientation flips only after an image was made; one held back does not count.
            int width = tall ? 220 : 320;
            int height = tall ? 320 : 220;
            c.files["product/" + image.full] = SampleData::makePng(width, height, colour[0], colour[1], colour[2]);
            c.files["product/" + image.thumb] = SampleData::makePng(width / 2, height / 2, colour[0], colour[1], colour[2]);
            tall = !tall;
        }
    }
    // Only categories 1 to 3 get a picture; 4 and 5 have none.
    for (int id = 1; id <= 3; ++id)
        c.files["CatalogImages/category" + std::to_string(id) + ".png"] = SampleData::makePng(120, 90, colours[id][0], colours[id][1], colours[id][2]);
    c.files["icon/icon1.png"] = SampleData::makePng(64, 64, 30, 30, 30);
    c.files["library/cover_image/guide.png"] = SampleData::makePng(180, 240, 200, 60, 50);
    c.files["library/cover_image/tour.png"] = SampleData::makePng(180, 240, 50, 120, 200);
    c.files["library/cover_image/season.png"] = SampleData::makePng(180, 240, 60, 160, 90);
    c.files["library/pdf/guide.pdf"] = makePdf("Product Guide");
    c.files["library/vedio/tour.mp4"] = makeVideo(128, 72, 14);
    c.files["library/keynote/season slides.pptx"] = makePresentation({ { "Season Slides", "2F6AA3" }, { "New oak range", "E8A33D" },
                                                                       { "Showroom opening in May", "3C9A5A" } });
    c.files["SkinImages.zip"] = makeZip({
        { "SkinImages/Button-default_H30.png", makeButtonPng(40, 30, 40, 90, 160) },
        { "SkinImages/Button-default_H34.png", makeButtonPng(40, 34, 40, 90, 160) },
        { "SkinImages/background.png", SampleData::makePng(64, 48, 230, 230, 235) },
    });
    return c;
}

// Changes only the letters A to Z, whatever the locale is. The bytes of non-ASCII characters in
// UTF-8 lie outside that range and stay intact.
std::string lowerAscii(std::string text)
{
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z')
            ch = char(ch - 'A' + 'a');
    return text;
}
}

// Gives callers outside this unit the same image generator that sampleClient uses.
std::string SampleData::makePng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return makePngBytes(width, height, r, g, b);
}

// All images and documents are generated here, so construction does the costly work and later
// calls read what is there.
SampleData::SampleData()
    : m_client(sampleClient())
{
}

bool SampleData::isClient(const std::string& clientId) const
{
    // Client ids are compared without regard to case, while findAccount compares account ids
    // exactly.
    return lowerAscii(clientId) == lowerAscii(m_client.clientId);
}

// Returns null for another client or an unknown account. Neither the password nor a blocked
// account is considered here, so the caller has to check both. The pointer leads into this object
// and must not outlive it.
const Account* SampleData::findAccount(const std::string& clientId, const std::string& accountId) const
{
    if (!isClient(clientId))
        return nullptr;
    for (const auto& account : m_client.accounts)
        if (account.accountId == accountId)
            return &account;
    return nullptr;
}

// The session id is the caller's and is only passed through, not kept. Flags go out as 0 or 1
// instead of true or false.
json SampleData::loginContent(const Account& account, const std::string& sessionId) const
{
    return {
        { "sessionId", sessionId },
        { "dataUpdated", m_client.dataUpdated ? 1 : 0 },
        { "skinUpdated", m_client.skinUpdated ? 1 : 0 },
        { "syncAll", m_client.syncAll ? 1 : 0 },
        { "email", account.accountId + "@example.com" },
        { "company_name", "Sample Trading Co." },
        { "link", "http://www.example.com" },
        { "user_access", 1 },
        { "vendor", { { "clientId", m_client.clientId }, { "vendor_id", kVendorId } } },
    };
}

json SampleData::configurationContent() const
{
    // The modules are read by position, in the order of the keys below, so that order must match
    // the one in which they are stored.
    const auto& m = m_client.modules;
    return {
        { "configuration", { { "home", m[0] }, { "category", m[1] }, { "customer", m[2] }, { "inventory", m[3] }, { "library", m[4] }, { "order", m[5] }, { "sync", m[6] } } },
        { "appConfiguration", { { "dateformat", "MM/dd/yy" }, { "modifyprice", "1" } } },
        { "settings", { { "view_type", "normal" }, { "order_method", "1" } } },
    };
}

json SampleData::userInfoContent(const Account& account) const
{
    // The same values as the login reply gives for these four keys; keep the two in step.
    return {
        { "email", account.accountId + "@example.com" },
        { "company_name", "Sample Trading Co." },
        { "link", "http://www.example.com" },
        { "user_access", 1 },
    };
}

json SampleData::versionContent() const
{
    return {
        { "update_status", 0 },
        { "latest_version", "1.0.0" },
        { "messages", { { "en", "You have the latest version." }, { "zh", "已是最新版本。" } } },
    };
}

std::string SampleData::tableReply(const std::string& syncType, bool full) const
{
    // The results list has one entry whose status is text, not a number. The text is UTF-8, and
    // dump throws if a string is not valid UTF-8.
    nlohmann::json reply { { "content", tableContent(syncType, full) }, { "results", nlohmann::json::array({ { { "status", "200" } } }) } };
    return reply.dump();
}

// Returns the tables of one kind as an array in which the position tells the table, so an empty
// table must still take its place. With `full` false, only changed rows of the main table are
// included.
json SampleData::tableContent(const std::string& syncType, bool full) const
{
    const Client& c = m_client;
    if (syncType == "product") {
        json products = json::array();
        json tagLinks = json::array();
        // The tag tables come whole in every reply, changes only or not: the store replaces them.
        for (const auto& p : c.products) {
            // Links are collected before unchanged products are skipped. Moved below that test, an
            // incremental reply would carry the links of the changed products alone.
            for (int tag : p.tags)
                tagLinks.push_back({ { "tagId", tag }, { "productId", p.id } });
            if (!full && !p.changed)
                continue;
            products.push_back(productJson(p));
        }
        json categories = json::array();
        json tags = json::array();
        for (const auto& tag : c.tags)
            tags.push_back({ { "id", tag.id }, { "tagName", tag.name } });
        // In a reply of changes the category table stays empty, while attribute fields, related
        // files and tags come in both cases.
        if (full) {
            for (const auto& category : c.categories)
                categories.push_back({ { "categoryID", category.id }, { "categoryName", category.name }, { "categoryCode", category.code }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", category.id }, { "categoryParentID", category.parent } });
        }
        json fields = json::array({
            { { "attributeFieldsId", 1 }, { "attributeName", "Colour" }, { "description", "Colour" }, { "attributeValue", "Red,Blue,Green" }, { "display", 1 }, { "published", 1 } },
            { { "attributeFieldsId", 2 }, { "attributeName", "Size" }, { "description", "Size" }, { "attributeValue", "S,M,L" }, { "display", 1 }, { "published", 1 } },
        });
        // Ties product 1 to library file 1, the product guide; its SKU must match that product's.
        json relatedFiles = json::array({ { { "productId", 1 }, { "productSku", "SKU-1" }, { "fileId", 1 } } });
        return json::array({ products, categories, fields, relatedFiles, tags, tagLinks });
    }
    if (syncType == "file") {
        json files = json::array();
        std::string changedIds;
        for (const auto& f : c.libraryFiles) {
            // Ids are gathered before the skip and also in a full reply, where they are not used.
            // For the sample data an incremental reply has one file and the ids "2".
            if (f.changed)
                changedIds += (changedIds.empty() ? "" : ",") + std::to_string(f.id);
            if (!full && !f.changed)
                continue;
            files.push_back({ { "id", f.id }, { "title", f.title }, { "fileName", f.fileName }, { "category", f.category }, { "type", f.type }, { "date", f.date }, { "description", f.description }, { "ordering", f.id }, { "publish", f.publish }, { "coverImage", f.coverImage }, { "info", f.info } });
        }
        json categories = json::array();
        for (const auto& category : c.libraryCategories)
            categories.push_back({ { "cateID", category.id }, { "cateName", category.name }, { "cateOrdering", category.id }, { "catePublished", 1 } });
        // The third element is an object, not a list of rows, and its text is empty in a full
        // reply.
        return json::array({ files, categories, { { "keyIDS", full ? "" : changedIds } } });
    }
    if (syncType == "customer") {
        // Field 1 is the client's own; the others are the fields the application knows by name.
        const char* const names[] = { "Channel", "Phone", "Active", "Address", "City", "State/Province/Region", "Zip Code", "Bank Account" };
        json fields = json::array();
        for (int i = 0; i < int(std::size(names)); ++i) {
            fields.push_back({ { "attributeFieldsId", i + 1 }, { "attributeName", names[i] }, { "description", names[i] },
                { "data_type", i == 0 || i == 2 ? "select" : "text" }, { "selection_list", i == 0 ? "Retail,Wholesale" : i == 2 ? "YES,NO" : "" },
                { "display", 1 }, { "published", 1 } });
        }
        json customers = json::array();
        json addresses = json::array();
        json contacts = json::array();
        for (const auto& customer : c.customers) {
            if (!full && !customer.changed)
                continue;
            int id = customer.id;
            // Must stay in the order of the names above, because the index gives the field id: the
            // bank account is at index 7 and so field 8.
            const std::string* values[] = { &customer.channel, &customer.phone, &customer.active, &customer.street, &customer.city,
                &customer.state, &customer.zip, &customer.bankAccount };
            json attributes = json::array();
            for (int i = 0; i < int(std::size(values)); ++i) {
                // An empty value sends no attribute row at all, as with the city of customer 8.
                // Ids keep to the position and not to a running count: the bank account of
                // customer 2 is 2 * 10 + 7 = 27, whatever was left out before it.
                if (!values[i]->empty())
                    attributes.push_back({ { "attributeId", id * 10 + i }, { "attributeFieldsId", i + 1 }, { "attributeValue", *values[i] } });
            }
            customers.push_back({ { "customerId", id }, { "customerInfoId", customer.infoId }, { "customerName", customer.name }, { "customerPublish", 1 }, { "customerOrdering", id }, { "customerDiscount", customer.discount },
                { "attributes", attributes } });
            for (size_t i = 0; i < customer.addresses.size(); ++i) {
                const auto& address = customer.addresses[i];
                // Room for a hundred addresses per customer: the two of customer 4 have the ids
                // 400 and 401.
                addresses.push_back({ { "id", id * 100 + int(i) }, { "customer_id", id }, { "address", address.street }, { "city", address.city }, { "state", address.state }, { "zip_code", address.zip } });
            }
            contacts.push_back({ { "customerId", id }, { "contactId", id * 100 }, { "firstName", customer.firstName }, { "lastName", customer.lastName }, { "jobTitle", "Buyer" }, { "workPhone", "555-010" + std::to_string(id) }, { "mobilePhone", "555-020" + std::to_string(id) }, { "email", customer.email }, { "im", "" }, { "note", "" } });
        }
        return json::array({ customers, fields, addresses, contacts });
    }
    // An unknown kind gives an empty array, not an error.
    return json::array();
}

// Builds a product table of any size without touching the client's data. The image names have no
// bytes behind them.
json SampleData::largeCatalogue(int products)
{
    json list = json::array();
    for (int id = 1; id <= products; ++id) {
        Product p;
        p.id = id;
        p.sku = "SKU-" + std::to_string(id);
        p.name = "Product " + std::to_string(id);
        p.price = 1.25 * id;
        p.categories = { 1 + id % 5 };
        p.images = { productImage(id * 10 + 1, "p" + std::to_string(id) + ".png", true) };
        list.push_back(productJson(p));
    }
    // The five other tables are empty but present, so the positions are those of the product
    // content above.
    return json::array({ list, json::array(), json::array(), json::array(), json::array(), json::array() });
}

// Raises the data to the given totals; it does not add that many. Counts already reached add
// nothing and remove nothing, so a second call with the same numbers leaves the rows as they are.
void SampleData::grow(int products, int customers, int imageFiles)
{
    Client& c = m_client;
    const std::uint8_t shades[][3] = { { 190, 70, 60 }, { 60, 110, 190 }, { 70, 150, 90 }, { 210, 150, 50 }, { 110, 80, 160 } };
    auto picture = [&](int index) { return "g" + std::to_string(index) + ".png"; };
    for (int index = 0; index < imageFiles; ++index) {
        const auto* shade = shades[index % 5];
        // The widths vary from 64 to 112 in steps of 8. The names g0.png, g1.png and so on differ
        // from those of the first catalogue, so its images are not overwritten.
        c.files["product/" + picture(index)] = makePngBytes(64 + index % 7 * 8, 48, shade[0], shade[1], shade[2]);
        c.files["product/" + thumbnailName(picture(index))] = makePngBytes(32, 24, shade[0], shade[1], shade[2]);
    }
    // Continues after the last id, which works because ids run from 1 without gaps.
    for (int id = int(c.products.size()) + 1; id <= products; ++id) {
        Product p;
        p.id = id;
        p.sku = "SKU-" + std::to_string(id);
        p.name = "Item " + std::to_string(id);
        p.price = 2.5 + id % 997;
        p.categories = { 1 + id % 5 };
        p.tags = { 1 + id % 3 };
        p.relatedSkus = "SKU-" + std::to_string(1 + id % 45);
        for (int n = 0; n < 2; ++n) {
            // The pictures are shared between products in turn: with 10 of them, product 46 takes
            // g2.png and g3.png. The test also avoids a remainder by zero; without pictures each
            // image gets a name of its own and is marked as not published.
            auto name = imageFiles > 0 ? picture((id * 2 + n) % imageFiles) : "p" + std::to_string(id) + "-" + std::to_string(n + 1) + ".png";
            p.images.push_back(productImage(id * 10 + n + 1, name, n == 0, imageFiles > 0));
        }
        c.products.push_back(std::move(p));
    }
    // One library file per hundred products in total, counting those already there: 500 products
    // bring files 4 and 5. They get rows and, when there are pictures, covers, but no document
    // bytes.
    for (int id = int(c.libraryFiles.size()) + 1; id <= products / 100; ++id) {
        std::string cover = imageFiles > 0 ? "cover" + std::to_string(id) + ".png" : "";
        c.libraryFiles.push_back({ id, "Brochure " + std::to_string(id), "brochure" + std::to_string(id) + ".pdf", "PDF", 1 + id % 2,
            "2013-04-05 06:07:08", "Brochure of range " + std::to_string(id), cover, "1.2 KB", 1, false });
        if (!cover.empty())
            c.files["library/cover_image/" + cover] = makePngBytes(45, 60, shades[id % 5][0], shades[id % 5][1], shades[id % 5][2]);
    }
    for (int id = int(c.customers.size()) + 1; id <= customers; ++id) {
        Customer made;
        made.id = id;
        made.infoId = "C" + std::to_string(1000 + id);
        made.name = "Customer " + std::to_string(id);
        made.channel = id % 2 ? "Retail" : "Wholesale";
        made.phone = "555-" + std::to_string(10000 + id);
        made.active = "YES";
        made.street = std::to_string(id) + " Main Street";
        made.city = "Springfield";
        made.state = "CA";
        made.zip = "90001";
        made.firstName = "Buyer";
        made.lastName = std::to_string(id);
        made.email = "buyer" + std::to_string(id) + "@example.com";
        c.customers.push_back(std::move(made));
    }
}

// Writes each generated entry to images/<client id>/ below the folder, replacing what is there. It
// stops at the first failure and leaves the files already written.
bool SampleData::write(const fs::path& folder) const
{
    std::error_code ec;
    fs::path root = folder / "images" / m_client.clientId;
    for (const auto& [relative, bytes] : m_client.files) {
        fs::path path = root / relative;
        // The error code is not looked at, because a folder that could not be made shows up as a
        // failed stream below. It is passed so that the call does not throw.
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

}
