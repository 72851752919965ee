#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/ProductBigImageView.h"
#include "Classes/Catalogue/ProductDescView.h"
#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ProductDetailImageController.h"
#include "Classes/Catalogue/ProductInfoView.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/ScrollView.h"

using namespace catalogue_testing;

namespace {

// The detail screen's side: records the changes asked for and hands over a new product.
struct Opener : DetailImageDelegate {
    void dismissPopController(bool) override { ++closes; }
    // Direction 1 comes from the left arrow or a drag before the first page, 2 from the right
    // arrow or a drag past the last. The new images, start page and title are set before this
    // returns, so the viewer can show the next product straight after the call.
    void changeProduct(int direction) override
    {
        changes.push_back(direction);
        if (auto viewer = this->viewer.lock()) {
            viewer->setImagesArray({"p3.png", "p3-b.png"});
            viewer->setTag(0);
            viewer->setProductTitle("Next");
        }
    }
    // Weak, so the opener does not own the viewer it serves. If the viewer is gone, the change is
    // still recorded but nothing is handed over.
    std::weak_ptr<ProductDetailImageController> viewer;
    std::vector<int> changes;
    int closes = 0;
};

class ImageViewer : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        setUpCatalogue();
        // Only the folder of this path is used; the name x.png is just there to ask for it.
        auto folder = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage)->parent_path();
        // Against a page of 1024 x 748 these are wider than it, taller than it, and smaller in
        // both directions, which covers the ways an image can be fitted.
        writeImage(folder / "wide.png", {1600, 600});
        writeImage(folder / "tall.png", {900, 1000});
        writeImage(folder / "small.png", {300, 200});
    }
    static void writeImage(const std::filesystem::path& path, gfx::Size size)
    {
        auto image = gfx::Image::create(size);
        {
            // The inner block ends the context's life before the image is written out.
            gfx::Context context(image->surface());
            context.setFillColor(gfx::Color(0.2, 0.4, 0.6));
            context.fillRect({0, 0, size.width, size.height});
        }
        // A fatal check leaves only this helper; SetUp goes on with the next image.
        ASSERT_TRUE(image->writePNG(path));
    }
    // Sets everything on the viewer before it is presented, since its pages and labels are built
    // from these values. The start index travels as the viewer's tag.
    std::shared_ptr<ProductDetailImageController> present(std::vector<std::string> images, int start = 0)
    {
        auto viewer = std::make_shared<ProductDetailImageController>();
        viewer->setImagesArray(std::move(images));
        viewer->setTag(start);
        viewer->setProductTitle("Title");
        auto product = DataAccessManager::sharedDataModel()->getProductByProductId(3);
        viewer->setProductEntity(product);
        viewer->setProductPrice("¥360.50");
        viewer->setProductDiscountPrice("¥288.40");
        // The opener must know the viewer before any change of product, or it would record the
        // change without supplying a new one.
        m_opener->viewer = viewer;
        viewer->setDetailDelegate(m_opener);
        viewer->setDelegate(std::static_pointer_cast<PopControllerDelegate>(m_opener));
        auto tab = m_shell->viewControllers()[1];
        // Some tests present several viewers in turn. The earlier one has to be dismissed, with
        // time for that to finish, before the same tab presents another.
        if (tab->presentedViewController()) {
            tab->dismissViewController(false);
            advance(1);
        }
        tab->presentViewController(viewer, false);
        advance(1);
        // Not a fatal check, because those cannot be used in a function that returns a value.
        EXPECT_TRUE(viewer->isViewLoaded());
        return viewer;
    }
    void scrollTo(ProductDetailImageController& viewer, double x)
    {
        // The strip is asked for on each call, because a change of product replaces it with a new
        // one.
        viewer.myScrollView()->setContentOffset({x, 0});
    }
    std::shared_ptr<Opener> m_opener = std::make_shared<Opener>();
};

}

