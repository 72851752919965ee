// Scenes of the order editors over the sample catalogue, in English and Chinese: order lines in
// each of their modes, and the whole-order discount pop-over.
#include "Classes/Common/QVTextField.h"
#include "Classes/QuoteOrders/DiscountPopController.h"
#include "Classes/QuoteOrders/QuoteOrderItemsTableViewCell.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace screenshot {

namespace {

// Common start of both scenes: it loads the sample catalogue in the wanted language, puts an empty
// white screen in the window and lets it settle. The caller adds its own views to the returned
// controller's view and settles again.
std::shared_ptr<ui::ViewController> showBlank(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSampleCatalogue(language);
    auto root = std::make_shared<ui::ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    root->view()->setBackgroundColor(gfx::Color::white());
    driver.settle();
    return root;
}

// One row of the order-lines picture: the heading in both languages, and the switches and prices
// given to the cell below it.
struct LineMode {
    const char* title;
    const char* titleCn;
    bool readOnly;
    bool couldModifyPrice;
    // A negative price stands for a line without one. orderLines turns it into
    // setIsNullPrice(true), as for the last mode with -1.
    double price;
    double finalPrice;
};

// One line of each mode, under its name: editable, read-only, prices locked and without price.
void orderLines(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto root = showBlank(window, driver, language);
    auto store = DataAccessManager::sharedDataModel();
    const LineMode modes[] = {
        {"Editable", "可编辑", false, true, 1500, 1200},
        {"Read-only", "只读", true, true, 24.99, 19.99},
        {"Prices locked", "价格锁定", false, false, 25, 22.5},
        {"No price", "无价格", false, true, -1, -1},
    };
    double y = 20;
    // The row index does more than count: it also picks the product, currency, quantity and tag,
    // so reordering the modes changes those values too.
    int row = 0;
    for (const auto& mode : modes) {
        auto title = std::make_shared<ui::Label>(gfx::Rect{10, y, 400, 24});
        title->setText(language == 2 ? mode.titleCn : mode.title);
        title->setTextColor(gfx::Color::gray());
        root->view()->addSubview(title);
        auto line = std::make_shared<QuoteOrderItemEntity>();
        // Rows 0 to 3 ask for products 1 to 4. If the catalogue lacks one, the line keeps its
        // default SKU and name and the cell is still drawn.
        line->product = store->getProductByProductId(row + 1);
        if (line->product) {
            line->sku = line->product->product_sku;
            line->name = line->product->product_name;
        }
        // Only the read-only row is in CNY, so that both currencies appear in one picture.
        line->currency = row == 1 ? "CNY" : "USD";
        line->price = mode.price;
        line->finalPrice = mode.finalPrice;
        // The first row has a four-digit quantity to show how a wide number fits; the others get
        // 3, 4 and 5.
        line->quantity = row == 0 ? 1500 : row + 2;
        line->attributes = language == 2 ? "颜色:灰色,尺寸:M" : "Colour:Grey,Size:M";
        auto cell = std::make_shared<QuoteOrderItemsTableViewCell>(ui::TableViewCellStyle::Default,
                                                                   QuoteOrderItemsTableViewCell::kReuseIdentifier);
        // The cell stands directly under its 24-point heading. It is placed by hand because no
        // table view lays it out here.
        cell->setFrame({0, y + 24, 1024, QuoteOrderItemsTableViewCell::kRowHeight});
        root->view()->addSubview(cell);
        cell->setTag(6500 + row);
        // The item goes in first and the mode switches follow. The discount price is fitted last,
        // when the prices and the mode that affect it are known.
        cell->setQuoteOrderItem(line);
        cell->setReadOnly(mode.readOnly);
        cell->setCouldModifyPrice(mode.couldModifyPrice);
        cell->setIsNullPrice(mode.price < 0);
        cell->fitDiscountPrice();
        // Moves past the heading and the cell and leaves a gap of 36 before the next heading.
        y += 24 + QuoteOrderItemsTableViewCell::kRowHeight + 36;
        ++row;
    }
    driver.settle();
}

// The pop-over as the order screen shows it from its discount button, with the order's rate.
void discountPopover(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto root = showBlank(window, driver, language);
    auto anchor = std::make_shared<ui::Label>(gfx::Rect{240, 640, 120, 36});
    anchor->setText(language == 2 ? "折扣" : "Discount");
    anchor->setTextAlignment(gfx::TextAlignment::Center);
    anchor->setBackgroundColor(gfx::Color::white(0.9));
    root->view()->addSubview(anchor);
    // Static, because the pop-over must outlive this function: the picture is taken after it
    // returns. The next run replaces the pointer and so lets go of the previous pop-over.
    static std::shared_ptr<ui::PopoverController> popover;
    auto content = std::make_shared<DiscountPopController>();
    // The rate is set on the field directly, since no order stands behind this pop-over to supply
    // it.
    content->txtDiscountRat()->setText("90.00");
    content->view()->setBackgroundColor(gfx::Color::white());
    popover = std::make_shared<ui::PopoverController>(content);
    popover->setPopoverContentSize(DiscountPopController::kPopoverSize);
    // The anchor is a direct subview of the root view, so its frame is already in the coordinates
    // of the view passed here. Any arrow direction is allowed, which leaves the side to the
    // pop-over.
    popover->presentPopoverFromRect(anchor->frame(), root->view(), ui::PopoverArrowAny, false);
    driver.settle();
}

// Both scenes are registered while this constant is initialised. registerInBothLanguages later
// passes the language on to the functions, where 2 selects the Chinese texts.
const bool registered = [] {
    registerInBothLanguages("order-lines", orderLines);
    registerInBothLanguages("discount-popover", discountPopover);
    return true;
}();

}

}
