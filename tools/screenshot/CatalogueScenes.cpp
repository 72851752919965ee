// Scenes of the catalogue tab over the sample catalogue, in English and Chinese ("-cn").
#include "Classes/Catalogue/CatalogNotifications.h"
#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/DropdownView.h"
#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/OrderAdder.h"
#include "Classes/Catalogue/ProductBigImageView.h"
#include "Classes/Catalogue/ProductDetailImageController.h"
#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/RelatedProductViewcontroller.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/QuoteOrders/QuoteOrderEndQuestion.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaApplication.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/KalvoriaNavigationController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/sample-catalogue/SampleCatalogue.h"
#include "tools/screenshot/Scenes.h"
#include "tools/screenshot/SceneSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <unistd.h>

namespace screenshot {

// Prepares the store and session that the small scenes share. The fill depends on what the store
// holds, while the language, the session and the module list are set on each call, so a scene in
// the second language can run over a store that the first has filled.
void useSampleCatalogue(int language)
{
    useSceneFolders();
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    auto store = DataAccessManager::sharedDataModel();
    // A store that already has products is left alone, so calling this again neither fills it
    // twice nor undoes what an earlier scene saved in it, such as favorites or an edited
    // description.
    if (store->getAllProducts().empty()) {
        (void)sample_catalogue::fill(*store);
        // The name x.png serves only to get a path in the product image folder: its parent is the
        // folder the thumbnails are written to. Without a path the thumbnails are skipped.
        if (auto file = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage))
            sample_catalogue::writeThumbnails(file->parent_path(), sample_catalogue::kProducts);
    }
    // Stands outside the check above, because the module list has to be set even when the store
    // was filled before.
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
}

namespace {

// What the catalogue asks of the application: the window, whose root navigation controller
// holds the shell and takes the full-screen panels.
std::shared_ptr<ProductDetailController> openProduct(int id, ui::TestDriver& driver);

// The viewer over product 3 (two images), as a tap on the detail screen's large image opens it.
std::shared_ptr<ProductDetailImageController> openViewer(ui::TestDriver& driver)
{
    auto detail = openProduct(3, driver);
    // Null is passed on to the scene, whose step tests for it before it touches the viewer.
    if (!detail)
        return nullptr;
    detail->onClickImage();
    // The viewer is asked for only after a second of driver time, so that the tap's effect has
    // been carried out by then.
    driver.advance(1);
    return detail->imageController();
}

std::shared_ptr<CatalogViewController> showCatalogue(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSampleCatalogue(language);
    auto shell = showShell(window, driver, UITabBarControllerExt::kTabCatalog);
    // Gives null when the tab's root is of another type; add() then leaves out the scene's step.
    return std::dynamic_pointer_cast<CatalogViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCatalog));
}

using Step = std::function<void(CatalogViewController&, ui::TestDriver&)>;

// Finds the shell from the window alone, for steps that are handed only the driver. The shell is
// the first controller of the root navigation stack, so it is found even while a full-screen panel
// lies on top of it.
std::shared_ptr<UITabBarControllerExt> shellOf(ui::TestDriver& driver)
{
    auto root = std::dynamic_pointer_cast<ui::NavigationController>(driver.window().rootViewController());
    return root ? std::dynamic_pointer_cast<UITabBarControllerExt>(root->viewControllers().front()) : nullptr;
}

// Switches the shell that is already showing to the inventory tab instead of building a new one;
// add() has shown the catalogue before any step runs. Gives null without a shell or when the tab's
// root is of another type.
std::shared_ptr<InventoryViewController> showInventory(ui::TestDriver& driver)
{
    auto shell = shellOf(driver);
    if (!shell)
        return nullptr;
    shell->selectTab(UITabBarControllerExt::kTabInventory);
    driver.advance(1.5);
    return std::dynamic_pointer_cast<InventoryViewController>(shell->rootOfTab(UITabBarControllerExt::kTabInventory));
}

// Opens a product of the catalogue as another panel would, with every product as browse list.
std::shared_ptr<ProductDetailController> openProduct(int id, ui::TestDriver& driver)
{
    // The list is read once and used twice, to find the product and as the browse list sent with
    // the request, because the request names the product by its position in that very list. A
    // product standing third is sent as 2, whatever its id.
    auto products = DataAccessManager::sharedDataModel()->getAllProducts();
    auto found = std::find_if(products.begin(), products.end(), [id](const auto& p) { return p->product_id == id; });
    if (found == products.end())
        return nullptr;
    // The request goes through the notification center, so nothing comes back from it. The screen
    // it opens is picked up below, after a second of driver time, as the top of the catalogue's
    // detail stack; if something else is on top, the cast gives null.
    core::NotificationCenter::defaultCenter().post("setCatalogLayOut", catalog::LayOutRequest{int(found - products.begin()), products});
    driver.advance(1);
    auto shell = shellOf(driver);
    auto catalog = shell ? std::dynamic_pointer_cast<CatalogViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCatalog)) : nullptr;
    return catalog ? std::dynamic_pointer_cast<ProductDetailController>(catalog->detailController()->topViewController()) : nullptr;
}

