/*
 * Drives the inventory screen inside a real window and tab shell, and checks its columns,
 * thumbnails, navigation, reloading and language changes. The fixture builds on the catalogue
 * fixture, puts the inventory in the third tab and selects it, so a test starts with the rows
 * already read. Tests look at what is shown through the cell helpers, or call the controller's
 * handlers directly. Thumbnails arrive from queued worker reads, so a test that checks a finished
 * picture calls drainWorkers first.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/InventoryViewController.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

using namespace catalogue_testing;

namespace {

class Inventory : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        m_window = std::make_shared<ui::Window>();
        m_application->m_window = m_window;
        m_driver = std::make_unique<ui::TestDriver>(m_window);
        m_shell = std::make_shared<FakeShell>();
        m_catalog = std::make_shared<CatalogViewController>();
        m_inventory = std::make_shared<InventoryViewController>();
        m_navigation = std::make_shared<ui::NavigationController>(m_inventory);
        // The order sets the tab indices used below: 0 is a blank screen, 1 the catalogue, 2 the
        // inventory. Moving an entry means changing SetUp and reappear too.
        m_shell->setViewControllers({std::make_shared<ui::ViewController>(), std::make_shared<ui::NavigationController>(m_catalog),
                                     m_navigation});
        m_root = std::make_shared<ui::NavigationController>(m_shell);
        m_root->setNavigationBarHidden(true);
        m_root->setWantsFullScreenLayout(true);
        m_window->setRootViewController(m_root);
        m_window->makeKeyAndVisible();
        m_shell->setSelectedIndex(2);
        advance(1);
    }
    void TearDown() override
    {
        // This class's own references go before the base fixture tears down what it set up.
        m_inventory.reset();
        m_navigation.reset();
        CatalogueFixture::TearDown();
    }
    std::shared_ptr<ui::View> cell(int row, int column) { return m_inventory->tblView()->cellViewAt({0, row}, column); }
    // Looks only at the cell's first subview, as a label and then as a button. A missing cell, an
    // empty one or another kind of view gives "?", so a comparison fails with a readable value
    // instead of a null access.
    std::string textAt(int row, int column)
    {
        auto view = cell(row, column);
        if (!view || view->subviews().empty())
            return "?";
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view->subviews().front()))
            return label->text();
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view->subviews().front()))
            return button->titleForState(ui::StateNormal);
        return "?";
    }
    // The row must have a cell in column 1 with at least one subview; neither is checked here.
    std::shared_ptr<ui::Button> imageButton(int row) { return std::dynamic_pointer_cast<ui::Button>(cell(row, 1)->subviews().front()); }
    // Null means either that the button has no image view or that its image view has no picture
    // yet, so a test for null accepts both.
    std::shared_ptr<gfx::Image> thumbnailOf(int row)
    {
        auto button = imageButton(row);
        for (const auto& view : button->subviews()) {
            if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view))
                return image->image();
        }
        return nullptr;
    }
    // Goes to the blank tab and back, letting time pass after each switch so that the inventory
    // really leaves the screen and appears again.
    void reappear()
    {
        m_shell->setSelectedIndex(0);
        advance(0.5);
        m_shell->setSelectedIndex(2);
        advance(0.5);
    }
    std::shared_ptr<InventoryViewController> m_inventory;
    std::shared_ptr<ui::NavigationController> m_navigation;
};

}

TEST_F(Inventory, ColumnsHeadersAndRows)
{
    std::vector<double> widths;
    for (const auto& header : m_inventory->multiColumnTableHeaderInfos())
        widths.push_back(header.cellWidth);
    EXPECT_EQ(widths, (std::vector<double>{105, 200, 200, 390, 100}));
    std::vector<std::string> titles;
    std::vector<gfx::Rect> frames;
    for (const auto& label : m_inventory->labelArray()) {
        titles.push_back(label->text());
        frames.push_back(label->frame());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{Language::stringWithName("SKU"), Language::stringWithName("IMAGE"),
                                                Language::stringWithName("PRODUCTNAME"), Language::stringWithName("DESCRIPTION"),
                                                Language::stringWithName("QUANTITY")}));
    // The first column is 105 wide, and 46 + 59 = 105, so the label ends at the column's right
    // edge.
    EXPECT_EQ(frames[0], (gfx::Rect{46, 5, 59, 35}));
    // The third column starts at 105 + 200 = 305. The label is inset by 50 and ends at 355 + 150 =
    // 505, again the column's right edge.
    EXPECT_EQ(frames[2], (gfx::Rect{305 + 50, 5, 150, 35}));
    EXPECT_EQ(m_inventory->titleLabel()->text(), Language::stringWithName("INVENTORY_"));
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    EXPECT_EQ(m_inventory->tblView()->frame().origin.y, 85);
    EXPECT_EQ(size_t(m_inventory->rowCount()), size_t(sample_catalogue::kProducts));

    // The stock as a count: 0 or below shows 0, thousands are grouped.
    struct Stock {
        int stock;
        const char* text;
    };
    // Index 4 is the quantity column. Its text function is called on products made here, so no
    // stock value has to be stored first.
    const auto& quantity = m_inventory->multiColumnTableRegularCellInfos()[4];
    for (const auto& s : std::vector<Stock>{{0, "0"}, {-3, "0"}, {7, "7"}, {12345, "12,345"}}) {
        kalvoria_product_Entity product;
        product.product_stock = s.stock;
        EXPECT_EQ(quantity.message(product), s.text) << s.stock;
    }
    const auto& first = *m_inventory->productAt(0);
    EXPECT_EQ(textAt(0, 0), first.product_sku.value_or(""));
    EXPECT_EQ(textAt(0, 2), first.product_name.value_or(""));
    auto grid = m_inventory->tblView();
    auto row = [&](int r) { return grid->rectForRow({0, r}); };
    EXPECT_EQ(row(1).size.height, 120);
}

TEST_F(Inventory, ThumbnailsComeFromTheQueueWithTheDefaultForMissingFiles)
{
    // Product 1 has no thumbnail file any more.
    auto folder = PublicFunction::filePathWithName("x", PublicFunction::ProductImage)->parent_path();
    int firstId = m_inventory->multiColumnTableData()[0];
    std::filesystem::remove(folder / ("p" + std::to_string(firstId) + "-thumb.png"));
    // Removing the file does not change a cell that is already filled. Reloading and laying out at
    // once fills the row again and queues a new read.
    m_inventory->tblView()->reloadData();
    m_inventory->tblView()->layoutIfNeeded();
    // Until the read lands there is no picture at all; the default appears only once the file is
    // known to be missing.
    EXPECT_FALSE(thumbnailOf(0));
    drainWorkers();
    // Compares pointers, so it relies on the same bundle name giving the same image object each
    // time.
    EXPECT_EQ(thumbnailOf(0), BundleImage::named("fileDefault.png"));
    // Checked first because a null picture would also differ from the default and pass the next
    // line.
    ASSERT_TRUE(thumbnailOf(1));
    EXPECT_NE(thumbnailOf(1), BundleImage::named("fileDefault.png"));
}

TEST_F(Inventory, AReusedCellNeverShowsAnotherProductsThumbnail)
{
    // Lets the reads queued by SetUp land, so that only the fills below are in play.
    drainWorkers();
    // The second row's product gets a thumbnail of a size of its own, to tell the two apart.
    auto newer = m_inventory->productAt(1);
    auto small = gfx::Image::create({80, 40});
    ASSERT_TRUE(small->writePNG(*PublicFunction::filePathWithName("p" + std::to_string(newer->product_id) + "-thumb.png",
                                                                 PublicFunction::ProductImage)));
    auto button = imageButton(0);
    // The button is filled for row 0 and then, reused, for row 1: the read for row 0 is queued
    // first and finishes first, then the one for row 1; only the latter may show.
    m_inventory->fillCell(*cell(0, 1), {0, 0}, 1);
    // Same cell view, different index path: this is how a table's reuse looks to fillCell. The
    // button's tag then holds the row filled last, here 1.
    m_inventory->fillCell(*cell(0, 1), {0, 1}, 1);
    EXPECT_EQ(button->tag(), 1);
    drainWorkers();
    auto shown = thumbnailOf(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->size(), (gfx::Size{80, 40}));

    // The other order: the newer read finishes first, the older one after it changes nothing.
    m_inventory->fillCell(*cell(0, 1), {0, 1}, 1);
    m_inventory->fillCell(*cell(0, 1), {0, 0}, 1);
    // The rows filled are 1, 0, 1, so the picture that stays must be row 1's, 80 by 40.
    m_inventory->fillCell(*cell(0, 1), {0, 1}, 1);
    drainWorkers();
    EXPECT_EQ(thumbnailOf(0)->size(), (gfx::Size{80, 40}));
}

TEST_F(Inventory, AnImageOpensItsProductAloneAndBackPopsOnlyTheDetail)
{
    drainWorkers();
    auto button = imageButton(2);
    m_inventory->tapImage(*button);
    advance(1);
    auto detail = std::dynamic_pointer_cast<ProductDetailController>(m_navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->productID(), m_inventory->multiColumnTableData()[2]);
    EXPECT_FALSE(m_navigation->isNavigationBarHidden());
    // The product was opened alone, so there is no neighbour to move to: both arrows are hidden,
    // and the loop below checks that no swipe recognizer is attached to the view.
    EXPECT_TRUE(detail->_tapToLeftProduct()->isHidden());
    EXPECT_TRUE(detail->_tapToRightProduct()->isHidden());
    EXPECT_TRUE(detail->view()->gestureRecognizers().empty() || detail->swipeGestureRecognizers().size() == 2);
    for (const auto& swipe : detail->swipeGestureRecognizers()) {
        const auto& attached = detail->view()->gestureRecognizers();
        EXPECT_EQ(std::find(attached.begin(), attached.end(), swipe), attached.end());
    }
    auto item = detail->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(item);
    auto back = std::dynamic_pointer_cast<ui::Button>(item->customView());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->titleForState(ui::StateNormal), Language::stringWithName("BACK"));
    m_inventory->skuTap(*back);
    EXPECT_EQ(m_navigation->topViewController(), detail) << "the SKU does nothing";
    // Sent as a touch, so this also proves that the button is wired to its action, which a direct
    // call to the handler would not.
    back->sendActionsForControlEvents(ui::TouchUpInside);
    advance(1);
    EXPECT_EQ(m_navigation->topViewController(), m_inventory);
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    // Only the inventory is left on the stack now, so the handler must leave it there.
    m_inventory->back(*back);
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u) << "BACK pops only a detail screen";
}

TEST_F(Inventory, RowsAreReadAgainOnlyWhenTheTabComesOnScreen)
{
    int gone = m_inventory->multiColumnTableData()[0];
    // Written straight to the database file, behind the controller's back, so its list still holds
    // the product until the tab appears again.
    store_testing::runSql(DataAccessManager::dataFilePath(),
                          "update kalvoria_product set product_publish = -1 where product_id = " + std::to_string(gone));
    EXPECT_EQ(m_inventory->multiColumnTableData()[0], gone);
    reappear();
    EXPECT_EQ(size_t(m_inventory->rowCount()), size_t(sample_catalogue::kProducts - 1));
    EXPECT_NE(m_inventory->multiColumnTableData()[0], gone);
}

TEST_F(Inventory, ALanguageChangeReTextsWithoutRebuildingTheGrid)
{
    // The grid and one cell are kept to compare by identity afterwards: new texts must not come
    // from new views.
    auto grid = m_inventory->tblView();
    auto firstCell = cell(0, 2);
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(m_inventory->titleLabel()->text(), Language::stringWithName("INVENTORY_"));
    EXPECT_EQ(m_inventory->labelArray()[4]->text(), Language::stringWithName("QUANTITY"));
    EXPECT_EQ(m_inventory->tblView(), grid);
    EXPECT_EQ(cell(0, 2), firstCell);
    // The manager is a shared instance, so a language left at 2 could carry over into later tests.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(Inventory, MissingColumnRecordsGiveNoCell)
{
    // Headers and cells are built from these records; without them both builders must return null.
    m_inventory->releaseColumnRecords();
    EXPECT_FALSE(m_inventory->headerCell(0));
    EXPECT_FALSE(m_inventory->contentCell({0, 0}, 0));
}

TEST_F(Inventory, RowsAlternateWhiteAndLightGrey)
{
    std::vector<std::optional<gfx::Color>> colours;
    // Two rows would show that the colours differ; the third shows that the pattern repeats.
    for (int row = 0; row < 3; ++row) {
        auto view = cell(row, 0);
        ASSERT_TRUE(view && view->superview());
        // The colour is read from the view that holds the cell, not from the cell itself. A view
        // without a colour gives an empty optional, which fails the comparison.
        colours.push_back(view->superview()->backgroundColor());
    }
    EXPECT_EQ(colours, (std::vector<std::optional<gfx::Color>>{gfx::Color::white(), gfx::Color::rgb255(249, 249, 249), gfx::Color::white()}));
}
