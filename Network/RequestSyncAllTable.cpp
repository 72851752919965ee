#include "Network/RequestSyncAllTable.h"

#include "Network/ReplyValue.h"

RequestSyncAllTable::RequestSyncAllTable()
    : RequestSyncTable(513, "product")
{
}

std::shared_ptr<NetBaseRst> RequestSyncAllTable::RequestDecode(const net::Json* reply)
{
    auto result = std::make_shared<SyncAllTableRst>();
    DecodeResults(*result, reply);
    if (const net::Json* content = ReplyValue::array(successContent(*result, reply)))
        decodeContent(*result, *content);
    return result;
}

void RequestSyncAllTable::decodeContent(SyncAllTableRst& result, const net::Json& content)
{
    using V = ReplyValue;
    ReplyValue::forEachObject(ReplyValue::at(&content, 0), [&](const net::Json& p) {
        int productId = V::integer(p, "productID");
        auto product = std::make_shared<kalvoria_product_Entity>();
        product->product_id = productId;
        product->product_sku = V::text(p, "productSKU");
        product->product_name = V::text(p, "productName");
        product->product_s_desc = V::text(p, "productShortDesc");
        product->product_l_desc = V::text(p, "productDesc");
        product->product_publish = V::integer(p, "publish");
        product->product_ordering = V::integer(p, "productOrdering");
        product->product_stock = V::integer(p, "productStock");
        product->product_sale = V::integer(p, "productSale");
        product->product_buy = V::integer(p, "productBuy");
        product->product_tags = V::text(p, "productTag");
        result.productTable.push_back(product);

        ReplyValue::forEachObject(V::member(p, "attributes"), [&](const net::Json& a) {
            auto attribute = std::make_shared<kalvoria_product_attribute_Entity>();
            attribute->attribute_id = V::integer(a, "attributeId");
            attribute->attribute_fields_id = V::integer(a, "attributeFieldsId");
            attribute->attribute_value = V::text(a, "attributeValue");
            attribute->default_value = V::text(a, "defaultValue");
            attribute->product_id = productId;
            result.productAttributeTable.push_back(attribute);
        });

        if (const net::Json* parents = V::array(V::member(p, "productParentList"))) {
            for (const auto& parent : *parents) {
                if (!V::isNumeric(&parent))
                    continue;
                auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
                link->category_id = V::integer(&parent);
                link->product_id = productId;
                result.productCategoryXrefTable.push_back(link);
            }
        }

        auto price = std::make_shared<kalvoria_product_price_Entity>();
        price->price_id = V::integer(p, "priceID");
        price->product_id = productId;
        price->vendor_group_id_list = V::text(p, "vendor_group_id_list");
        price->vendor_state_id_list = V::text(p, "vendor_state_id_list");
        price->vendor_id_list = V::text(p, "vendor_id_list");
        price->customer_id_list = V::text(p, "customer_id_list");
        price->price = V::number(p, "price");
        price->currency = V::text(p, "currency");
        price->discount_price = V::number(p, "discountPrice");
        price->discount_identifier = V::text(p, "discountIdentifier");
        price->discount_start_date = V::date(p, "discountStartDate");
        price->discount_end_date = V::date(p, "discountEndDate");
        price->discount_publish = V::integer(p, "discountPublish");
        price->tier_start_date = V::date(p, "tierStartDate");
        price->tier_end_date = V::date(p, "tierEndDate");
        price->tier_quantity_price = V::text(p, "tierQuantityPrice");
        price->tier_publish = V::integer(p, "tierPublish");
        price->discontRat = V::number(p, "discount_percentage");
        result.productPriceTable.push_back(price);

        auto related = std::make_shared<kalvoria_product_related_Entity>();
        related->product_id = productId;
        related->related_product_sku = V::text(p, "relatedSKUList");
        result.productRelatedTable.push_back(related);

        ReplyValue::forEachObject(V::member(p, "images"), [&](const net::Json& i) {
            auto image = std::make_shared<kalvoria_image_Entity>();
            image->image_id = V::integer(i, "imageID");
            image->key_id = V::integer(i, "keyID");
            image->key_type = V::text(i, "keyType");
            image->image_thumb_address = V::text(i, "thumbAddress");
            image->image_full_address = V::text(i, "fullAddress");
            image->image_isdault = V::integer(i, "isDefault");
            image->image_s_desc = V::text(i, "imageShortDesc");
            image->image_l_desc = V::text(i, "imageDesc");
            image->image_publis = V::integer(i, "imagePublish");
            image->image_ordering = V::integer(i, "imageOrdering");
            result.imagesTable.push_back(image);
        });
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 1), [&](const net::Json& c) {
        auto category = std::make_shared<kalvoria_category_Entity>();
        category->category_id = V::integer(c, "categoryID");
        category->category_name = V::text(c, "categoryName");
        category->category_code = V::text(c, "categoryCode");
        category->category_type = V::text(c, "categoryType");
        category->category_publish = V::integer(c, "categoryPublish");
        category->category_ordering = V::integer(c, "categoryOrdering");
        category->category_parent_id = V::integer(c, "categoryParentID");
        result.categoryTable.push_back(category);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 2), [&](const net::Json& f) {
        auto field = std::make_shared<kalvoria_fields_product_attribute_Entity>();
        field->field_id = V::integer(f, "attributeFieldsId");
        field->field_name = V::text(f, "attributeName");
        field->description = V::text(f, "description");
        field->selection_list = V::text(f, "attributeValue");
        field->display = V::integer(f, "display");
        field->published = V::integer(f, "published");
        result.fieldsAttributeTable.push_back(field);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 3), [&](const net::Json& r) {
        auto file = std::make_shared<kalvoria_product_related_files_Entity>();
        file->product_id = V::integer(r, "productId");
        file->product_sku = V::text(r, "productSku");
        file->file_id = V::integer(r, "fileId");
        result.productRelatedFilesTable.push_back(file);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 4), [&](const net::Json& t) {
        auto tag = std::make_shared<kalvoria_tag_entity>();
        tag->tag_id = V::integer(t, "id");
        tag->tag_name = V::text(t, "tagName");
        result.productTagTable.push_back(tag);
    });

    ReplyValue::forEachObject(ReplyValue::at(&content, 5), [&](const net::Json& l) {
        auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
        link->tag_id = V::integer(l, "tagId");
        link->product_id = V::integer(l, "productId");
        result.productRelateTagTable.push_back(link);
    });
}