// The dots lie on the white strip under the image: both kinds must stand out from it.
TEST_F(ImageViewer, TheCurrentAndTheOtherPageDotsShowOnTheStrip)
{
    auto viewer = present({"wide.png", "tall.png", "small.png"}, 1);
    ASSERT_TRUE(m_driver->render());
    // Pixels are read in window coordinates, so the control's bounds are converted to the window
    // first.
    gfx::Rect dots = viewer->pageControl()->convertRectTo(viewer->pageControl()->bounds(), nullptr);
    // Two points in from the control's left edge, beside the dots, the background colour is taken
    // as the reference.
    gfx::Color strip = m_driver->pixel({dots.x() + 2, dots.midY()});
    auto differs = [&](gfx::Color c) {
        return std::abs(c.red - strip.red) + std::abs(c.green - strip.green) + std::abs(c.blue - strip.blue) > 0.3;
    };
    std::vector<gfx::Color> centres; // of each run of pixels that stand out from the strip
    double runStart = -1;
    // The loop goes one step beyond the last pixel, where "on" is forced to false. That closes a
    // run reaching the right edge, which would otherwise be lost.
    for (double x = dots.x(); x <= dots.maxX(); x += 1) {
        bool on = x < dots.maxX() && differs(m_driver->pixel({x, dots.midY()}));
        if (on && runStart < 0)
            runStart = x;
        if (!on && runStart >= 0) {
            // Takes the middle pixel of the run, away from softened edges: a run from 10 to 16
            // ends at x = 17 and gives floor((10 + 17 - 1) / 2) = 13.
            centres.push_back(m_driver->pixel({std::floor((runStart + x - 1) / 2), dots.midY()}));
            runStart = -1;
        }
    }
    // Fatal, because the checks below index three entries. The viewer starts at page 1, so the
    // middle dot is the current one.
    ASSERT_EQ(centres.size(), 3u) << "every dot stands out from the strip";
    EXPECT_LT(centres[1].red, centres[0].red - 0.2) << "the current page's dot is the darker";
    EXPECT_NEAR(centres[0].red, centres[2].red, 0.02);
}

TEST_F(ImageViewer, PagesLieSideBySideAndOnlyThreeHoldImages)
{
    auto viewer = present({"wide.png", "tall.png", "small.png", "p1.png", "p2.png", "p3.png"}, 3);
    EXPECT_EQ(viewer->myScrollView()->contentSize(), (gfx::Size{6 * 1024, 374}));
    EXPECT_EQ(viewer->myScrollView()->contentOffset().x, 3 * 1024);
    EXPECT_EQ(viewer->pageControl()->numberOfPages(), 6);
    EXPECT_EQ(viewer->pageControl()->currentPage(), 3);
    EXPECT_EQ(viewer->frameForPageAtIndex(2), (gfx::Rect{2048, 0, 1024, 748}));
    std::vector<bool> loaded;
    for (int i = 0; i < 6; ++i)
        loaded.push_back(bool(viewer->pageAt(i)));
    // Starting at page 3, the page and its two neighbours are loaded; the others stay empty until
    // scrolling brings them near.
    EXPECT_EQ(loaded, (std::vector<bool>{false, false, true, true, true, false}));
    // The last page's offset plus the ten points a drag may overshoot before it asks for the next
    // product.
    EXPECT_EQ(viewer->rightTransition(), 5 * 1024 + 10);

    auto page3 = viewer->pageAt(3);
    page3->setZoomScale(2);
    // Moving to page 4 shifts the loaded window to 3, 4 and 5. Page 2 is dropped, while page 3
    // stays as a neighbour but loses its zoom.
    scrollTo(*viewer, 4 * 1024);
    EXPECT_EQ(viewer->currentIndex(), 4);
    EXPECT_TRUE(viewer->pageAt(5));
    EXPECT_FALSE(viewer->pageAt(2));
    EXPECT_FALSE(page3->isZoomed()) << "a kept page returns to its whole image";
}

TEST_F(ImageViewer, APageWithoutAFileShowsTheDefaultImage)
{
    auto none = present({});
    // An empty list still gives one page, so there is somewhere to show the default image.
    EXPECT_EQ(none->imageCount(), 1);
    ASSERT_TRUE(none->pageAt(0));
    auto placeholder = BundleImage::named("fileDefault.png");
    EXPECT_EQ(none->pageAt(0)->imageView_()->image(), placeholder);
    EXPECT_EQ(none->getBigImage(0), placeholder);
    // Starting in the middle loads all three pages, which the page checks below depend on.
    auto viewer = present({"missing.png", "../p1.png", "small.png"}, 1);
    EXPECT_EQ(viewer->getBigImage(0), placeholder);
    EXPECT_EQ(viewer->getBigImage(1), placeholder) << "an unsafe name names no file";
    EXPECT_NE(viewer->getBigImage(2), placeholder);
    ASSERT_TRUE(viewer->pageAt(2) && viewer->pageAt(1));
    EXPECT_EQ(viewer->pageAt(2)->imageView_()->contentMode(), ui::ContentMode::Center) << "smaller than the page";
}

