#pragma once

#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"

#include <optional>

// How a save may split its list of rows into slices that commit one at a time
// (StoreSlices::save), so that a store that stops between two slices loses no row it was given.
enum class SliceUnit {
    // Any run of the rows is saved on its own.
    Rows,
    // The save replaces each product's rows as a whole, so a later slice would delete what an
    // earlier one wrote for the same product: a product's rows share a slice, grouped in the
    // order products first appear.
    PerProduct,
    // The save empties the table before it writes: the whole list goes in one slice, so that a
    // stop on the way leaves the old rows or all the new ones, never a part.
    WholeTable,
    // The same for a list too long for one slice: the rows are written into a stage a slice at a
    // time, and the stage takes the table's place by a rename in one last unit of work.
    Staged,
};

template <class Record>
using BatchSave = bool (DataAccessManager::*)(const std::optional<RecordList<Record>>&);

// Each kind of row that a synchronisation stores: the facade's save of it and the unit that save
// may be split by. A kind without a rule cannot be stored in slices.
template <class Record>
struct SliceRule;

template <>
struct SliceRule<kalvoria_product_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_product_Entity> save = &DataAccessManager::saveToDatabaseProduct;
    // Each slice's writes would now and then merge a whole level of the search indexes'
    // segments: their own merges are held for the store and merge a bounded part after each
    // slice, what is left in slices after the last (ProductModel::holdIndexMerges).
    static constexpr bool holdsIndexMerges = true;
};

template <>
struct SliceRule<kalvoria_product_attribute_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_product_attribute_Entity> save = &DataAccessManager::saveToDatabaseProductAttribute;
};

template <>
struct SliceRule<kalvoria_fields_product_attribute_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_fields_product_attribute_Entity> save = &DataAccessManager::saveToDatabaseFieldsProductAttribute;
};

template <>
struct SliceRule<kalvoria_product_category_xref_Entity> {
    static constexpr SliceUnit unit = SliceUnit::PerProduct;
    static constexpr BatchSave<kalvoria_product_category_xref_Entity> save = &DataAccessManager::saveToDatabasePxrefC;
};

template <>
struct SliceRule<kalvoria_product_price_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_product_price_Entity> save = &DataAccessManager::saveToDatabasePrice;
};

template <>
struct SliceRule<kalvoria_product_related_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_product_related_Entity> save = &DataAccessManager::saveToDatabaseProductrelated;
};

template <>
struct SliceRule<kalvoria_image_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_image_Entity> save = &DataAccessManager::saveToDatabaseImage;
};

template <>
struct SliceRule<kalvoria_category_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_category_Entity> save = &DataAccessManager::saveToDatabaseCategory;
};

template <>
struct SliceRule<kalvoria_product_related_files_Entity> {
    static constexpr SliceUnit unit = SliceUnit::WholeTable;
    static constexpr BatchSave<kalvoria_product_related_files_Entity> save = &DataAccessManager::saveToDatabaseProductRelatedFile;
};

template <>
struct SliceRule<kalvoria_tag_entity> {
    static constexpr SliceUnit unit = SliceUnit::WholeTable;
    static constexpr BatchSave<kalvoria_tag_entity> save = &DataAccessManager::saveToDatabaseProductTag;
};

// saveToDatabaseProductRelatedTag replaces the whole table, which holds a link a product or more
// on a large catalogue.
template <>
struct SliceRule<kalvoria_product_related_tag_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Staged;
    static bool beginStage() { return ProductModel().beginRelatedTagStage(); }
    static bool stage(const RecordList<kalvoria_product_related_tag_Entity>& links) { return ProductModel().stageRelatedTags(links); }
    static bool replaceWithStage() { return ProductModel().replaceRelatedTagsWithStage(); }
    static void dropStage() { ProductModel().dropRelatedTagStage(); }
};

template <>
struct SliceRule<kalvoria_library_files_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_library_files_Entity> save = &DataAccessManager::saveToDatabaseLibraryFiles;
};

template <>
struct SliceRule<kalvoria_library_category_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_library_category_Entity> save = &DataAccessManager::saveToDatabaseLibraryCategory;
};

// Its save clears the customers' attributes and addresses: the customers are stored before them.
template <>
struct SliceRule<kalvoria_customer_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_customer_Entity> save = &DataAccessManager::saveToDatabaseCustomer;
};

template <>
struct SliceRule<kalvoria_customer_attribute_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_customer_attribute_Entity> save = &DataAccessManager::saveToDatabaseCustomerAttribute;
};

template <>
struct SliceRule<kalvoria_fields_customer_attribute_Entity> {
    static constexpr SliceUnit unit = SliceUnit::WholeTable;
    static constexpr BatchSave<kalvoria_fields_customer_attribute_Entity> save = &DataAccessManager::saveToDatabaseFieldsCustomerAttribute;
};

template <>
struct SliceRule<kalvoria_customer_address_Entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_customer_address_Entity> save = &DataAccessManager::saveToDatabaseCustomerAddress;
};

template <>
struct SliceRule<kalvoria_customer_contact_entity> {
    static constexpr SliceUnit unit = SliceUnit::Rows;
    static constexpr BatchSave<kalvoria_customer_contact_entity> save = &DataAccessManager::saveToDatabaseCustomerContact;
};
