/*
 * Carries the rows of a catalogue synchronisation to the receiver of the reply. There is one list
 * for each record type, so the list a row is in tells its table. Rows are not linked across the
 * lists; relations between products, categories, files and tags are rows of their own. An empty
 * list does not tell whether its table was absent or had no rows.
 */
#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_category_Entity.h"
#include "Database/Records/kalvoria_fields_product_attribute_Entity.h"
#include "Database/Records/kalvoria_image_Entity.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/kalvoria_product_attribute_Entity.h"
#include "Database/Records/kalvoria_product_category_xref_Entity.h"
#include "Database/Records/kalvoria_product_price_Entity.h"
#include "Database/Records/kalvoria_product_related_Entity.h"
#include "Database/Records/kalvoria_product_related_files_Entity.h"
#include "Database/Records/kalvoria_product_related_tag_Entity.h"
#include "Database/Records/kalvoria_tag_entity.h"
#include "Network/NetBaseRst.h"

// The catalogue tables of a synchronisation.
class SyncAllTableRst : public NetBaseRst {
public:
    RecordList<kalvoria_product_Entity> productTable;
    RecordList<kalvoria_product_attribute_Entity> productAttributeTable;
    RecordList<kalvoria_product_category_xref_Entity> productCategoryXrefTable;
    RecordList<kalvoria_product_price_Entity> productPriceTable;
    RecordList<kalvoria_product_related_Entity> productRelatedTable;
    RecordList<kalvoria_image_Entity> imagesTable;
    RecordList<kalvoria_category_Entity> categoryTable;
    // Has the same name as a list in SyncCustomerTableRst but holds another record type.
    RecordList<kalvoria_fields_product_attribute_Entity> fieldsAttributeTable;
    RecordList<kalvoria_product_related_files_Entity> productRelatedFilesTable;
    RecordList<kalvoria_tag_entity> productTagTable;
    RecordList<kalvoria_product_related_tag_Entity> productRelateTagTable;
};
