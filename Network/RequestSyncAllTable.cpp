#include "Network/RequestSyncAllTable.h"

#include "Network/ReplyFields.h"
#include "Network/ReplyValue.h"

RequestSyncAllTable::RequestSyncAllTable()
    : RequestSyncTable(513, "product")
{
}

namespace {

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

enum Attribute { AttributeId, AttributeFieldsId, AttributeValue, DefaultValue, kAttributeFields };
const ReplyFields kAttribute { "attributeId", "attributeFieldsId", "attributeValue", "defaultValue" };

enum Image {
    ImageID, KeyID, KeyType, ThumbAddress, FullAddress, IsDefault, ImageShortDesc, ImageDesc, ImagePublish, ImageOrdering,
    kImageFields
};
const ReplyFields kImage { "imageID", "keyID", "keyType", "thumbAddress", "fullAddress", "isDefault", "imageShortDesc",
    "imageDesc", "imagePublish", "imageOrdering" };

enum Category { CategoryID, CategoryName, CategoryCode, CategoryType, CategoryPublish, CategoryOrdering, CategoryParentID, kCategoryFields };
const ReplyFields kCategory { "categoryID", "categoryName", "categoryCode", "categoryType", "categoryPublish", "categoryOrdering",
    "categoryParentID" };

enum Field { FieldsId, AttributeName, Description, FieldValue, Display, Published, kFieldFields };
const ReplyFields kField { "attributeFieldsId", "attributeName", "description", "attributeValue", "display", "published" };

enum RelatedFile { RelatedProductId, ProductSku, FileId, kRelatedFileFields };
const ReplyFields kRelatedFile { "productId", "productSku", "fileId" };

enum Tag { TagId, TagName, kTagFields };
const ReplyFields kTag { "id", "tagName" };

enum TagLink { LinkTagId, LinkProductId, kTagLinkFields };
const ReplyFields kTagLink { "tagId", "productId" };

using V = ReplyValue;

void decodeProduct(SyncAllTableRst& result, net::JsonValue& object)
{
    // A member named twice counts once, by its last value, so the nested lists start again at
    // each of their names.
    const std::size_t attributesStart = result.productAttributeTable.size();
    const std::size_t linksStart = result.productCategoryXrefTable.size();
    const std::size_t imagesStart = result.imagesTable.size();
    ReplyScalars<kProductFields> p;
    kProduct.read(object, p, [&](int index, net::JsonValue& value) {
        switch (index) {
        case Attributes:
            result.productAttributeTable.resize(attributesStart);
            value.forEachObject([&](net::JsonValue& entry) {
                ReplyScalars<kAttributeFields> a;
                kAttribute.read(entry, a);
                auto attribute = std::make_shared<kalvoria_product_attribute_Entity>();
                attribute->attribute_id = V::integer(a[AttributeId]);
                attribute->attribute_fields_id = V::integer(a[AttributeFieldsId]);
                attribute->attribute_value = V::text(a[AttributeValue]);
                attribute->default_value = V::text(a[DefaultValue]);
                result.productAttributeTable.push_back(std::move(attribute));
            });
            return true;
        case ProductParentList:
            result.productCategoryXrefTable.resize(linksStart);
            value.forEachElement([&](net::JsonValue& element) {
                net::JsonScalar parent = element.scalar();
                if (!V::isNumeric(parent))
                    return;
                auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
                link->category_id = V::integer(parent);
                result.productCategoryXrefTable.push_back(std::move(link));
            });
            return true;
        case Images:
            result.imagesTable.resize(imagesStart);
            value.forEachObject([&](net::JsonValue& entry) {
                ReplyScalars<kImageFields> i;
                kImage.read(entry, i);
                auto image = std::make_shared<kalvoria_image_Entity>();
                image->image_id = V::integer(i[ImageID]);
                image->key_id = V::integer(i[KeyID]);
                image->key_type = V::text(i[KeyType]);
                image->image_thumb_address = V::text(i[ThumbAddress]);
                image->image_full_address = V::text(i[FullAddress]);
                image->image_isdault = V::integer(i[IsDefault]);
                image->image_s_desc = V::text(i[ImageShortDesc]);
                image->image_l_desc = V::text(i[ImageDesc]);
                image->image_publis = V::integer(i[ImagePublish]);
                image->image_ordering = V::integer(i[ImageOrdering]);
                result.imagesTable.push_back(std::move(image));
            });
            return true;
        default:
            return false;
        }
    });

    // The product's id may come after its lists.
    int productId = V::integer(p[ProductID]);
    for (std::size_t i = attributesStart; i < result.productAttributeTable.size(); ++i)
        result.productAttributeTable[i]->product_id = productId;
    for (std::size_t i = linksStart; i < result.productCategoryXrefTable.size(); ++i)
        result.productCategoryXrefTable[i]->product_id = productId;

    auto product = std::make_shared<kalvoria_product_Entity>();
    product->product_id = productId;
    product->product_sku = V::text(p[ProductSKU]);
    product->product_name = V::text(p[ProductName]);
    product->product_s_desc = V::text(p[ProductShortDesc]);
    product->product_l_desc = V::text(p[ProductDesc]);
    product->product_publish = V::integer(p[Publish]);
    product->product_ordering = V::integer(p[ProductOrdering]);
    product->product_stock = V::integer(p[ProductStock]);
    product->product_sale = V::integer(p[ProductSale]);
    product->product_buy = V::integer(p[ProductBuy]);
    product->product_tags = V::text(p[ProductTag]);
    result.productTable.push_back(std::move(product));

    auto price = std::make_shared<kalvoria_product_price_Entity>();
    price->price_id = V::integer(p[PriceID]);
    price->product_id = productId;
    price->vendor_group_id_list = V::text(p[VendorGroupIdList]);
    price->vendor_state_id_list = V::text(p[VendorStateIdList]);
    price->vendor_id_list = V::text(p[VendorIdList]);
    price->customer_id_list = V::text(p[CustomerIdList]);
    price->price = V::number(p[Price]);
    price->currency = V::text(p[Currency]);
    price->discount_price = V::number(p[DiscountPrice]);
    price->discount_identifier = V::text(p[DiscountIdentifier]);
    price->discount_start_date = V::date(p[DiscountStartDate]);
    price->discount_end_date = V::date(p[DiscountEndDate]);
    price->discount_publish = V::integer(p[DiscountPublish]);
    price->tier_start_date = V::date(p[TierStartDate]);
    price->tier_end_date = V::date(p[TierEndDate]);
    price->tier_quantity_price = V::text(p[TierQuantityPrice]);
    price->tier_publish = V::integer(p[TierPublish]);
    price->discontRat = V::number(p[DiscountPercentage]);
    result.productPriceTable.push_back(std::move(price));

    auto related = std::make_shared<kalvoria_product_related_Entity>();
    related->product_id = productId;
    related->related_product_sku = V::text(p[RelatedSKUList]);
    result.productRelatedTable.push_back(std::move(related));
}

}

