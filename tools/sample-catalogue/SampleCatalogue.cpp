/*
 * Builds a fixed catalogue in memory and saves it table by table through the store. Nearly every
 * product field follows from the product's id by remainders, so each run gives the same records
 * except for the discount dates, which are relative to the current time. The image rows and
 * writeThumbnails form file names by the same pattern, and the two must change together. The
 * drawing needs no store and can run before or after the saves.
 */
#include "tools/sample-catalogue/SampleCatalogue.h"

#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/Date.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"

#include <array>
#include <string>

namespace sample_catalogue {

namespace {

// The names repeat after twelve products, and fill appends the number of the round to keep them
// distinct.
const std::array<const char*, 12> kNames = {
    "Oak Desk", "Walnut Desk", "Mesh Chair", "Leather Chair", "Travel Case", "Carry-on Trolley", "Studio Headphones",
    "Wireless Earbuds", "Desk Lamp", "Monitor Arm", "Standing Desk", "Bookshelf Speaker",
};

// Category of each product: the leaves and one intermediate category that has products of its own.
int categoryOf(int id)
{
    // Indexed by the remainder of the id by 7: product 1 goes to category 5, product 2 to category
    // 7 and product 7 to category 4. Category 3 gets no products of its own.
    static const std::array<int, 7> categories = {4, 5, 7, 2, 6, 1, 4};
    return categories[size_t(id % 7)];
}

std::string skuOf(int id)
{
    // The product is taken before the remainder, so id 1 gives KV-1007 and id 15 gives KV-1005. As
    // 7 and 100 share no factor, ids 1 to 100 get different SKUs, though not in the order of the
    // ids.
    return "KV-" + std::to_string(1000 + id * 7 % 100);
}

// A parent of 0 makes a top category, and ordering counts from 1 among the children of one parent.
std::shared_ptr<kalvoria_category_Entity> category(int id, const char* name, int parent, int ordering)
{
    auto record = std::make_shared<kalvoria_category_Entity>();
    record->category_id = id;
    record->category_name = name;
    record->category_code = std::string("C") + std::to_string(id);
    record->category_type = "product";
    record->category_publish = 1;
    record->category_ordering = ordering;
    record->category_parent_id = parent;
    return record;
}

}

bool fill(DataAccessManager& store)
{
    RecordList<kalvoria_category_Entity> categories = {
        category(1, "Office", 0, 1), category(2, "Travel", 0, 2), category(3, "Audio", 0, 3),
        category(4, "Desks", 1, 1), category(5, "Chairs", 1, 2), category(6, "Headphones", 3, 1),
        category(7, "Standing desks", 4, 1),
    };
    RecordList<kalvoria_product_Entity> products;
    RecordList<kalvoria_product_category_xref_Entity> links;
    RecordList<kalvoria_product_price_Entity> prices;
    RecordList<kalvoria_image_Entity> images;
    RecordList<kalvoria_product_related_tag_Entity> tagLinks;
    // Taken once, so that all discount periods are measured from the same moment.
    auto now = core::Date::now();
    for (int id = 1; id <= kProducts; ++id) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = id;
        product->product_sku = skuOf(id);
        // Product 12 is "Bookshelf Speaker 1", product 13 is "Oak Desk 2" and product 45 is "Desk
        // Lamp 4".
        product->product_name = std::string(kNames[size_t(id - 1) % kNames.size()]) + " " + std::to_string((id - 1) / 12 + 1);
        product->product_s_desc = *product->product_name + ", in stock";
        // Products 4, 8, 12 and so on end up with neither description: the long one is never set
        // and the short one is taken back.
        if (id % 4 != 0)
            product->product_l_desc = "Made to last, with a two-year warranty. " + *product->product_name
                + " comes assembled and ships within three working days.";
        else
            product->product_s_desc.reset();
        product->product_publish = 1;
        product->product_ordering = id;
        // Ranges from -3 to 36 and so includes stock at and below zero: product 31 has 0 and
        // product 40 has -3.
        product->product_stock = (id * 13) % 40 - 3;
        std::string tags = id % 3 == 0 ? "new,sale" : "new";
        // This text must agree with the tag links made at the end of the loop.
        product->product_tags = tags;
        products.push_back(product);

        auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
        link->product_id = id;
        // By its remainder product 45 would belong to category 2; the test for its id puts it
        // under 0 instead.
        link->category_id = id == kUncategorizedProduct ? 0 : categoryOf(id);
        links.push_back(link);

        auto price = std::make_shared<kalvoria_product_price_Entity>();
        price->price_id = id;
        price->product_id = id;
        price->currency = id % 4 == 1 ? "USD" : "CNY";
        // Products 5 and 10 get -1, while product 15 is past the limit and costs 1800.5.
        price->price = id % 5 == 0 && id <= 10 ? -1 : 120.0 * id + 0.5;
        price->discount_price = price->price * 0.8;
        price->discount_publish = 1;
        // Every third product has a discount in force, every seventh one that has ended.
        bool running = id % 3 == 0;
        // Product 3 has a discount from 10 days ago to 30 days ahead. The discount of product 7
        // ran from 40 to 20 days ago, and that of product 1 from 40 to 30 days ago. Product 21
        // divides by both 3 and 7 and counts as running.
        price->discount_start_date = now.addingSeconds(running ? -86400.0 * 10 : -86400.0 * 40);
        price->discount_end_date = now.addingSeconds(running ? 86400.0 * 30 : id % 7 == 0 ? -86400.0 * 20 : -86400.0 * 30);
        prices.push_back(price);

        auto image = std::make_shared<kalvoria_image_Entity>();
        image->image_id = id;
        image->key_id = id;
        image->key_type = "product";
        image->image_thumb_address = "p" + std::to_string(id) + "-thumb.png";
        image->image_full_address = "p" + std::to_string(id) + ".png";
        image->image_isdault = 1;
        image->image_publis = 1;
        images.push_back(image);
        if (id % 2) {
            // Copying the first image keeps its product and its published flag; the lines below
            // change what must differ.
            auto second = std::make_shared<kalvoria_image_Entity>(*image);
            // First images use ids 1 to 45, so second ones start at 46 and can't collide with
            // them.
            second->image_id = kProducts + id;
            second->image_thumb_address = "p" + std::to_string(id) + "-b-thumb.png";
            second->image_full_address = "p" + std::to_string(id) + "-b.png";
            second->image_isdault = 0;
            second->image_ordering = 2;
            images.push_back(second);
        }

        // Odd products link to tag 1 and even ones to tag 3, both named "new", so finding all new
        // products takes both ids.
        tagLinks.push_back(std::make_shared<kalvoria_product_related_tag_Entity>(kalvoria_product_related_tag_Entity{id, id % 2 ? 1 : 3}));
        if (id % 3 == 0)
            tagLinks.push_back(std::make_shared<kalvoria_product_related_tag_Entity>(kalvoria_product_related_tag_Entity{id, 2}));
    }
    RecordList<kalvoria_tag_entity> tags;
    for (auto [id, name] : {std::pair{1, "new"}, std::pair{2, "sale"}, std::pair{3, "new"}}) {
        auto tag = std::make_shared<kalvoria_tag_entity>();
        tag->tag_id = id;
        tag->tag_name = name;
        tags.push_back(tag);
    }
    auto field = std::make_shared<kalvoria_fields_product_attribute_Entity>();
    field->field_id = 1;
    field->field_name = "Colour";
    field->display = 1;
    field->published = 1;
    // The copy keeps the display and published flags of Colour.
    auto size = std::make_shared<kalvoria_fields_product_attribute_Entity>(*field);
    size->field_id = 2;
    size->field_name = "Size";
    auto attribute = std::make_shared<kalvoria_product_attribute_Entity>();
    attribute->attribute_id = 1;
    attribute->product_id = 3;
    attribute->attribute_fields_id = 1;
    attribute->default_value = "Black,Grey,Blue";
    // Also for product 3, which thus offers two attributes with three choices each, separated by
    // commas.
    auto sizes = std::make_shared<kalvoria_product_attribute_Entity>(*attribute);
    sizes->attribute_id = 2;
    sizes->attribute_fields_id = 2;
    sizes->default_value = "S,M,L";

