/*
 * Decodes the catalogue reply, an array of up to six known tables told apart by their position
 * alone, into the entity tables of a SyncAllTableRst. decodeContent walks the tables and turns
 * each row into an entity through a ReplyRow, which can refuse the row. Product rows go to
 * decodeProduct, which splits one object over six result tables and takes back its nested rows if
 * the product is refused. Rows are appended in reply order, and a refused row is left out without
 * stopping the rest.
 */
#include "Network/RequestSyncAllTable.h"

#include "Network/ReplyRow.h"

// The base takes the command code and the name "product" for this sync.
RequestSyncAllTable::RequestSyncAllTable()
    : RequestSyncTable(513, "product")
{
}

namespace {

// Each enumerator is the index of the name at the same place in kProduct, from ProductID at 0 to
// Images at 31. Insert or move an entry in both lists together, or values land in the wrong fields
// without any compile error. The price members lie flat in the product object, so they share this
// list.
enum Product {
    ProductID, ProductSKU, ProductName, ProductShortDesc, ProductDesc, Publish, ProductOrdering, ProductStock, ProductSale,
    ProductBuy, ProductTag, Attributes, ProductParentList, PriceID, VendorGroupIdList, VendorStateIdList, VendorIdList,
    CustomerIdList, Price, Currency, DiscountPrice, DiscountIdentifier, DiscountStartDate, DiscountEndDate, DiscountPublish,
    TierStartDate, TierEndDate, TierQuantityPrice, TierPublish, DiscountPercentage, RelatedSKUList, Images, kProductFields
};
const ReplyFields kProduct { "productID", "productSKU", "productName", "productShortDesc", "productDesc", "publish",
    "productOrdering", "productStock", "productSale", "productBuy", "productTag", "attributes", "productParentList", "priceID",
    "vendor_group_id_list", "vendor_state_id_list", "vendor_id_list", "customer_id_list", "price", "currency", "discountPrice",
    "discountIdentifier", "discountStartDate", "discountEndDate", "discountPublish", "tierStartDate", "tierEndDate",
    "tierQuantityPrice", "tierPublish", "discount_percentage", "relatedSKUList", "images" };

// Paired by order with kAttribute: AttributeValue is 2 and "attributeValue" is the third name.
enum Attribute { AttributeId, AttributeFieldsId, AttributeValue, DefaultValue, kAttributeFields };
const ReplyFields kAttribute { "attributeId", "attributeFieldsId", "attributeValue", "defaultValue" };

// Paired by order with kImage, and used for the entries of a product's "images" list.
enum Image {
    ImageID, KeyID, KeyType, ThumbAddress, FullAddress, IsDefault, ImageShortDesc, ImageDesc, ImagePublish, ImageOrdering,
    kImageFields
};
const ReplyFields kImage { "imageID", "keyID", "keyType", "thumbAddress", "fullAddress", "isDefault", "imageShortDesc",
    "imageDesc", "imagePublish", "imageOrdering" };

// Paired by order with kCategory, for the rows of the second table.
enum Category { CategoryID, CategoryName, CategoryCode, CategoryType, CategoryPublish, CategoryOrdering, CategoryParentID, kCategoryFields };
const ReplyFields kCategory { "categoryID", "categoryName", "categoryCode", "categoryType", "categoryPublish", "categoryOrdering",
    "categoryParentID" };

// FieldValue reads "attributeValue", which in this table goes to the field's selection_list and
// not to a value of one product.
enum Field { FieldsId, AttributeName, Description, FieldValue, Display, Published, kFieldFields };
const ReplyFields kField { "attributeFieldsId", "attributeName", "description", "attributeValue", "display", "published" };

// These names resemble the product's but differ in case: "productId" here, "productID" in
// kProduct.
enum RelatedFile { RelatedProductId, ProductSku, FileId, kRelatedFileFields };
const ReplyFields kRelatedFile { "productId", "productSku", "fileId" };

enum Tag { TagId, TagName, kTagFields };
const ReplyFields kTag { "id", "tagName" };

// The Link prefix keeps these names apart from TagId above, since unscoped enumerators share one
// scope.
enum TagLink { LinkTagId, LinkProductId, kTagLinkFields };
const ReplyFields kTagLink { "tagId", "productId" };

using V = ReplyValue;

// Appends one product with its price, related row, attributes, category links and images. The
// nested lists are pushed while the object is being read, before the product's id is known or the
// product accepted, so the sizes taken at the start mark which rows belong to this product. Those
// marks serve to restart a repeated list, to fill in the id and to undo a refusal.
void decodeProduct(SyncAllTableRst& result, net::JsonValue& object)
{
    // A member named twice counts once, by its last value, so the nested lists start again at
    // each of their names.
    const std::size_t attributesStart = result.productAttributeTable.size();
    const std::size_t linksStart = result.productCategoryXrefTable.size();
    const std::size_t imagesStart = result.imagesTable.size();
    ReplyScalars<kProductFields> p;
    // The callback returns true for the three lists it reads itself, and false for a member that
    // is to be kept as a scalar in p.
    kProduct.read(object, p, [&](int index, net::JsonValue& value) {
        switch (index) {
        case Attributes:
            // With 10 rows from earlier products and 3 from a first "attributes", a second
            // "attributes" cuts the table from 13 back to 10 and starts again.
            result.productAttributeTable.resize(attributesStart);
            value.forEachObject([&](net::JsonValue& entry) {
                ReplyScalars<kAttributeFields> a;
                kAttribute.read(entry, a);
                ReplyRow row(kAttribute, a);
                auto attribute = std::make_shared<kalvoria_product_attribute_Entity>();
                attribute->attribute_id = row.integer(AttributeId);
                attribute->attribute_fields_id = row.integer(AttributeFieldsId);
                attribute->attribute_value = row.text(AttributeValue);
                attribute->default_value = row.text(DefaultValue);
                // A refused attribute drops out alone, and the product and its other attributes
                // stay. The check follows the reads, so that it can take what they found into
                // account.
                if (!row.refuse("product attribute"))
                    result.productAttributeTable.push_back(std::move(attribute));
            });
            return true;
        case ProductParentList:
            result.productCategoryXrefTable.resize(linksStart);
            // The parents are bare values and not objects, so elements are visited rather than
            // objects, and one link is made for each usable value.
            value.forEachElement([&](net::JsonValue& element) {
                net::JsonScalar parent = element.scalar();
                // A parent that is not a number gives no link, so [4, "x", 7] yields links to 4
                // and 7.
                if (!V::isNumeric(parent))
                    return;
                auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
                link->category_id = V::integer(parent);
                // The link has no product_id yet; it is filled in after the whole object has been
                // read.
                result.productCategoryXrefTable.push_back(std::move(link));
            });
            return true;
        case Images:
            // Images restart like the other lists, but keep the key_id and key_type of their own
            // entry: the product's id is not written into them.
            result.imagesTable.resize(imagesStart);
            value.forEachObject([&](net::JsonValue& entry) {
                ReplyScalars<kImageFields> i;
                kImage.read(entry, i);
                ReplyRow row(kImage, i);
                auto image = std::make_shared<kalvoria_image_Entity>();
                image->image_id = row.integer(ImageID);
                image->key_id = row.integer(KeyID);
                image->key_type = row.text(KeyType);
                image->image_thumb_address = row.text(ThumbAddress);
                image->image_full_address = row.text(FullAddress);
                // These flags are stored as the integers received, without being turned into true
                // or false.
                image->image_isdault = row.integer(IsDefault);
                image->image_s_desc = row.text(ImageShortDesc);
                image->image_l_desc = row.text(ImageDesc);
                image->image_publis = row.integer(ImagePublish);
                image->image_ordering = row.integer(ImageOrdering);
                if (!row.refuse("image"))
                    result.imagesTable.push_back(std::move(image));
            });
            return true;
        default:
            return false;
        }
    });

    // The product's id may come after its lists.
    ReplyRow row(kProduct, p);
    // Read once and reused below, so the product, its price, its links and its related row carry
    // the same id.
    int productId = row.integer(ProductID);

    auto product = std::make_shared<kalvoria_product_Entity>();
    product->product_id = productId;
    product->product_sku = row.text(ProductSKU);
    product->product_name = row.text(ProductName);
    product->product_s_desc = row.text(ProductShortDesc);
    product->product_l_desc = row.text(ProductDesc);
    product->product_publish = row.integer(Publish);
    product->product_ordering = row.integer(ProductOrdering);
    product->product_stock = row.integer(ProductStock);
    product->product_sale = row.integer(ProductSale);
    product->product_buy = row.integer(ProductBuy);
    product->product_tags = row.text(ProductTag);

    // The price reads through the same row as the product, so the one refusal check below covers
    // both.
    auto price = std::make_shared<kalvoria_product_price_Entity>();
    price->price_id = row.integer(PriceID);
    price->product_id = productId;
    price->vendor_group_id_list = row.text(VendorGroupIdList);
    price->vendor_state_id_list = row.text(VendorStateIdList);
    price->vendor_id_list = row.text(VendorIdList);
    price->customer_id_list = row.text(CustomerIdList);
    price->price = row.number(Price);
    price->currency = row.text(Currency);
    price->discount_price = row.number(DiscountPrice);
    price->discount_identifier = row.text(DiscountIdentifier);
    price->discount_start_date = row.date(DiscountStartDate);
    price->discount_end_date = row.date(DiscountEndDate);
    price->discount_publish = row.integer(DiscountPublish);
    price->tier_start_date = row.date(TierStartDate);
    price->tier_end_date = row.date(TierEndDate);
    price->tier_quantity_price = row.text(TierQuantityPrice);
    price->tier_publish = row.integer(TierPublish);
    price->discontRat = row.number(DiscountPercentage);

    // The product's records stand or fall together: a product whose price is unreadable would
    // otherwise be orderable without one.
    if (row.refuse("product")) {
        // Cuts off this product's nested rows and leaves those of earlier products. Product and
        // price have not been pushed yet, so nothing else needs undoing.
        result.productAttributeTable.resize(attributesStart);
        result.productCategoryXrefTable.resize(linksStart);
        result.imagesTable.resize(imagesStart);
        return;
    }
    // If the mark is 10 and two attributes were kept, this fills indexes 10 and 11. It must come
    // after the refusal check, and the lists must not be reordered before it.
    for (std::size_t i = attributesStart; i < result.productAttributeTable.size(); ++i)
        result.productAttributeTable[i]->product_id = productId;
    for (std::size_t i = linksStart; i < result.productCategoryXrefTable.size(); ++i)
        result.productCategoryXrefTable[i]->product_id = productId;
    // Product and price are pushed as a pair, so this function keeps both tables in step, one
    // price for each kept product.
    result.productTable.push_back(std::move(product));
    result.productPriceTable.push_back(std::move(price));

    // Added for each kept product, even when its SKU list is absent. The list stays one text here
    // and is not split into single SKUs.
    auto related = std::make_shared<kalvoria_product_related_Entity>();
    related->product_id = productId;
    related->related_product_sku = row.text(RelatedSKUList);
    result.productRelatedTable.push_back(std::move(related));
}

}