// Opens the attribute panel of product 3 at the tile and confirms it without choices.
void openPanel(const std::shared_ptr<OrderAdder>& adder, const std::shared_ptr<DetailCell>& tile, ui::TestDriver& driver)
{
    auto product = DataAccessManager::sharedDataModel()->getProductByProductId(3);
    if (!adder || !tile || !product)
        return;
    // The callback gives the rectangle together with the view it is measured in, here the tile's
    // own bounds. It holds the tile by shared pointer, so the tile stays alive for as long as the
    // callback is kept.
    adder->addProductToOrder(product, [tile] { return std::pair{tile->bounds(), std::static_pointer_cast<ui::View>(tile)}; });
    driver.advance(0.5);
    // Read after the half second above, when the panel has had time to open. The timer below holds
    // the panel weakly, so a pending confirmation does not keep a closed panel alive.
    auto popover = adder->addToOrderPopController();
    // Confirmed a moment before the picture, so that the frame stands in it.
    if (auto panel = popover ? std::dynamic_pointer_cast<AddToOrderController>(popover->contentViewController()) : nullptr)
        core::RunLoop::main().after(1.4, std::weak_ptr<AddToOrderController>(panel), &AddToOrderController::addToOrderOKButtonClicked);
}

// Registers one scene for each language: "catalog" becomes "catalog" for language 1 and
// "catalog-cn" for language 2. An empty step pictures the tab as it opens.
void add(const std::string& name, Step step)
{
    for (int language : {1, 2}) {
        // Language and step are captured by value, since the scene runs long after add() has
        // returned and its parameters are gone.
        registerScene(language == 1 ? name : name + "-cn", [language, step](ui::Window& window, ui::TestDriver& driver) {
            auto catalog = showCatalogue(window, driver, language);
            // Calling an empty std::function throws, so the step is tested as well as the
            // controller.
            if (catalog && step)
                step(*catalog, driver);
            // Runs after each step, so a step that ends with a change need not advance the time
            // itself. One that does advance a second gets two in all before the picture.
            driver.advance(1);
        });
    }
}

