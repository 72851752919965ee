/*
 * Derives records purely from integer ids, with no randomness, so the same count gives the same
 * data on each run. makeCatalogue only builds lists in memory and leaves saving them to its
 * caller; its product list is also the input of fillCategories, which links each product by the
 * rule in categoryOf. fillCategories and fillCustomers build their lists completely before the
 * first save, then save in a fixed order and return false at the first save that fails, skipping
 * the later ones.
 */
#include "tools/samples/LargeClient.h"

#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/Date.h"

#include <cstdio>
#include <iterator>
#include <string>

namespace samples {

namespace {

// The position decides the field id: entry i is saved as field i + 1, so "Address" is field 3. The
// texts array in fillCustomers must keep the same order and length, or values land under the wrong
// field.
const char* const kFields[] = {"Phone", "Active", "Address", "City", "State/Province/Region", "Zip Code", "Bank Account", "Segment"};
const char* const kCities[] = {"Springfield", "Riverton", "Lakeside", "Hillview", "Fairmont", "Northgate"};
const char* const kStates[] = {"CA", "NY", "TX", "WA", "IL"};

}

// The three lists run in parallel: entry n - 1 of each belongs to product n. A count of 0 gives
// three empty lists.
Catalogue makeCatalogue(int count)
{
    Catalogue catalogue;
    catalogue.products.reserve(count);
    catalogue.prices.reserve(count);
    catalogue.images.reserve(count);
    for (int id = 1; id <= count; ++id) {
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = id;
        product->product_sku = "SKU-" + std::to_string(id);
        // The first number repeats every 977 products so that many names share a beginning, while
        // the trailing id keeps each name unique: product 978 becomes "Product 1 model 978".
        product->product_name = "Product " + std::to_string(id % 977) + " model " + std::to_string(id);
        product->product_s_desc = "Short description of product " + std::to_string(id);
        product->product_l_desc = "A longer description that a catalogue carries for every product, number " + std::to_string(id);
        product->product_publish = id % 50 == 0 ? -1 : 1;
        product->product_ordering = id;
        // Products whose id is a multiple of 100 come out with no stock; the others have 1 to 99.
        product->product_stock = id % 100;
        // The two tags cycle separately and can coincide: product 27 gets "tag7,tag6", product 3
        // gets "tag3,tag3".
        product->product_tags = "tag" + std::to_string(id % 20) + ",tag" + std::to_string(id % 7);
        catalogue.products.push_back(product);

        auto price = std::make_shared<kalvoria_product_price_Entity>();
        price->price_id = id;
        price->product_id = id;
        // Prices run from 10 to 1009 and then start over: product 999 costs 1009, product 1000
        // costs 10.
        price->price = 10.0 + id % 1000;
        price->currency = id % 2 ? "USD" : "CNY";
        // Must agree with discontRat below, which holds the same discount as the percentage left
        // to pay: product 5 costs 15 and 13.5 after discount.
        price->discount_price = price->price * 0.9;
        // Both ends of the discount period are fixed instants, not offsets from now, so the
        // records are the same whenever they are made.
        price->discount_start_date = core::Date::fromSecondsSince1970(1.7e9);
        price->discount_end_date = core::Date::fromSecondsSince1970(1.8e9);
        price->discontRat = 90;
        catalogue.prices.push_back(price);

        auto image = std::make_shared<kalvoria_image_Entity>();
        image->image_id = id;
        // The image is tied to its product by key_id together with key_type. Only file names are
        // recorded here; no picture is written.
        image->key_id = id;
        image->key_type = "product";
        image->image_thumb_address = "thumb_" + std::to_string(id) + ".jpg";
        image->image_full_address = "full_" + std::to_string(id) + ".jpg";
        image->image_isdault = 1;
        image->image_publis = 1;
        catalogue.images.push_back(image);
    }
    return catalogue;
}


// Category id n takes the name at index n - 1, so reordering the names changes which products are
// filed under which name.
const char* const kCategoryNames[kCategories] = {"Office Chairs", "Desks", "Lamps", "Shelving", "Storage", "Filing", "Seating",
    "Tables", "Stationery", "Paper", "Pens", "Printing", "Audio", "Cables", "Bags", "Kitchen", "Cleaning", "Safety", "Outdoor",
    "Lighting"};

// The remainder by 20 is shifted by one to give ids 1 to 20: product 102 goes to 3, product 19 to
// 20, product 120 to 1. Product 101 goes to 0 instead of 2, so category 2 receives four products
// in each hundred where the others receive five.
int categoryOf(int productId)
{
    return productId % 100 == 1 ? 0 : 1 + productId % kCategories;
}

// A product under no category still gets a link, with category_id 0, which matches none of the
// saved categories. The links are saved only if saving the categories succeeded.
bool fillCategories(DataAccessManager& store, const RecordList<kalvoria_product_Entity>& products)
{
    RecordList<kalvoria_category_Entity> categories;
    for (int id = 1; id <= kCategories; ++id) {
        auto category = std::make_shared<kalvoria_category_Entity>();
        category->category_id = id;
        category->category_name = std::string(kCategoryNames[id - 1]);
        category->category_type = std::string("category");
        category->category_publish = 1;
        category->category_ordering = id;
        categories.push_back(category);
    }
    RecordList<kalvoria_product_category_xref_Entity> links;
    links.reserve(products.size());
    for (const auto& product : products) {
        auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
        link->product_id = product->product_id;
        link->category_id = categoryOf(product->product_id);
        links.push_back(link);
    }
    return store.saveToDatabaseCategory(categories) && store.saveToDatabasePxrefC(links);
}

// Ids of the values, addresses and contacts are computed from the customer id, so they stay unique
// without a running counter. A failed save returns false and does not undo the saves before it.
bool fillCustomers(DataAccessManager& store, int count)
{
    RecordList<kalvoria_fields_customer_attribute_Entity> fields;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        auto field = std::make_shared<kalvoria_fields_customer_attribute_Entity>();
        field->field_id = i + 1;
        field->field_name = std::string(kFields[i]);
        field->display = 1;
        field->published = 1;
        fields.push_back(field);
    }
    RecordList<kalvoria_customer_Entity> customers;
    RecordList<kalvoria_customer_attribute_Entity> values;
    RecordList<kalvoria_customer_address_Entity> addresses;
    RecordList<kalvoria_customer_contact_entity> contacts;
    for (int id = 1; id <= count; ++id) {
        // Padding to five digits makes names sort in id order up to 99999: customer 42 is
        // "Customer 00042 Trading". The buffer holds seven digits and the terminator.
        char number[8];
        std::snprintf(number, sizeof number, "%05d", id);
        auto customer = std::make_shared<kalvoria_customer_Entity>();
        customer->customer_id = id;
        customer->customer_name = std::string("Customer ") + number + " Trading";
        customer->customer_info_id = std::string("C") + number;
        customer->customer_publish = 1;
        customer->customer_ordering = id;
        customers.push_back(customer);
        // City and state cycle with different lengths, six and five, so a city is not bound to one
        // state: customer 6 is in Springfield, NY and customer 12 in Springfield, TX.
        std::string city = kCities[id % std::size(kCities)];
        std::string state = kStates[id % std::size(kStates)];
        // One text per entry of kFields, in that order. Customer 7 is the first with "NO" under
        // "Active", and odd ids are "Retail".
        const std::string texts[] = {"555-" + std::string(number), id % 7 ? "YES" : "NO", std::to_string(id) + " Main Street", city, state,
            std::to_string(10000 + id), "DE" + std::string(number), id % 2 ? "Retail" : "Wholesale"};
        for (int f = 0; f < int(std::size(texts)); ++f) {
            auto value = std::make_shared<kalvoria_customer_attribute_Entity>();
            // Leaves ten ids per customer, enough for f from 0 to 7: customer 12 uses 120 to 127.
            // An eleventh field would run into the next customer's ids.
            value->attribute_id = id * 10 + f;
            value->customer_id = id;
            value->attribute_fields_id = f + 1;
            value->attribute_value = texts[f];
            values.push_back(value);
        }
        // Odd ids get two addresses and even ids one.
        for (int a = 0; a < 1 + id % 2; ++a) {
            auto address = std::make_shared<kalvoria_customer_address_Entity>();
            // Two ids are set aside per customer: customer 3 uses 6 and 7, customer 4 uses 8. A
            // third address would collide with the next customer's first.
            address->indexId = id * 2 + a;
            address->customerId = id;
            address->customerAddress = std::to_string(a + 1) + " Harbour Road";
            // Shifted so that the address city differs from the "City" value: customer 3 has
            // Hillview there, but Fairmont and Northgate in the addresses.
            address->customerCity = kCities[(id + a + 1) % std::size(kCities)];
            address->customerState = state;
            address->customerZipCode = std::to_string(20000 + id);
            // Exactly one address per customer is the default, the first.
            address->isDefault = a == 0;
            addresses.push_back(address);
        }
        auto contact = std::make_shared<kalvoria_customer_contact_entity>();
        contact->contactID = id;
        contact->customerID = id;
        contact->first_name = std::string("Alex");
        contact->last_name = std::string("Buyer ") + number;
        contacts.push_back(contact);
    }
    // The customers first: their save clears the values and addresses of their ids.
    return store.saveToDatabaseFieldsCustomerAttribute(fields) && store.saveToDatabaseCustomer(customers)
        && store.saveToDatabaseCustomerAttribute(values) && store.saveToDatabaseCustomerAddress(addresses)
        && store.saveToDatabaseCustomerContact(contacts);
}


}
