#include "tools/sample-server/SampleData.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>
#include <fstream>
#include <system_error>

namespace sample {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

void appendBig32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((value >> shift) & 0xff));
}

void appendChunk(std::string& out, const char* type, const std::string& data)
{
    appendBig32(out, std::uint32_t(data.size()));
    std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBig32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// A valid RGB PNG of one colour with a lighter diagonal band, so that images differ visibly.
std::string makePng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            bool band = std::abs(x * height / width - y) < height / 8 + 1;
            raw.push_back(char(band ? 255 - (255 - r) / 3 : r));
            raw.push_back(char(band ? 255 - (255 - g) / 3 : g));
            raw.push_back(char(band ? 255 - (255 - b) / 3 : b));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    packed.resize(packedSize);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBig32(header, std::uint32_t(width));
    appendBig32(header, std::uint32_t(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    return png;
}

// A one-page PDF with a line of text; offsets in the cross-reference table are computed.
std::string makePdf(const std::string& title)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string stream = "BT /F1 24 Tf 72 700 Td (" + title + ") Tj ET";
    objects[3] = "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

// A short video the player plays: YUV4MPEG2, a text header and raw frames of a bar that moves
// across a gradient, long enough to show download progress in several blocks.
std::string makeVideo(int width, int height, int frames)
{
    std::string video = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F25:1 Ip A1:1 C420jpeg\n";
    std::string luma(size_t(width) * height, '\0');
    std::string blue(size_t(width / 2) * (height / 2), char(150));
    std::string red(size_t(width / 2) * (height / 2), char(110));
    for (int f = 0; f < frames; ++f) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                luma[size_t(y) * width + x] = char(60 + y * 120 / height + (std::abs(x - f * width / frames) < width / 12 ? 70 : 0));
        video += "FRAME\n";
        video += luma;
        video += blue;
        video += red;
    }
    return video;
}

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
    std::string archive;
    std::string directory;
    for (const auto& entry : entries) {
        const std::string& name = entry.first;
        const std::string& bytes = entry.second;
        auto crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        auto offset = std::uint32_t(archive.size());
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
            out += name;
        };
        header(archive, false);
        archive += bytes;
        header(directory, true);
    }
    auto directoryOffset = std::uint32_t(archive.size());
    archive += directory;
    appendLittle(archive, 0x06054b50, 4);
    appendLittle(archive, 0, 2);
    appendLittle(archive, 0, 2);
    appendLittle(archive, std::uint32_t(entries.size()), 2);
    appendLittle(archive, std::uint32_t(entries.size()), 2);
    appendLittle(archive, std::uint32_t(directory.size()), 4);
    appendLittle(archive, directoryOffset, 4);
    appendLittle(archive, 0, 2);
    return archive;
}

// A presentation LibreOffice opens: the least PresentationML package, one slide per title, each
// with a coloured band behind its title.
std::string makePresentation(const std::vector<std::pair<std::string, std::string>>& slides)
{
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
        types += "<Override PartName=\"/ppt/slides/slide" + n + ".xml\" ContentType=\"" + slideType + "\"/>";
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

json product(int id, const std::string& sku, const std::string& name, double price, json parents, json images)
{
    return {
        { "productID", id },
        { "productSKU", sku },
        { "productName", name },
        { "productShortDesc", name + ", short description" },
        { "productDesc", "<p>" + name + " in detail.</p>" },
        { "publish", 1 },
        { "productOrdering", id },
        { "productStock", 100 + id },
        { "productSale", id % 2 },
        { "productBuy", 1 },
        { "productTag", id % 2 ? "new,sale" : "new" },
        { "attributes", json::array({
            { { "attributeId", id * 10 + 1 }, { "attributeFieldsId", 1 }, { "attributeValue", "Red,Blue" }, { "defaultValue", "Red" } },
            { { "attributeId", id * 10 + 2 }, { "attributeFieldsId", 2 }, { "attributeValue", "S,M,L" }, { "defaultValue", "M" } },
        }) },
        { "productParentList", parents },
        { "priceID", 500 + id },
        { "vendor_group_id_list", "" },
        { "vendor_state_id_list", "" },
        { "vendor_id_list", "" },
        { "customer_id_list", "" },
        { "price", price },
        { "currency", id % 3 ? "USD" : "CNY" },
        { "discountPrice", price * 0.9 },
        { "discountIdentifier", "SPRING" },
        { "discountStartDate", 1356998400 },
        { "discountEndDate", 1924905600 },
        { "discountPublish", id % 2 },
        { "tierStartDate", 0 },
        { "tierEndDate", 0 },
        { "tierQuantityPrice", "" },
        { "tierPublish", 0 },
        { "discount_percentage", 10 },
        { "relatedSKUList", id > 1 ? "SKU-1" : "SKU-2" },
        { "images", images },
    };
}

std::string thumbnailName(const std::string& name)
{
    auto dot = name.rfind('.');
    return name.substr(0, dot) + "-thumb" + name.substr(dot);
}

json image(int id, int productId, const std::string& name, int isDefault)
{
    return {
        { "imageID", id }, { "keyID", productId }, { "keyType", "product" },
        { "thumbAddress", thumbnailName(name) }, { "fullAddress", name }, { "isDefault", isDefault },
        { "imageShortDesc", "View " + std::to_string(id) }, { "imageDesc", "" },
        { "imagePublish", 1 }, { "imageOrdering", id },
    };
}

}