TEST_F(ImageViewer, DraggingPastAnEndChangesTheProductOnlyBeyondTenPointsAndWithItsArrow)
{
    struct Case {
        std::vector<std::string> images;
        double offset;
        bool leftShown;
        bool rightShown;
        std::vector<int> changes;
    };
    // The limit is strict: -10 does nothing and -10.5 asks for direction 1. With two pages the
    // last one rests at 1024, so the other limit is 1034. A hidden arrow blocks its side however
    // far the drag goes, and a single image serves as both first and last page.
    for (const auto& c : std::vector<Case>{
             {{"p1.png", "p2.png"}, -10, true, true, {}},
             {{"p1.png", "p2.png"}, -10.5, true, true, {1}},
             {{"p1.png", "p2.png"}, -11, false, true, {}},
             {{"p1.png", "p2.png"}, 1024 + 10, true, true, {}},
             {{"p1.png", "p2.png"}, 1024 + 10.5, true, true, {2}},
             {{"p1.png", "p2.png"}, 1024 + 11, true, false, {}},
             {{"p1.png"}, 10.5, true, true, {2}},
             {{"p1.png"}, -10.5, true, true, {1}},
         }) {
        // One opener serves all cases, so its record is emptied before each.
        m_opener->changes.clear();
        // Starts on the page next to the end being tested, the last for positive offsets, so one
        // jump of the offset passes that end.
        auto viewer = present(c.images, c.offset > 0 ? int(c.images.size()) - 1 : 0);
        viewer->btnLeft()->setHidden(!c.leftShown);
        viewer->btnRight()->setHidden(!c.rightShown);
        scrollTo(*viewer, c.offset);
        EXPECT_EQ(m_opener->changes, c.changes) << c.offset << " of " << c.images.size();
        // Lets a slide that was started run out before the next viewer is presented.
        advance(1);
    }
}

TEST_F(ImageViewer, AChangeOfProductSlidesTheStripsOnTheClockAndBlocksASecond)
{
    auto viewer = present({"p1.png", "p1-b.png"});
    // Held so that the outgoing strip can still be examined after the viewer has moved on to a new
    // one.
    auto old = viewer->myScrollView();
    viewer->btnClick(*viewer->btnRight());
    EXPECT_EQ(m_opener->changes, std::vector<int>{2});
    EXPECT_TRUE(viewer->pageCurling());
    EXPECT_FALSE(old->isScrollEnabled());
    auto strip = viewer->myScrollView();
    EXPECT_NE(strip, old);
    EXPECT_EQ(viewer->lblTittle()->text(), "Next");
    EXPECT_EQ(strip->frame().origin.x, 0) << "the model is where it slides to";
    // Partway through, the strip on screen is still between the right edge and its place, although
    // its frame already reads 0.
    advance(0.25);
    EXPECT_GT(strip->presentationFrame().origin.x, 0);
    EXPECT_LT(strip->presentationFrame().origin.x, 1024);
    viewer->btnClick(*viewer->btnRight());
    // Both ways of asking are tried during the slide: the arrow, then a drag 50 points past the
    // last of the new product's two pages.
    scrollTo(*viewer, 1024 + 50);
    EXPECT_EQ(m_opener->changes, std::vector<int>{2}) << "one change at a time";
    // 0.55 seconds have passed in all, by which time the slide is over, the old strip removed and
    // the block lifted.
    advance(0.3);
    EXPECT_FALSE(viewer->pageCurling());
    EXPECT_FALSE(old->superview());
    EXPECT_TRUE(viewer->pageAt(0));
    EXPECT_TRUE(viewer->pageAt(1)) << "the next page is loaded after the slide";
    viewer->btnClick(*viewer->btnLeft());
    EXPECT_EQ(m_opener->changes, (std::vector<int>{2, 1}));
}

