/*
 * Shows the hits of a ProductSearch in a table while the search is still being read. setSearch
 * reads a first batch, then readRest adds one part per timer call and schedules itself again until
 * the search is complete. The ids stay in the search; the full records are fetched in batches by
 * productAtRow and kept in m_loaded, which serves both drawing and selection. setSearch itself
 * does not reload the table.
 */
#include "Classes/Catalogue/UISearchController.h"

#include "Classes/Catalogue/SearchProductCell.h"
#include "Classes/Common/PublicFunction.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductSearch.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

#include <algorithm>

namespace {

// The rest waits for the first frame, which the presenter draws after the pass that ran the
// keystroke.
constexpr double kRestAfter = 1.0 / 60;

}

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

const std::vector<int>& UISearchController::searchProductIDs() const
{
    // The function returns a reference, so it needs a lasting empty list to refer to while no
    // search is set.
    static const std::vector<int> kNone;
    return m_search ? m_search->productIDs() : kNone;
}

void UISearchController::setSearch(std::shared_ptr<ProductSearch> search)
{
    m_search = std::move(search);
    // The records are kept by row, not by product id, so old ones would turn up under the new
    // search's rows.
    m_loaded.clear();
    // A step left over from the previous search would otherwise act on the new one, as readRest
    // uses whatever m_search holds when it runs.
    m_readRest.cancel();
    if (!m_search)
        return;
    m_search->readAtLeast(kScreenful);
    if (!m_search->isComplete())
        m_readRest = core::RunLoop::main().after(kRestAfter, std::static_pointer_cast<UISearchController>(sharedFromThis()), &UISearchController::readRest);
}

void UISearchController::readRest()
{
    if (!m_search || m_search->isComplete())
        return;
    m_search->readPart();
    // A reload builds the rows on screen again: once at the end, or sooner for a user who has
    // scrolled near the last row the table knows or who sees none yet.
    if (auto table = isViewLoaded() ? tableView() : nullptr; table && table->numberOfSections() > 0) {
        int known = table->numberOfRowsInSection(0);
        auto shown = table->indexPathsForVisibleRows();
        // With 20 known rows, a last visible row of 12 counts as near the end (12 + 8 >= 20),
        // while row 11 does not yet.
        bool nearEnd = known == 0 || (!shown.empty() && shown.back().row + kScreenful >= known);
        // For a finished search without hits this is 1 while the table may still know 0 rows; that
        // difference brings up the "NORESULT" row.
        int rows = numberOfRowsInSection(*table, 0);
        if (rows != known && (m_search->isComplete() || nearEnd))
            table->reloadData();
    }
    // The next part is left to another timer call instead of a loop here, so other work can run
    // between parts.
    if (!m_search->isComplete())
        m_readRest = core::RunLoop::main().after(0, std::static_pointer_cast<UISearchController>(sharedFromThis()), &UISearchController::readRest);
}

std::shared_ptr<kalvoria_product_Entity> UISearchController::productAtRow(int row)
{
    const auto& all = searchProductIDs();
    if (row < 0 || size_t(row) >= all.size())
        return nullptr;
    // A stored null counts as found too, so a product that could not be read is not asked for
    // again until setSearch clears the map.
    if (auto found = m_loaded.find(row); found != m_loaded.end())
        return found->second;
    // The batch starts at the requested row and stops at the ids read so far: with 20 ids, row 16
    // fetches rows 16 to 19.
    size_t end = std::min(all.size(), size_t(row) + kScreenful);
    std::vector<int> ids(all.begin() + row, all.begin() + long(end));
    auto products = DataAccessManager::sharedDataModel()->getProductsByProductIds(ids);
    size_t next = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Pairs records with ids in one pass, which needs the records in the order of the ids,
        // with unreadable ones left out. For ids 5, 7, 9 and records 5, 9, the row of 7 gets null
        // and 9 still lands on its own row.
        bool read = next < products.size() && products[next]->product_id == ids[i];
        m_loaded[row + int(i)] = read ? products[next++] : nullptr;
    }
    return m_loaded[row];
}

int UISearchController::numberOfRowsInSection(ui::TableView&, int)
{
    // A search still reading that has found nothing yet shows nothing rather than no result.
    if (searchProductIDs().empty())
        return m_search && !m_search->isComplete() ? 0 : 1;
    return int(searchProductIDs().size());
}

std::shared_ptr<ui::TableViewCell> UISearchController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path)
{
    auto product = productAtRow(path.row);
    // There is no product when the search has no hits, and also when a listed product cannot be
    // read; both show the same text.
    if (!product) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, "");
        cell->textLabel()->setText(Language::stringWithName("NORESULT"));
        cell->detailTextLabel()->setText("");
        return cell;
    }
    // A reused cell still holds another product's data, so every field below is set each time,
    // with empty text for a missing name or SKU.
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
    // The "NORESULT" row has no product, so tapping it tells the delegate nothing, but the row is
    // still deselected below.
    if (auto product = productAtRow(path.row)) {
        if (auto delegate = m_delegate.lock())
            delegate->didselectSearchResult(product, path.row);
    }
    table.deselectRowAtIndexPath(path, true);
}