// The lambda runs once while the program initialises its statics, and the constant exists to make
// that happen. registerScene() must therefore work before main() and must not rely on a static of
// another file being initialised first.
const bool registered = [] {
    add("catalog", {});
    add("catalog-sublevel", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        // Calls the table's delegate method directly instead of tapping. The index path is
        // section, then row, both from zero, so this is the third row of the first section.
        catalog.pane()->didSelectRowAtIndexPath(*catalog.pane()->myTable(), {0, 2});
        driver.advance(1);
    });
    add("catalog-tags", [](CatalogViewController& catalog, ui::TestDriver&) {
        catalog.pane()->btnCatalogSwitch()->setCurrentIndex(1);
    });
    add("catalog-nopane", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        catalog.setMasterViewHidded(true);
        driver.advance(1);
    });
    add("catalog-sort", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        catalog.dropDownView()->dropdown();
        driver.advance(1);
    });
    // Hands the text straight to the controller, without the search field or a keyboard; the scene
    // "catalog-search-closed" goes through both.
    add("catalog-search", [](CatalogViewController& catalog, ui::TestDriver&) { catalog.search("Desk"); });
    add("catalog-noresult", [](CatalogViewController& catalog, ui::TestDriver&) { catalog.search("zzz"); });
    // Results typed for and closed by a tap beside them: the field is empty over the whole grid.
    add("catalog-search-closed", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        // The tap comes first because the keys go to the field being edited. If either is not
        // taken, the step ends here and the tap that closes the results is left out.
        if (!driver.tap(catalog.searchBar()) || !driver.typeOnPhysicalKeyboard("Desk"))
            return;
        // Gives the results time to appear, so that the next tap closes them instead of landing on
        // a plain grid.
        driver.advance(1);
        driver.tap(gfx::Point{900, 600});
    });
    // Products added to a new order that no order screen has shown, and the application asked
    // to end: the question about them.
    add("catalog-end-question", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        for (int index : {0, 1}) {
            if (auto tile = catalog.grid()->tileAt(index))
                driver.tap(tile->addOrderBtn());
        }
        // The check below wants exactly one alert, so whatever adding the two products sets going
        // has to be over before the question is asked.
        driver.advance(3);
        // Static, because the picture is taken after the step has returned: a local object would
        // be destroyed while its question is still on the screen. Both languages share the one
        // object.
        static auto question = std::make_shared<QuoteOrderEndQuestion>();
        // The question is asked first and the alerts are counted after it, in that order within
        // the condition. The callback is empty, as the scene ends with the question unanswered.
        if (!question->askAboutCurrentOrder([] { }) || ui::AlertView::visibleAlerts().size() != 1)
            sceneFailed("the question before the end does not show for the lines added");
    });
    add("catalog-product", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        if (auto tile = catalog.grid()->tileAt(1))
            tile->onClickImage();
        driver.advance(1);
    });
    add("product-detail", [](CatalogViewController&, ui::TestDriver& driver) { openProduct(3, driver); });
    // The quantity being typed: with the on-screen keyboard the screen moves up by what the
    // keyboard covers; with a physical keyboard in use nothing moves and no keyboard shows.
    add("product-quantity", [](CatalogViewController&, ui::TestDriver& driver) {
        auto detail = openProduct(3, driver);
        // A product that did not open is reported with the same message as a field that takes no
        // tap. The return ends the step, so the position check below is not reached with a null
        // detail.
        if (!detail || !driver.tap(detail->countTextField()))
            return sceneFailed("the product's quantity field does not take a tap");
        driver.advance(1);
        // The vertical axis grows downwards, so a screen that has moved up has a negative origin;
        // zero or more means that it stayed where it was.
        if (!driver.window().isKeyboardVisible() || detail->view()->frame().origin.y >= 0)
            sceneFailed("the screen did not move up over the keyboard");
    });
    add("product-quantity-keys", [](CatalogViewController&, ui::TestDriver& driver) {
        auto detail = openProduct(3, driver);
        (void)driver.typeOnPhysicalKeyboard("<Escape>");
        // Escape is typed before this tap, so the physical keyboard is already in use when editing
        // begins. End puts the caret behind the number that is there: a field holding 1 would then
        // read 12.
        if (!detail || !driver.tap(detail->countTextField()) || !driver.typeOnPhysicalKeyboard("<End>2"))
            return sceneFailed("the product's quantity field does not take keys");
        driver.advance(1);
        // Compares with exactly zero, so a shift in either direction fails the scene.
        if (driver.window().isKeyboardVisible() || detail->view()->frame().origin.y != 0)
            sceneFailed("the screen moved for a keyboard that is not there");
    });
    add("product-nodescription", [](CatalogViewController&, ui::TestDriver& driver) { openProduct(4, driver); });
    // Texts as shops' catalogues send them: simple HTML, shown formatted.
    add("product-html", [](CatalogViewController&, ui::TestDriver& driver) {
        auto store = DataAccessManager::sharedDataModel();
        // The changed texts must be saved before openProduct() runs, since it reads its products
        // from the store. The edit stays in the store, so later scenes over the same store find
        // these texts in product 3.
        if (auto product = store->getProductByProductId(3)) {
            product->product_s_desc = "<p>Mesh back, <b>adjustable</b> arms &amp; lumbar support.</p>";
            product->product_l_desc = "<p>Made to <strong>last</strong>:</p><ul><li>two-year warranty</li>"
                                      "<li>assembled on delivery</li></ul><p><em>Ships within three days.</em></p>";
            (void)store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity>{product});
        }
        openProduct(3, driver);
    });
    add("product-missing-attribute", [](CatalogViewController&, ui::TestDriver& driver) {
        auto detail = openProduct(3, driver);
        if (!detail)
            return;
        // Opens the first drop-down and takes its second choice, both counted from zero. The other
        // attributes are left without a choice when addToOrder runs.
        detail->attributeView()->cellClick(*detail->attributeView()->buttonAt(0));
        detail->attributeView()->selectChoice(1);
        // Added a moment before the picture, so that the box stands in it.
        core::RunLoop::main().after(1.4, std::weak_ptr<ProductDetailController>(detail), &ProductDetailController::addToOrder);
    });
    // A drop-down of few choices open: the list ends under its last one.
    add("product-attribute-list", [](CatalogViewController&, ui::TestDriver& driver) {
        if (auto detail = openProduct(3, driver))
            detail->attributeView()->cellClick(*detail->attributeView()->buttonAt(0));
    });
    add("product-compare", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        auto store = DataAccessManager::sharedDataModel();
        // The records are written straight to the store before the button's handler is called, so
        // that the screen it opens finds all six.
        for (int id : {1, 2, 3, 4, 5, 6}) {
            auto product = store->getProductByProductId(id);
            (void)store->saveToDatabaseCompare(id, product->product_sku, product->product_name);
        }
        catalog.btnCompareClicked();
        driver.advance(1);
    });
    add("product-favorites", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        auto store = DataAccessManager::sharedDataModel();
        for (int id = 1; id <= 7; ++id) {
            auto product = store->getProductByProductId(id);
            (void)store->saveToDatabaseFavorite(id, product->product_sku, product->product_name);
        }
        catalog.btnFavoritesClicked();
        driver.advance(1);
    });
    add("inventory", [](CatalogViewController&, ui::TestDriver& driver) { showInventory(driver); });
    add("inventory-product", [](CatalogViewController&, ui::TestDriver& driver) {
        auto inventory = showInventory(driver);
        if (!inventory)
            return;
        // The second column's first subview is passed on as a control by an unchecked cast, so it
        // has to remain a control if the cell's layout changes. The test for subviews comes first
        // because front() must not be called on an empty list.
        if (auto cell = inventory->tblView()->cellViewAt({0, 2}, 1); cell && !cell->subviews().empty())
            inventory->tapImage(static_cast<ui::Control&>(*cell->subviews().front()));
        driver.advance(1);
    });
    add("viewer", [](CatalogViewController&, ui::TestDriver& driver) { openViewer(driver); });
    add("viewer-hidden", [](CatalogViewController&, ui::TestDriver& driver) {
        if (auto viewer = openViewer(driver))
            viewer->toggleChromeDisplay();
    });
    add("viewer-zoomed", [](CatalogViewController&, ui::TestDriver& driver) {
        // The viewer is tested before its page, so a product that did not open skips the zoom.
        if (auto viewer = openViewer(driver); viewer && viewer->pageAt(0))
            viewer->pageAt(0)->zoomToLocation({400, 300});
    });
    add("viewer-info", [](CatalogViewController&, ui::TestDriver& driver) {
        if (auto viewer = openViewer(driver))
            viewer->btnProductInfoClick();
    });
    add("product-related", [](CatalogViewController&, ui::TestDriver& driver) {
        if (auto detail = openProduct(3, driver))
            detail->RelatedBtnClicked();
        driver.advance(1);
    });
    // The attribute panel of product 3 (the one whose attributes offer choices) from the grid
    // (400 x 250) and from the related products (509 x 582), confirmed without choices so that
    // the frame flashes round the first attribute.
    add("add-to-order", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        // The tile is only the place the panel points at: openPanel() adds product 3 whatever
        // product the second tile shows.
        openPanel(catalog.grid()->orderAdder(), catalog.grid()->tileAt(1), driver);
    });
    // A quantity typed on the physical keyboard, the field still being edited.
    add("add-to-order-typed", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        auto adder = catalog.grid()->orderAdder();
        auto tile = catalog.grid()->tileAt(1);
        auto product = DataAccessManager::sharedDataModel()->getProductByProductId(3);
        if (!adder || !tile || !product)
            return;
        // Opens the panel as openPanel() does, but without its timed confirmation, because here
        // the picture has to show the quantity still being edited.
        adder->addProductToOrder(product, [tile] { return std::pair{tile->bounds(), std::static_pointer_cast<ui::View>(tile)}; });
        driver.advance(0.5);
        auto popover = adder->addToOrderPopController();
        if (auto panel = popover ? std::dynamic_pointer_cast<AddToOrderController>(popover->contentViewController()) : nullptr) {
            // Ctrl+A selects the number that is there, so the typed digits replace it: a field
            // holding 1 ends as 24, not 124.
            if (driver.tap(panel->countTextField()))
                (void)driver.typeOnPhysicalKeyboard("<Ctrl+A>24");
        }
    });
    add("add-to-order-large", [](CatalogViewController&, ui::TestDriver& driver) {
        auto detail = openProduct(3, driver);
        if (!detail)
            return;
        detail->RelatedBtnClicked();
        driver.advance(1);
        // The related products lie on the window's root navigation controller, above the shell, so
        // they are the top controller there, while shellOf() takes the first.
        auto root = std::dynamic_pointer_cast<ui::NavigationController>(driver.window().rootViewController());
        if (auto related = root ? std::dynamic_pointer_cast<RelatedProductViewcontroller>(root->topViewController()) : nullptr)
            openPanel(related->orderAdder(), related->tileAt(0), driver);
    });
    return true;
}();

}

}