TEST_F(ImageViewer, TheControlsAreReflectedAwayAndBack)
{
    auto viewer = present({"p1.png", "p1-b.png"});
    auto frames = [&] {
        return std::vector<gfx::Rect>{viewer->titlebar()->frame(), viewer->btnLeft()->frame(), viewer->btnRight()->frame(),
                                      viewer->pageControl()->frame(), viewer->btnProductInfo()->frame()};
    };
    auto shown = frames();
    viewer->toggleChromeDisplay();
    EXPECT_TRUE(viewer->isChromeHidden());
    auto hidden = frames();
    // Controls leave by mirroring over the nearest screen edge. On the left x becomes -x - width;
    // at the right and the bottom the new origin is twice the edge, 2048 or 1496, minus the old
    // one, so 698 becomes 798.
    EXPECT_EQ(hidden[0].origin.y, -44);
    EXPECT_EQ(hidden[1].origin.x, -shown[1].origin.x - shown[1].size.width);
    EXPECT_EQ(hidden[2].origin.x, 2048 - shown[2].origin.x);
    EXPECT_EQ(hidden[3].origin.y, 1496 - shown[3].origin.y);
    EXPECT_EQ(hidden[4].origin.y, 1496 - 698);
    EXPECT_EQ(viewer->btnLeft()->alpha(), 0);
    viewer->toggleChromeDisplay();
    EXPECT_EQ(frames(), shown);
    EXPECT_EQ(viewer->btnLeft()->alpha(), 1);
    // A drag hides them; only a tap brings them back.
    viewer->scrollViewWillBeginDragging(*viewer->myScrollView());
    // The second drag shows that dragging hides and does not toggle: a toggle would have brought
    // the controls back.
    viewer->scrollViewWillBeginDragging(*viewer->myScrollView());
    EXPECT_EQ(frames(), hidden);
}

TEST_F(ImageViewer, ASingleTapTogglesHalfASecondLaterUnlessASecondTapZooms)
{
    auto viewer = present({"tall.png"});
    auto page = viewer->pageAt(0);
    m_driver->tap(gfx::Point{500, 400});
    // A single tap waits half a second for a possible second one. After 0.4 seconds nothing has
    // changed; after 0.6 the controls are hidden.
    advance(0.4);
    EXPECT_FALSE(viewer->isChromeHidden());
    advance(0.2);
    EXPECT_TRUE(viewer->isChromeHidden());

    m_driver->tap(gfx::Point{300, 400}, 2);
    // Waits well beyond the half second, so a toggle left pending by the first of the two taps
    // would show up.
    advance(1);
    EXPECT_TRUE(viewer->isChromeHidden()) << "a double tap toggles nothing";
    EXPECT_TRUE(page->isZoomed());
    EXPECT_EQ(page->zoomScale(), 2);
    m_driver->tap(gfx::Point{300, 400}, 2);
    advance(1);
    EXPECT_FALSE(page->isZoomed());
}

TEST_F(ImageViewer, TheZoomRectangleKeepsToTheImageItsTapAndItsShape)
{
    auto viewer = present({"tall.png", "wide.png", "small.png"}, 1);
    // 900 x 1000 on 1024 x 748 shows 673 wide, from x 175.5.
    auto tall = viewer->pageAt(0);
    EXPECT_EQ(tall->imageView_()->contentMode(), ui::ContentMode::ScaleAspectFit) << "larger than the page";
    // At scale 2 the rectangle is half a page, 512 x 374, centred on the tap and then moved inside
    // the image. A tap at 300 would start at 44, left of the image, so it starts at 175.5; a tap
    // at 700 would start at 444 and is held back to 175.5 + 673 - 512 = 336.5.
    EXPECT_EQ(tall->zoomRectForScale(2, {300, 400}), (gfx::Rect{175.5, 400 - 187, 512, 374}));
    EXPECT_EQ(tall->zoomRectForScale(2, {700, 400}), (gfx::Rect{336.5, 400 - 187, 512, 374}));
    // 1600 x 600 shows 1024 x 384: tapped high, the rectangle keeps to the image's top edge.
    auto wide = viewer->pageAt(1);
    EXPECT_EQ(wide->zoomRectForScale(2, {100, 100}), (gfx::Rect{100 - 256, (748 - 384) / 2, 512, 374}));
    auto small = viewer->pageAt(2);
    // The image is smaller than the rectangle both ways, so the tap does not matter and the
    // rectangle is centred on the page: (1024 - 512) / 2 = 256 and (748 - 374) / 2 = 187.
    EXPECT_EQ(small->zoomRectForScale(2, {600, 600}), (gfx::Rect{256, 187, 512, 374}));
}

