#pragma once

#include "Classes/Catalogue/ProductTilesPanel.h"

#include <string>

// The products related to the one on the detail screen, pushed above the main shell by it.
class RelatedProductViewcontroller : public ProductTilesPanel {
public:
    static constexpr int kTileTagBase = 3500;

    explicit RelatedProductViewcontroller(std::string nibName = "RelatedProductViewcontroller");

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    const RecordList<kalvoria_product_Entity>& relatedArray() const { return m_relatedArray; }
    void setRelatedArray(RecordList<kalvoria_product_Entity> products) { m_relatedArray = std::move(products); }
    void getRelatedShowData() { rebuildTiles(); }

protected:
    std::vector<Entry> entries() override;

private:
    RecordList<kalvoria_product_Entity> m_relatedArray;
};
