#include "Classes/Catalogue/UISearchController.h"

#include "Classes/Catalogue/SearchProductCell.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Services/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <algorithm>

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

void UISearchController::setSearchProductIDs(std::vector<int> ids)
{
    m_searchProductIDs = std::move(ids);
    m_loaded.clear();
}

std::shared_ptr<kalvoria_product_Entity> UISearchController::productAtRow(int row)
{
    if (row < 0 || size_t(row) >= m_searchProductIDs.size())
        return nullptr;
    if (auto found = m_loaded.find(row); found != m_loaded.end())
        return found->second;
    size_t end = std::min(m_searchProductIDs.size(), size_t(row) + kScreenful);
    std::vector<int> ids(m_searchProductIDs.begin() + row, m_searchProductIDs.begin() + long(end));
    auto products = DataAccessManager::sharedDataModel()->getProductsByProductIds(ids);
    size_t next = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        bool read = next < products.size() && products[next]->product_id == ids[i];
        m_loaded[row + int(i)] = read ? products[next++] : nullptr;
    }
    return m_loaded[row];
}

int UISearchController::numberOfRowsInSection(ui::TableView&, int)
{
    return m_searchProductIDs.empty() ? 1 : int(m_searchProductIDs.size());
}

std::shared_ptr<ui::TableViewCell> UISearchController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    auto product = productAtRow(path.row);
    if (!product) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "");
        cell->textLabel()->setText(Language::stringWithName("NORESULT"));
        cell->detailTextLabel()->setText("");
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SearchProductCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = std::make_shared<SearchProductCell>(ui::TableViewCellStyle::Default, "Cell");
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
    if (auto product = productAtRow(path.row)) {
        if (auto delegate = m_delegate.lock())
            delegate->didselectSearchResult(product, path.row);
    }
    table.deselectRowAtIndexPath(path, true);
}