SampleData::SampleData()
{
    m_accounts = {
        { kClientId, "rep1", "secret", false },
        { kClientId, "rep2", "pa ss", false },
        { kClientId, "blocked", "secret", true },
    };
    makeFiles();
}

const Account* SampleData::findAccount(const std::string& clientId, const std::string& accountId) const
{
    for (const auto& account : m_accounts)
        if (account.clientId == clientId && account.accountId == accountId)
            return &account;
    return nullptr;
}

json SampleData::loginContent(const Account& account, const std::string& sessionId) const
{
    return {
        { "sessionId", sessionId },
        { "dataUpdated", 1 },
        { "skinUpdated", 1 },
        { "syncAll", 0 },
        { "email", account.accountId + "@example.com" },
        { "company_name", "Sample Trading Co." },
        { "link", "http://www.example.com" },
        { "user_access", 1 },
        { "vendor", { { "clientId", account.clientId }, { "vendor_id", 7 } } },
    };
}

json SampleData::configurationContent() const
{
    return {
        { "configuration", { { "home", 1 }, { "category", 1 }, { "customer", 1 }, { "inventory", 1 }, { "library", 1 }, { "order", 1 }, { "sync", 1 } } },
        { "appConfiguration", { { "dateformat", "MM/dd/yy" }, { "modifyprice", "1" } } },
        { "settings", { { "view_type", "normal" }, { "order_method", "1" } } },
    };
}

