#pragma once

#include "Classes/Catalogue/CompareCell.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Classes/Catalogue/ProductCompareDelegate.h"
#include "Classes/Common/PopBaseController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_compare_Entity.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
class ScrollView;
}

// The products of the compare list side by side, one 180-point column each, with row captions
// at the left. Removing one or all entries is stored at once and told to the compare delegate;
// a tapped column closes the panel and opens its product in the catalogue.
//
// Rules: an entry whose product can no longer be read shows its stored name and SKU without
// price or cart button, opens nothing and is left out of the list handed to the catalogue.
class ProductCompareController : public PopBaseController, public CompareCellDelegate {
public:
    static constexpr int kColumnTagBase = 4000;
    static constexpr double kCellWidth = 180;
    static constexpr double kCellHeight = 600;

    explicit ProductCompareController(std::string nibName = "ProductCompareController");

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    const RecordList<kalvoria_compare_Entity>& compareProductsArray() const { return m_compareProductsArray; }
    void setCompareProductsArray(RecordList<kalvoria_compare_Entity> compares) { m_compareProductsArray = std::move(compares); }
    void setCompareDelegate(std::weak_ptr<ProductCompareDelegate> delegate) { m_compareDelegate = std::move(delegate); }

    void getCompareShowData();
    void deleteSingleCompare(ui::Control& sender);
    void removeAll();
    void didSelectedCompareCell(CompareCell& cell) override;
    void addToOrder(CompareCell& cell) override;

    const std::shared_ptr<ui::ScrollView>& compareScrollView() const { return m_compareScrollView; }
    std::shared_ptr<CompareCell> columnAt(int index) const;
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<ui::Label>& SKULabel() const { return m_SKULabel; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return m_descriptionLabel; }
    const std::shared_ptr<ui::Button>& removeAllBtn() const { return m_removeAllBtn; }
    const std::shared_ptr<OrderAdder>& orderAdder() const { return m_orderAdder; }

private:
    void setCaptions();
    void tellDelegate();
    std::shared_ptr<kalvoria_product_Entity> productAt(int index) const;

    RecordList<kalvoria_compare_Entity> m_compareProductsArray;
    std::shared_ptr<ui::ScrollView> m_compareScrollView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<ui::Label> m_SKULabel;
    std::shared_ptr<ui::Label> m_descriptionLabel;
    std::shared_ptr<ui::Button> m_removeAllBtn;
    std::shared_ptr<OrderAdder> m_orderAdder;
    std::weak_ptr<ProductCompareDelegate> m_compareDelegate;
};
