/*
 * Prepares a small, repeatable order for one sample customer. seedOrderStore puts the customer's
 * records and the product thumbnails in place, while sampleOrder builds the order itself in memory
 * without saving it. The two meet only through kSampleCustomerId and the product ids 100 + n, so
 * they should be called with the same name and line count. sampleSignature is independent of both
 * and just draws an image.
 */
#include "tools/samples/SampleOrder.h"

#include "Core/ClientFiles.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/QuoteOrderEntity.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"

#include <cmath>
#include <filesystem>

namespace samples {

namespace {

// The colour depends on the index alone and repeats after 30 thumbnails: red steps through six
// values and blue through five, so index 1 gives (70, 110, 170).
std::shared_ptr<gfx::Image> thumbnail(int index)
{
    auto image = gfx::Image::create({160, 110});
    auto context = image->beginDrawing();
    context->setFillColor(gfx::Color::rgb255(40 + 30 * (index % 6), 110, 190 - 20 * (index % 5)));
    context->fillRoundedRect({0, 0, 160, 110}, 10);
    context->setFillColor(gfx::Color::white(1, 0.85));
    context->fillEllipse({50, 25, 60, 60});
    return image;
}

}

// Save results are dropped, so a caller learns of a failed save only by reading the store.
void seedOrderStore(DataAccessManager& store, const std::string& customerName, int lines)
{
    // Saved before the address and the attribute values, because saving a customer clears those
    // already stored under its id.
    auto customer = std::make_shared<kalvoria_customer_Entity>();
    customer->customer_id = kSampleCustomerId;
    customer->customer_name = customerName;
    customer->customer_publish = 1;
    (void)store.saveToDatabaseCustomer(RecordList<kalvoria_customer_Entity>{customer});

    auto address = std::make_shared<kalvoria_customer_address_Entity>();
    address->indexId = 1;
    address->customerId = kSampleCustomerId;
    address->customerAddress = "88 Harbour Road, Suite 12";
    address->customerCity = "Shanghai";
    address->customerState = "Shanghai";
    address->customerZipCode = "200001";
    address->isDefault = true;
    (void)store.saveToDatabaseCustomerAddress(RecordList<kalvoria_customer_address_Entity>{address});

    RecordList<kalvoria_fields_customer_attribute_Entity> fields;
    RecordList<kalvoria_customer_attribute_Entity> values;
    const std::pair<const char*, const char*> attributes[] = {{"Phone", "+86 21 5555 0101"},
                                                              {"Bank Account", "6222 0210 0101 8888"}};
    // One counter serves as both field id and value id, which works because there is a single
    // customer with one value per field.
    int id = 1;
    for (const auto& [name, value] : attributes) {
        auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        field->field_id = id;
        field->field_name = name;
        field->display = 1;
        field->published = 1;
        fields.push_back(field);
        auto row = std::make_shared<kalvoria_customer_attribute_Entity>();
        row->attribute_id = id;
        row->customer_id = kSampleCustomerId;
        row->attribute_fields_id = id;
        row->attribute_value = value;
        values.push_back(row);
        ++id;
    }
    (void)store.saveToDatabaseFieldsCustomerAttribute(fields);
    (void)store.saveToDatabaseCustomerAttribute(values);

    RecordList<kalvoria_image_Entity> images;
    for (int n = 1; n <= lines; ++n) {
        auto image = std::make_shared<kalvoria_image_Entity>();
        image->image_id = n;
        image->key_id = 100 + n;
        image->image_thumb_address = "thumb_" + std::to_string(100 + n) + ".png";
        image->image_isdault = 1;
        image->image_publis = 1;
        images.push_back(image);
        // Without a path no picture is drawn, but the image record is still saved below.
        if (auto path = ClientFiles::filePathWithName(*image->image_thumb_address, ClientFiles::ProductImage)) {
            // The folder may not exist yet in a fresh store, and it has to be there before the PNG
            // is written.
            std::filesystem::create_directories(path->parent_path());
            (void)thumbnail(n)->writePNG(*path);
        }
    }
    (void)store.saveToDatabaseImage(images);
}

std::shared_ptr<QuoteOrderEntity> sampleOrder(const std::string& customerName, int lines)
{
    auto order = std::make_shared<QuoteOrderEntity>();
    order->customer->customer_id = kSampleCustomerId;
    order->customer->customer_name = customerName;
    order->currency = "CNY";
    // A fixed stamp keeps output made from the order the same from run to run.
    order->cdate = order->mdate = "03/21/2026 14:05:09";
    order->setCustomerNote("Deliver before the trade fair");
    order->discountRat = 90;
    static const char* kNames[] = {"Desk lamp", "Office chair", "Standing desk", "Monitor arm", "Cable tray"};
    for (int n = 1; n <= lines; ++n) {
        auto item = std::make_shared<QuoteOrderItemEntity>();
        item->product = std::make_shared<kalvoria_product_Entity>();
        item->product->product_id = 100 + n;
        item->name = kNames[(n - 1) % 5];
        item->sku = (n < 10 ? "L0" : "L") + std::to_string(n);
        item->quantity = n;
        // With three or more lines the second has no price, marked by -1 in both price fields, so
        // that case appears beside priced lines. Orders of one or two lines are fully priced.
        bool priced = !(lines >= 3 && n == 2);
        item->price = priced ? 100.0 * n + 0.5 : -1;
        item->finalPrice = priced ? 90.0 * n : -1;
        item->currency = "CNY";
        item->attributes = "Color:Red,Size:L";
        order->items.push_back(item);
    }
    return order;
}

// Positions are fractions of the given size, so the shape stretches with the image, but the line
// width stays 10 at any size.
std::shared_ptr<gfx::Image> sampleSignature(double width, double height)
{
    auto image = gfx::Image::create({width, height});
    auto context = image->beginDrawing();
    context->setLineCap(gfx::LineCap::Round);
    context->setLineWidth(10);
    std::vector<gfx::Point> stroke;
    // Both ends are included, giving 61 points and t from 0 to exactly 1.
    for (int i = 0; i <= 60; ++i) {
        double t = i / 60.0;
        // The wave fades out through the factor 1 - t, so the stroke starts and ends at 55% of the
        // height while running from 15% to 85% of the width.
        stroke.push_back({width * (0.15 + 0.7 * t), height * (0.55 - 0.25 * std::sin(t * 9.0) * (1 - t))});
    }
    context->strokeLines(stroke);
    context->strokeLine({width * 0.2, height * 0.75}, {width * 0.8, height * 0.72});
    return image;
}

}