    // Products 2 to 4 are related to products 5 to 12.
    RecordList<kalvoria_product_related_Entity> related;
    // Becomes one comma-separated text, from KV-1035 for product 5 to KV-1084 for product 12,
    // shared by the three related records.
    std::string skus;
    for (int id = 5; id <= 12; ++id)
        skus += (skus.empty() ? "" : ",") + skuOf(id);
    for (int id = 2; id <= 4; ++id)
        related.push_back(std::make_shared<kalvoria_product_related_Entity>(kalvoria_product_related_Entity{id, skus}));

    // In the lines below the save stands before "&& saved", so a failure doesn't skip the later
    // tables but still makes the result false.
    bool saved = store.saveToDatabaseCategory(categories);
    saved = store.saveToDatabaseProduct(products) && saved;
    saved = store.saveToDatabasePxrefC(links) && saved;
    saved = store.saveToDatabasePrice(prices) && saved;
    saved = store.saveToDatabaseImage(images) && saved;
    saved = store.saveToDatabaseProductTag(tags) && saved;
    saved = store.saveToDatabaseProductRelatedTag(tagLinks) && saved;
    saved = store.saveToDatabaseFieldsProductAttribute(RecordList<kalvoria_fields_product_attribute_Entity>{field, size}) && saved;
    saved = store.saveToDatabaseProductAttribute(RecordList<kalvoria_product_attribute_Entity>{attribute, sizes}) && saved;
    saved = store.saveToDatabaseProductrelated(related) && saved;
    return saved;
}

void writeThumbnails(const std::filesystem::path& folder, int count)
{
    // Errors from creating the folder or writing an image are dropped, so a caller learns of them
    // only from missing files.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    auto write = [&](gfx::Size size, const std::string& name, int id, bool second) {
        auto image = gfx::Image::create(size);
        {
            gfx::Context context(image->surface());
            // The colour depends on the id alone: image 1 gets 37, 91 and 53 out of 255. A second
            // image uses the same three values in another order, which tells it apart from the
            // first.
            gfx::Color colour((id * 37 % 255) / 255.0, (id * 91 % 255) / 255.0, (id * 53 % 255) / 255.0);
            context.setFillColor(second ? gfx::Color(colour.blue, colour.red, colour.green) : colour);
            context.fillRect({0, 0, size.width, size.height});
            context.setFillColor(gfx::Color::white(1, 0.6));
            // On a 160 x 110 thumbnail the panel starts at 20, 22 and measures 120 x 66.
            context.fillRect({size.width / 8, size.height / 5, size.width * 3 / 4, size.height * 3 / 5});
        }
        (void)image->writePNG(folder / name);
    };
    // A count below 1 writes no images; 45 gives 136 files, four for each odd id and two for each
    // even one.
    for (int id = 1; id <= count; ++id) {
        std::string base = "p" + std::to_string(id);
        write({160, 110}, base + "-thumb.png", id, false);
        write({640, 440}, base + ".png", id, false);
        if (id % 2) {
            write({76, 110}, base + "-b-thumb.png", id, true);
            write({300, 440}, base + "-b.png", id, true);
        }
    }
}

}