void RequestSyncAllTable::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    // The cast holds because newReply() makes a SyncAllTableRst, and decodeWith passes that reply
    // in.
    auto& result = static_cast<SyncAllTableRst&>(reply);
    // Counts each element visited, whatever its kind, so an unusable table still uses up its
    // place: if the element at 1 holds no rows, the tags are still looked for at 4. The order of
    // the cases is therefore part of the reply format.
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        switch (position++) {
        case 0:
            // Released asks that a row be finished with before the next one is read. decodeProduct
            // meets this by building its entities before it returns and keeping no reference to
            // the object.
            table.forEachObject([&](net::JsonValue& p) { decodeProduct(result, p); }, net::Behind::Released);
            break;
        case 1:
            // Categories. The parent is stored as the id received, without a check that such a
            // category exists, so a child may come before its parent.
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCategoryFields> v;
                kCategory.read(c, v);
                ReplyRow row(kCategory, v);
                auto category = std::make_shared<kalvoria_category_Entity>();
                category->category_id = row.integer(CategoryID);
                category->category_name = row.text(CategoryName);
                category->category_code = row.text(CategoryCode);
                category->category_type = row.text(CategoryType);
                category->category_publish = row.integer(CategoryPublish);
                category->category_ordering = row.integer(CategoryOrdering);
                category->category_parent_id = row.integer(CategoryParentID);
                if (!row.refuse("category"))
                    result.categoryTable.push_back(std::move(category));
            }, net::Behind::Released);
            break;
        case 2:
            // Definitions of attribute fields. They have their own table, and the products'
            // attributes refer to one through attribute_fields_id; neither side is matched against
            // the other here.
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFieldFields> v;
                kField.read(f, v);
                ReplyRow row(kField, v);
                auto field = std::make_shared<kalvoria_fields_product_attribute_Entity>();
                field->field_id = row.integer(FieldsId);
                field->field_name = row.text(AttributeName);
                field->description = row.text(Description);
                field->selection_list = row.text(FieldValue);
                field->display = row.integer(Display);
                field->published = row.integer(Published);
                if (!row.refuse("attribute field"))
                    result.fieldsAttributeTable.push_back(std::move(field));
            }, net::Behind::Released);
            break;
        case 3:
            // Files related to products. The row brings its own product id and SKU, so unlike the
            // nested product lists it needs no filling in afterwards.
            table.forEachObject([&](net::JsonValue& r) {
                ReplyScalars<kRelatedFileFields> v;
                kRelatedFile.read(r, v);
                ReplyRow row(kRelatedFile, v);
                auto file = std::make_shared<kalvoria_product_related_files_Entity>();
                file->product_id = row.integer(RelatedProductId);
                file->product_sku = row.text(ProductSku);
                file->file_id = row.integer(FileId);
                if (!row.refuse("related file"))
                    result.productRelatedFilesTable.push_back(std::move(file));
            }, net::Behind::Released);
            break;
        case 4:
            // Tags, by id and name. The links to products come separately in the next table.
            table.forEachObject([&](net::JsonValue& t) {
                ReplyScalars<kTagFields> v;
                kTag.read(t, v);
                ReplyRow row(kTag, v);
                auto tag = std::make_shared<kalvoria_tag_entity>();
                tag->tag_id = row.integer(TagId);
                tag->tag_name = row.text(TagName);
                if (!row.refuse("tag"))
                    result.productTagTable.push_back(std::move(tag));
            }, net::Behind::Released);
            break;
        case 5:
            // One row for each pair of tag and product. A link is kept even if its product was
            // refused above, as the two tables are not compared.
            table.forEachObject([&](net::JsonValue& l) {
                ReplyScalars<kTagLinkFields> v;
                kTagLink.read(l, v);
                ReplyRow row(kTagLink, v);
                auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
                link->tag_id = row.integer(LinkTagId);
                link->product_id = row.integer(LinkProductId);
                if (!row.refuse("tag link"))
                    result.productRelateTagTable.push_back(std::move(link));
            }, net::Behind::Released);
            break;
        // Tables after the sixth are passed over, so a longer reply still decodes.
        default:
            break;
        }
    });
}