void RequestSyncAllTable::decodeContent(NetBaseRst& reply, net::JsonValue& content) const
{
    auto& result = static_cast<SyncAllTableRst&>(reply);
    std::size_t position = 0;
    content.forEachElement([&](net::JsonValue& table) {
        switch (position++) {
        case 0:
            table.forEachObject([&](net::JsonValue& p) { decodeProduct(result, p); }, net::Behind::Released);
            break;
        case 1:
            table.forEachObject([&](net::JsonValue& c) {
                ReplyScalars<kCategoryFields> v;
                kCategory.read(c, v);
                auto category = std::make_shared<kalvoria_category_Entity>();
                category->category_id = V::integer(v[CategoryID]);
                category->category_name = V::text(v[CategoryName]);
                category->category_code = V::text(v[CategoryCode]);
                category->category_type = V::text(v[CategoryType]);
                category->category_publish = V::integer(v[CategoryPublish]);
                category->category_ordering = V::integer(v[CategoryOrdering]);
                category->category_parent_id = V::integer(v[CategoryParentID]);
                result.categoryTable.push_back(std::move(category));
            }, net::Behind::Released);
            break;
        case 2:
            table.forEachObject([&](net::JsonValue& f) {
                ReplyScalars<kFieldFields> v;
                kField.read(f, v);
                auto field = std::make_shared<kalvoria_fields_product_attribute_Entity>();
                field->field_id = V::integer(v[FieldsId]);
                field->field_name = V::text(v[AttributeName]);
                field->description = V::text(v[Description]);
                field->selection_list = V::text(v[FieldValue]);
                field->display = V::integer(v[Display]);
                field->published = V::integer(v[Published]);
                result.fieldsAttributeTable.push_back(std::move(field));
            }, net::Behind::Released);
            break;
        case 3:
            table.forEachObject([&](net::JsonValue& r) {
                ReplyScalars<kRelatedFileFields> v;
                kRelatedFile.read(r, v);
                auto file = std::make_shared<kalvoria_product_related_files_Entity>();
                file->product_id = V::integer(v[RelatedProductId]);
                file->product_sku = V::text(v[ProductSku]);
                file->file_id = V::integer(v[FileId]);
                result.productRelatedFilesTable.push_back(std::move(file));
            }, net::Behind::Released);
            break;
        case 4:
            table.forEachObject([&](net::JsonValue& t) {
                ReplyScalars<kTagFields> v;
                kTag.read(t, v);
                auto tag = std::make_shared<kalvoria_tag_entity>();
                tag->tag_id = V::integer(v[TagId]);
                tag->tag_name = V::text(v[TagName]);
                result.productTagTable.push_back(std::move(tag));
            }, net::Behind::Released);
            break;
        case 5:
            table.forEachObject([&](net::JsonValue& l) {
                ReplyScalars<kTagLinkFields> v;
                kTagLink.read(l, v);
                auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
                link->tag_id = V::integer(v[LinkTagId]);
                link->product_id = V::integer(v[LinkProductId]);
                result.productRelateTagTable.push_back(std::move(link));
            }, net::Behind::Released);
            break;
        default:
            break;
        }
    });
}
