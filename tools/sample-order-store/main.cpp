// Fills the sample catalogue with its thumbnails, the sample customers and two stored orders (one
// submitted) into the store of client "demo" in the Documents folder that KALVORIA_DOCUMENTS_DIR
// names (else the application's own), for headless tours.
#include "Classes/Common/PublicFunction.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaIdentity.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/QuoteOrderEntity.h"
#include "tools/sample-catalogue/SampleCatalogue.h"
#include "tools/sample-customers/SampleCustomers.h"

#include <cstdio>

namespace {

// An order of two lines of the product for the customer, made "MM/dd/yyyy HH:mm:ss" at that time.
bool storeOrder(DataAccessManager& store, int productId, int customerId, const char* customerName, const char* time, const char* number,
                bool uploaded)
{
    auto product = store.getProductByProductId(productId);
    auto price = store.getPriceEntityByProductId(productId);
    if (!product || !price)
        return false;
    auto order = std::make_shared<QuoteOrderEntity>();
    order->customer->customer_id = customerId;
    order->customer->customer_name = customerName;
    order->number = number;
    order->discountRat = 100;
    order->currency = price->currency;
    order->cdate = order->mdate = time;
    auto line = std::make_shared<QuoteOrderItemEntity>();
    line->product = product;
    line->sku = product->product_sku;
    line->name = product->product_name;
    line->currency = price->currency;
    line->quantity = 2;
    line->price = price->price;
    line->finalPrice = price->discount_flag ? price->discount_price : price->price;
    line->cdate = line->mdate = time;
    order->items.push_back(line);
    auto id = store.saveQuoteOrderReplacingItems(order);
    return id > 0 && (!uploaded || store.setQuoteOrdersToUploaded(id));
}

}

int main()
{
    KalvoriaIdentity::install();
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    auto store = DataAccessManager::sharedDataModel();
    bool filled = store->hasModels() && sample_catalogue::fill(*store) && sample_customers::fill(*store)
        && storeOrder(*store, 1, 4, "Atlas Hardware", "03/02/2026 09:15:00", "rep1_260302091500", true)
        && storeOrder(*store, 2, 7, "7 Seas Trading", "03/05/2026 14:40:00", "rep1_260305144000", false);
    if (filled) {
        if (auto file = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage))
            sample_catalogue::writeThumbnails(file->parent_path(), sample_catalogue::kProducts);
    }
    store.reset();
    DataAccessManager::releaseDataModel();
    if (!filled) {
        std::fprintf(stderr, "the sample orders could not be stored\n");
        return 1;
    }
    return 0;
}
