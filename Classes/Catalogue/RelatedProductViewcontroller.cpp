/*
 * Feeds the shared tile grid from the product list given to setRelatedArray. Loading the view
 * builds the grid at once, so the list must be set before that, or getRelatedShowData called
 * afterwards.
 */
#include "Classes/Catalogue/RelatedProductViewcontroller.h"

#include "Core/Language.h"

#include "Platform/UI/Label.h"

RelatedProductViewcontroller::RelatedProductViewcontroller(std::string nibName)
    : ProductTilesPanel(std::move(nibName), {{0, 55, 980, 713}, 10, kTileTagBase, true}, {{509, 582}, false})
{
}

void RelatedProductViewcontroller::viewDidLoad()
{
    ProductTilesPanel::viewDidLoad();
    lblTittle()->setText(Language::stringWithName("RELATEDPRODUCTS"));
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    getRelatedShowData();
}

void RelatedProductViewcontroller::updateLanguage(BaseViewController&)
{
    PopBaseController::updateLanguage();
    lblTittle()->setText(Language::stringWithName("RELATEDPRODUCTS"));
}

std::vector<ProductTilesPanel::Entry> RelatedProductViewcontroller::entries()
{
    std::vector<Entry> list;
    // Null products are skipped, so tile indexes count only the remaining ones and may differ from
    // positions in m_relatedArray.
    for (const auto& product : m_relatedArray) {
        if (product)
            list.push_back({product->product_id, product, product->product_name, product->product_sku});
    }
    return list;
}