TEST_F(ImageViewer, TheInformationPanelShowsTheProductAndFades)
{
    auto viewer = present({"p3.png"});
    viewer->btnProductInfoClick();
    auto panel = viewer->productInfoView();
    EXPECT_EQ(panel->superview(), viewer->view());
    EXPECT_TRUE(viewer->btnProductInfo()->isSelected());
    EXPECT_EQ(panel->productNameLabel_()->text(), "Mesh Chair 1");
    EXPECT_EQ(panel->priceLabel_()->text(), "¥360.50");
    auto price = panel->priceLabel_()->frame();
    EXPECT_EQ(price.origin.x + price.size.width, 1024 - 15);
    // Worked back from the right edge: 15 of margin, the price's own width, a gap of 5 and the
    // label's 130 add up to the width plus 150.
    EXPECT_EQ(panel->discountPriceLabel_()->frame(), (gfx::Rect{1024 - price.size.width - 150, 568, 130, 20}));
    EXPECT_EQ(panel->discountPriceLabel_()->frame().maxX(), price.origin.x - 5);
    EXPECT_FALSE(panel->priceLabel_()->subviews().empty()) << "struck through";
    // The fade is caught early, at 0.1 seconds, and again at 0.6, when it has finished.
    advance(0.1);
    EXPECT_LT(panel->presentationAlpha(), 1);
    advance(0.5);
    EXPECT_EQ(panel->presentationAlpha(), 1);

    viewer->btnProductInfoClick();
    EXPECT_FALSE(viewer->btnProductInfo()->isSelected());
    advance(1);
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_EQ(panel->superview(), viewer->view()) << "kept, transparent, by the viewer's close";

    // Without a discount nothing is struck; without a short description a single blank shows.
    viewer->setProductDiscountPrice("");
    // A copy is changed, so the product record the viewer already holds keeps its short
    // description.
    auto bare = std::make_shared<kalvoria_product_Entity>(*viewer->productEntity());
    bare->product_s_desc.reset();
    viewer->setProductEntity(bare);
    // The panel that was faded out is shown again, so the pointer taken earlier still refers to
    // the one on screen.
    viewer->btnProductInfoClick();
    EXPECT_TRUE(panel->priceLabel_()->subviews().empty());
    EXPECT_EQ(panel->descriptionView_()->shortDesc(), " ");
    // Unlike a second press of the button, this removes the panel from the view, and the button
    // has to lose its selected state as well.
    panel->productInfoViewClose();
    advance(1);
    EXPECT_FALSE(panel->superview()) << "the panel's own close takes it off";
    EXPECT_FALSE(viewer->btnProductInfo()->isSelected());
}

TEST_F(ImageViewer, TheDetailScreenHandsOverItsProductAndCloseDismissesIt)
{
    auto store = DataAccessManager::sharedDataModel();
    // The detail screen steps through this list by index, so the first entry has no product to its
    // left and the second none to its right.
    RecordList<kalvoria_product_Entity> list{store->getProductByProductId(1), store->getProductByProductId(2)};
    auto detail = std::make_shared<ProductDetailController>();
    detail->setProductEntity(list[0]);
    detail->setProductID(1);
    detail->setProductArray(list);
    detail->setProductCount(2);
    detail->setLblTitle(m_catalog->lblTitle());
    m_catalog->detailController()->pushViewController(detail, false);
    advance(1);
    // The viewer takes its title from this label, so the text must be there before the image is
    // clicked.
    m_catalog->lblTitle()->setText("Oak Desk 1  ( 1 of 2 )");
    detail->onClickImage();
    advance(1);
    auto viewer = detail->imageController();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->imagesArray(), (std::vector<std::string>{"p1.png", "p1-b.png"}));
    EXPECT_EQ(viewer->productTitle(), "Oak Desk 1  ( 1 of 2 )");
    EXPECT_EQ(viewer->productPrice(), detail->priceLabel()->text());
    EXPECT_EQ(viewer->tag(), 0);
    // The arrows show where a neighbour exists: right only on the first of two products, and the
    // other way round after the change below.
    EXPECT_TRUE(viewer->btnLeft()->isHidden());
    EXPECT_FALSE(viewer->btnRight()->isHidden());
    EXPECT_EQ(viewer->presentingViewController(), m_shell->viewControllers()[1]);
    viewer->btnClick(*viewer->btnRight());
    // The detail screen moves on within the click itself, so its index, the arrows and the
    // viewer's product can be checked without waiting.
    EXPECT_EQ(detail->tag(), 1);
    EXPECT_TRUE(viewer->btnRight()->isHidden());
    EXPECT_FALSE(viewer->btnLeft()->isHidden());
    EXPECT_EQ(viewer->productEntity()->product_id, 2);
    // Lets the slide to the second product end before the viewer is closed.
    advance(1);
    viewer->close();
    advance(1);
    EXPECT_FALSE(m_shell->viewControllers()[1]->presentedViewController());
}
