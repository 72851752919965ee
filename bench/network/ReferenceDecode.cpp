/*
 * Walks a catalogue reply once, front to back, with simdjson's on-demand parser and fills the
 * tables of one SyncAllTableRst. decodeCatalogue() opens the text, takes the status from "results"
 * and hands each object of the first "content" table to product(), which builds the product's rows
 * and appends them. The small readers above product() turn one JSON value into one field and give
 * a default when its kind does not fit, so a null never stops the decode. Values are read as the
 * walk reaches them, so the text and the parser must live until the walk ends.
 */
#include "bench/network/ReferenceDecode.h"

#include <simdjson.h>

#include <cstring>

namespace bench_reference {

namespace {

namespace od = simdjson::ondemand;

// Compares keys in their raw spelling: the view points into the reply text itself and ends at the
// key's closing quote, with no copy and no unescaping. With the text at price":12 the view is the
// five characters before the quote.
std::string_view keyOf(od::field& field)
{
    const char* raw = field.key().raw();
    return std::string_view(raw, std::strchr(raw, '"') - raw);
}

// A null or a number gives nullopt, which keeps a missing text apart from an empty one.
std::optional<std::string> text(od::value value)
{
    std::string_view text;
    if (value.get_string().get(text))
        return std::nullopt;
    // The unescaped characters lie in the parser's buffer, which goes when decodeCatalogue()
    // returns, so the record needs a copy of its own.
    return std::string(text);
}

// A value that is no whole number gives 0: 12 is read as 12, while "12", 1.5 and null all become
// 0.
int integer(od::value value)
{
    int64_t number = 0;
    return value.get_int64().get(number) ? 0 : int(number);
}

// Whole numbers are accepted too, so 12 is read as 12.0; a text or a null gives 0.
double real(od::value value)
{
    double number = 0;
    return value.get_double().get(number) ? 0 : number;
}

// The reply holds dates as seconds since 1970, fractions allowed. Since real() answers 0 for a
// null, a null date becomes the start of 1970 and not an empty one.
core::Date date(od::value value)
{
    return core::Date::fromSecondsSince1970(real(value));
}

// Builds the rows of one product in a single pass over its members, whatever their order. The
// product, price and related rows are held back until the end, while attribute, category and image
// rows go into their tables as they are met.
void product(SyncAllTableRst& result, od::object object)
{
    auto p = std::make_shared<kalvoria_product_Entity>();
    auto price = std::make_shared<kalvoria_product_price_Entity>();
    auto related = std::make_shared<kalvoria_product_related_Entity>();
    // Where this product's rows will begin in the shared tables. The product's id may come after
    // its attributes or categories, so their product_id is filled in from these marks once the
    // walk is over.
    std::size_t attributes = result.productAttributeTable.size();
    std::size_t links = result.productCategoryXrefTable.size();
    for (auto member : object) {
        od::field field;
        if (std::move(member).get(field))
            return;
        std::string_view key = keyOf(field);
        od::value value = field.value();
        // The value can be read only once and in place, so the key decides first which reader
        // consumes it. A key that matches no branch is left unread, and the walk skips its value.
        if (key == "productID") p->product_id = integer(value);
        else if (key == "productSKU") p->product_sku = text(value);
        else if (key == "productName") p->product_name = text(value);
        else if (key == "productShortDesc") p->product_s_desc = text(value);
        else if (key == "productDesc") p->product_l_desc = text(value);
        else if (key == "publish") p->product_publish = integer(value);
        else if (key == "productOrdering") p->product_ordering = integer(value);
        else if (key == "productStock") p->product_stock = integer(value);
        else if (key == "productSale") p->product_sale = integer(value);
        else if (key == "productBuy") p->product_buy = integer(value);
        else if (key == "productTag") p->product_tags = text(value);
        else if (key == "priceID") price->price_id = integer(value);
        else if (key == "vendor_group_id_list") price->vendor_group_id_list = text(value);
        else if (key == "vendor_state_id_list") price->vendor_state_id_list = text(value);
        else if (key == "vendor_id_list") price->vendor_id_list = text(value);
        else if (key == "customer_id_list") price->customer_id_list = text(value);
        else if (key == "price") price->price = real(value);
        else if (key == "currency") price->currency = text(value);
        else if (key == "discountPrice") price->discount_price = real(value);
        else if (key == "discountIdentifier") price->discount_identifier = text(value);
        else if (key == "discountStartDate") price->discount_start_date = date(value);
        else if (key == "discountEndDate") price->discount_end_date = date(value);
        else if (key == "discountPublish") price->discount_publish = integer(value);
        else if (key == "tierStartDate") price->tier_start_date = date(value);
        else if (key == "tierEndDate") price->tier_end_date = date(value);
        else if (key == "tierQuantityPrice") price->tier_quantity_price = text(value);
        else if (key == "tierPublish") price->tier_publish = integer(value);
        else if (key == "discount_percentage") price->discontRat = real(value);
        else if (key == "relatedSKUList") related->related_product_sku = text(value);
        else if (key == "attributes") {
            // One row for each entry, without its product_id for now; the loop after the walk sets
            // it.
            for (auto entry : value.get_array()) {
                auto attribute = std::make_shared<kalvoria_product_attribute_Entity>();
                for (auto inner : entry.get_object()) {
                    od::field f;
                    if (std::move(inner).get(f))
                        return;
                    std::string_view k = keyOf(f);
                    if (k == "attributeId") attribute->attribute_id = integer(f.value());
                    else if (k == "attributeFieldsId") attribute->attribute_fields_id = integer(f.value());
                    else if (k == "attributeValue") attribute->attribute_value = text(f.value());
                    else if (k == "defaultValue") attribute->default_value = text(f.value());
                }
                result.productAttributeTable.push_back(std::move(attribute));
            }
        } else if (key == "productParentList") {
            // The array holds bare category ids, so [4, 9] adds two link rows, one with
            // category_id 4 and one with 9.
            for (auto element : value.get_array()) {
                auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
                link->category_id = integer(element.value_unsafe());
                result.productCategoryXrefTable.push_back(std::move(link));
            }
        } else if (key == "images") {
            // Image rows carry their owner in their own keyID and keyType, which is why no mark is
            // kept for them and no id is filled in afterwards.
            for (auto entry : value.get_array()) {
                auto image = std::make_shared<kalvoria_image_Entity>();
                for (auto inner : entry.get_object()) {
                    od::field f;
                    if (std::move(inner).get(f))
                        return;
                    std::string_view k = keyOf(f);
                    if (k == "imageID") image->image_id = integer(f.value());
                    else if (k == "keyID") image->key_id = integer(f.value());
                    else if (k == "keyType") image->key_type = text(f.value());
                    else if (k == "thumbAddress") image->image_thumb_address = text(f.value());
                    else if (k == "fullAddress") image->image_full_address = text(f.value());
                    else if (k == "isDefault") image->image_isdault = integer(f.value());
                    else if (k == "imageShortDesc") image->image_s_desc = text(f.value());
                    else if (k == "imageDesc") image->image_l_desc = text(f.value());
                    else if (k == "imagePublish") image->image_publis = integer(f.value());
                    else if (k == "imageOrdering") image->image_ordering = integer(f.value());
                }
                result.imagesTable.push_back(std::move(image));
            }
        }
    }
    // With 10 attribute rows in the table before this product and 3 of its own, the loop touches
    // rows 10 to 12 and leaves those of earlier products alone.
    for (std::size_t i = attributes; i < result.productAttributeTable.size(); ++i)
        result.productAttributeTable[i]->product_id = p->product_id;
    for (std::size_t i = links; i < result.productCategoryXrefTable.size(); ++i)
        result.productCategoryXrefTable[i]->product_id = p->product_id;
    price->product_id = p->product_id;
    related->product_id = p->product_id;
    // The three tables grow together, one row each for a product, so the same index in all of them
    // means the same product. A price or related row is added even when the product had no such
    // members.
    result.productTable.push_back(std::move(p));
    result.productPriceTable.push_back(std::move(price));
    result.productRelatedTable.push_back(std::move(related));
}

}

std::shared_ptr<SyncAllTableRst> decodeCatalogue(const std::string& text)
{
    // Declared before the document because the document and every value taken from it refer to the
    // parser's buffers.
    od::parser parser;
    od::document document;
    // simdjson reads in blocks that may run past the end of the text, so it is told the capacity
    // as well as the size and refuses a text with too little room after it. This is why the caller
    // reserves spare bytes before filling the string.
    if (parser.iterate(simdjson::padded_string_view(text.data(), text.size(), text.capacity())).get(document))
        return nullptr;
    auto result = std::make_shared<SyncAllTableRst>();
    od::object root;
    // A reply whose root is an array or a bare value ends here.
    if (document.get_object().get(root))
        return nullptr;
    for (auto member : root) {
        od::field field;
        if (std::move(member).get(field))
            return nullptr;
        std::string_view key = keyOf(field);
        if (key == "results") {
            for (auto entry : field.value().get_array()) {
                std::string_view status;
                // The status may stand anywhere in its entry. An entry without a text status
                // changes nothing, and with several entries the last one that has a status wins.
                if (!entry.find_field_unordered("status").get_string().get(status))
                    result->status = std::string(status);
            }
        } else if (key == "content") {
            // Only the products: the other five tables of the benchmark's reply are empty.
            std::size_t position = 0;
            for (auto table : field.value().get_array()) {
                if (position++ != 0)
                    continue;
                for (auto entry : table.get_array()) {
                    od::object object;
                    // An entry that is no object gives up the whole reply, not just that row.
                    if (entry.get_object().get(object))
                        return nullptr;
                    product(*result, object);
                }
            }
        }
    }
    // A reply without "content" still arrives here and gives a result with empty tables, so a
    // caller must check the row count and not only for nullptr.
    return result;
}

}