json SampleData::userInfoContent(const Account& account) const
{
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

json SampleData::tableContent(const std::string& syncType, bool full) const
{
    if (syncType == "product") {
        json products = json::array();
        int count = full ? kCatalogueProducts : 1;
        const char* names[] = { "Desk Lamp", "Office Chair", "Notebook", "Water Bottle", "Backpack", "Headphones" };
        const char* more[] = { "Oak Desk", "Standing Desk", "Mesh Chair", "Travel Case", "Earbuds", "Monitor Arm", "Bookshelf", "Pen Set" };
        for (int id = 1; id <= count; ++id) {
            int productId = full ? id : 2;
            json parents = json::array({ 1 + (productId - 1) % 3 });
            if (productId == 1)
                parents.push_back("3");
            if (productId > 6)
                parents = json::array({ productId == kCatalogueProducts ? 0 : 1 + productId % 5 });
            json images = json::array({
                image(productId * 10 + 1, productId, "p" + std::to_string(productId) + "-1.png", 1),
                image(productId * 10 + 2, productId, "p" + std::to_string(productId) + "-2.png", 0),
            });
            std::string name = productId <= 6 ? names[productId - 1] : std::string(more[productId % 8]) + " " + std::to_string(productId);
            auto entry = product(productId, "SKU-" + std::to_string(productId), name, 10.5 * productId, parents, images);
            if (productId > 6 && productId % 10 == 0)
                entry["price"] = -1;
            if (productId > 6 && productId % 4 == 0) {
                entry["discountPublish"] = 1;
                entry["discountEndDate"] = 1388534400;
            }
            products.push_back(entry);
        }
        json categories = json::array();
        if (full) {
            categories.push_back({ { "categoryID", 1 }, { "categoryName", "Office" }, { "categoryCode", "OFF" }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", 1 }, { "categoryParentID", 0 } });
            categories.push_back({ { "categoryID", 2 }, { "categoryName", "Travel" }, { "categoryCode", "TRV" }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", 2 }, { "categoryParentID", 0 } });
            categories.push_back({ { "categoryID", 3 }, { "categoryName", "Audio" }, { "categoryCode", "AUD" }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", 3 }, { "categoryParentID", 2 } });
            // A third level: Office > Desks > Standing desks.
            categories.push_back({ { "categoryID", 4 }, { "categoryName", "Desks" }, { "categoryCode", "DSK" }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", 4 }, { "categoryParentID", 1 } });
            categories.push_back({ { "categoryID", 5 }, { "categoryName", "Standing desks" }, { "categoryCode", "STD" }, { "categoryType", "product" }, { "categoryPublish", 1 }, { "categoryOrdering", 5 }, { "categoryParentID", 4 } });
        }
        json fields = json::array({
            { { "attributeFieldsId", 1 }, { "attributeName", "Colour" }, { "description", "Colour" }, { "attributeValue", "Red,Blue,Green" }, { "display", 1 }, { "published", 1 } },
            { { "attributeFieldsId", 2 }, { "attributeName", "Size" }, { "description", "Size" }, { "attributeValue", "S,M,L" }, { "display", 1 }, { "published", 1 } },
        });
        json relatedFiles = json::array({ { { "productId", 1 }, { "productSku", "SKU-1" }, { "fileId", 1 } } });
        // Two tags share a name; the store keeps the one of the higher id.
        json tags = json::array({ { { "id", 1 }, { "tagName", "new" } }, { { "id", 2 }, { "tagName", "sale" } }, { { "id", 3 }, { "tagName", "new" } } });
        json tagLinks = json::array();
        for (const auto& p : products) {
            tagLinks.push_back({ { "tagId", 1 }, { "productId", p["productID"] } });
            if (p["productID"].get<int>() % 2)
                tagLinks.push_back({ { "tagId", 2 }, { "productId", p["productID"] } });
        }
        return json::array({ products, categories, fields, relatedFiles, tags, tagLinks });
    }
    if (syncType == "file") {
        json files = json::array({
            { { "id", 1 }, { "title", "Product Guide" }, { "fileName", "guide.pdf" }, { "category", 1 }, { "type", "PDF" }, { "date", "2013-04-05 06:07:08" }, { "description", "The product guide" }, { "ordering", 1 }, { "publish", 1 }, { "coverImage", "guide.png" }, { "info", "PDF" } },
            { { "id", 2 }, { "title", "Showroom Tour" }, { "fileName", "tour.mp4" }, { "category", 2 }, { "type", "VEDIO" }, { "date", "2013-05-06 07:08:09" }, { "description", "A walk through the showroom" }, { "ordering", 2 }, { "publish", 1 }, { "coverImage", "tour.png" }, { "info", "Video,02:15" } },
            { { "id", 3 }, { "title", "Season Slides" }, { "fileName", "season.pptx" }, { "category", 1 }, { "type", "PPT" }, { "date", "2013-06-07 08:09:10" }, { "description", "Slides of the season" }, { "ordering", 3 }, { "publish", 1 }, { "coverImage", "season.png" }, { "info", "Presentation" } },
        });
        if (!full)
            files = json::array({ files[1] });
        json categories = json::array({
            { { "cateID", 1 }, { "cateName", "Documents" }, { "cateOrdering", 1 }, { "catePublished", 1 } },
            { { "cateID", 2 }, { "cateName", "Media" }, { "cateOrdering", 2 }, { "catePublished", 1 } },
        });
        return json::array({ files, categories, { { "keyIDS", full ? "" : "2" } } });
    }
    if (syncType == "customer") {
        json customers = json::array();
        int count = full ? 3 : 1;
        const char* names[] = { "Harbour Supplies", "Northwind Office", "Blue Sky Retail" };
        for (int i = 1; i <= count; ++i) {
            int id = full ? i : 3;
            customers.push_back({ { "customerId", id }, { "customerInfoId", "C" + std::to_string(1000 + id) }, { "customerName", names[id - 1] }, { "customerPublish", 1 }, { "customerOrdering", id }, { "customerDiscount", 5.0 * id },
                { "attributes", json::array({ { { "attributeId", id * 10 }, { "attributeFieldsId", 1 }, { "attributeValue", id % 2 ? "Retail" : "Wholesale" } } }) } });
        }
        json fields = json::array({ { { "attributeFieldsId", 1 }, { "attributeName", "Channel" }, { "description", "Sales channel" }, { "data_type", "select" }, { "selection_list", "Retail,Wholesale" }, { "display", 1 }, { "published", 1 } } });
        json addresses = json::array();
        json contacts = json::array();
        for (const auto& c : customers) {
            int id = c["customerId"];
            addresses.push_back({ { "id", id * 100 }, { "customer_id", id }, { "address", std::to_string(id) + " Market Street" }, { "city", "Springfield" }, { "state", "CA" }, { "zip_code", "9000" + std::to_string(id) } });
            contacts.push_back({ { "customerId", id }, { "contactId", id * 100 }, { "firstName", "Alex" }, { "lastName", "Lee" }, { "jobTitle", "Buyer" }, { "workPhone", "555-010" + std::to_string(id) }, { "mobilePhone", "555-020" + std::to_string(id) }, { "email", "buyer" + std::to_string(id) + "@example.com" }, { "im", "" }, { "note", "" } });
        }
        return json::array({ customers, fields, addresses, contacts });
    }
    return json::array();
}

json SampleData::largeCatalogue(int products)
{
    json list = json::array();
    for (int id = 1; id <= products; ++id) {
        json images = json::array({ image(id * 10 + 1, id, "p" + std::to_string(id) + ".png", 1) });
        list.push_back(product(id, "SKU-" + std::to_string(id), "Product " + std::to_string(id), 1.25 * id, json::array({ 1 + id % 5 }), images));
    }
    return json::array({ list, json::array(), json::array(), json::array(), json::array(), json::array() });
}

void SampleData::makeFiles()
{
    const std::uint8_t colours[][3] = { { 200, 60, 50 }, { 50, 120, 200 }, { 60, 160, 90 }, { 220, 160, 40 }, { 120, 80, 170 }, { 80, 80, 80 } };
    for (int id = 1; id <= kCatalogueProducts; ++id) {
        const auto* c = colours[(id - 1) % 6];
        m_files["product/p" + std::to_string(id) + "-1.png"] = makePng(320, 220, c[0], c[1], c[2]);
        m_files["product/p" + std::to_string(id) + "-2.png"] = makePng(220, 320, c[2], c[1], c[0]);
        m_files["product/p" + std::to_string(id) + "-1-thumb.png"] = makePng(160, 110, c[0], c[1], c[2]);
        m_files["product/p" + std::to_string(id) + "-2-thumb.png"] = makePng(76, 110, c[2], c[1], c[0]);
    }
    for (int id = 1; id <= 3; ++id)
        m_files["CatalogImages/category" + std::to_string(id) + ".png"] = makePng(120, 90, colours[id][0], colours[id][1], colours[id][2]);
    m_files["icon/icon1.png"] = makePng(64, 64, 30, 30, 30);
    m_files["library/cover_image/guide.png"] = makePng(180, 240, 200, 60, 50);
    m_files["library/cover_image/tour.png"] = makePng(180, 240, 50, 120, 200);
    m_files["library/cover_image/season.png"] = makePng(180, 240, 60, 160, 90);
    m_files["library/pdf/guide.pdf"] = makePdf("Product Guide");
    m_files["library/vedio/tour.mp4"] = makeVideo(128, 72, 14);
    m_files["library/keynote/season.pptx"] = makePresentation({ { "Season Slides", "2F6AA3" }, { "New oak range", "E8A33D" },
                                                                { "Showroom opening in May", "3C9A5A" } });
    m_files["SkinImages.zip"] = makeZip({
        { "SkinImages/Button-default_H30.png", makePng(40, 30, 40, 90, 160) },
        { "SkinImages/Button-default_H34.png", makePng(40, 34, 40, 90, 160) },
        { "SkinImages/background.png", makePng(64, 48, 230, 230, 235) },
    });
}

bool SampleData::write(const fs::path& folder) const
{
    std::error_code ec;
    fs::path root = folder / "images" / kClientId;
    for (const auto& [relative, bytes] : m_files) {
        fs::path path = root / relative;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    return true;
}

}
