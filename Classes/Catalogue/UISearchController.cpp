#include "Classes/Catalogue/UISearchController.h"

#include "Classes/Catalogue/SearchProductCell.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Services/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

UISearchController::UISearchController(std::string nibName)
    : ui::TableViewController(ui::TableViewStyle::Plain, std::move(nibName))
{
}

void UISearchController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    m_bViewHasLoad = true;
    tableView()->setRowHeight(kRowHeight);
}

int UISearchController::numberOfRowsInSection(ui::TableView&, int)
{
    return m_searchProductArray.empty() ? 1 : int(m_searchProductArray.size());
}

std::shared_ptr<ui::TableViewCell> UISearchController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (m_searchProductArray.empty()) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "");
        cell->textLabel()->setText(Language::stringWithName("NORESULT"));
        cell->detailTextLabel()->setText("");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SearchProductCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = std::make_shared<SearchProductCell>(ui::TableViewCellStyle::Default, "Cell");
    const auto& product = m_searchProductArray[size_t(path.row)];
    auto store = DataAccessManager::sharedDataModel();
    auto image = store->getImageByKeyId(product->product_id);
    std::string thumb = image && image->image_thumb_address ? *image->image_thumb_address : "";
    PublicFunction::ImageViewSetImg(cell->productImageView(), PublicFunction::getLocalImage(thumb, PublicFunction::ProductImage));
    cell->productName()->setText(product->product_name.value_or(""));
    cell->productSKU()->setText(product->product_sku.value_or(""));
    cell->setProductId(product->product_id);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void UISearchController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    if (!m_searchProductArray.empty() && size_t(path.row) < m_searchProductArray.size()) {
        if (auto delegate = m_delegate.lock())
            delegate->didselectSearchResult(m_searchProductArray[size_t(path.row)], path.row);
    }
    table.deselectRowAtIndexPath(path, true);
}
