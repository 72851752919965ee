/*
 * Checks how images are found, reused, shrunk and placed, through the bundle, the client's skin
 * folder and the client's product and library folders. The fixture publishes a session, since the
 * client folder follows from the signed-in client, and the tests write solid-coloured PNGs into
 * that folder and ask for them by name. Size, colour or pointer equality then tells which file
 * answered and whether it was decoded again. The skin tests open a key window first, because the
 * scale they expect is that of the window.
 */
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/CurrentSession.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives an image of one colour, so that a single pixel or the size is enough to tell which of
// several files was loaded.
std::shared_ptr<gfx::Image> solid(gfx::Size size, gfx::Color colour, double scale = 1)
{
    auto image = gfx::Image::create(size, scale);
    auto context = image->beginDrawing();
    context->setFillColor(colour);
    context->fillRect({0, 0, size.width, size.height});
    return image;
}

class ImageTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The client id has a capital while the folder below is lower case: local paths are built
        // from the lowered id, so files the tests write under "acme" are the ones the code finds
        // for "Acme".
        CurrentSession::publish({.accountID = "bob", .clientID = "Acme"});
        m_client = core::Locations::documentsFolder() / "acme";
    }
    void TearDown() override { CurrentSession::clear(); }

    // Sets the scale before the window becomes key. The fixture keeps the window in a field, so it
    // stays alive while the test asks for images.
    void makeWindow(double scale)
    {
        m_window = std::make_shared<ui::Window>();
        m_window->setScale(scale);
        m_window->makeKeyAndVisible();
    }

    std::filesystem::path m_client;
    std::shared_ptr<ui::Window> m_window;
};

}

TEST_F(ImageTest, EveryNamedImageIsInTheBundleAtBothScales)
{
    for (const char* name : {"topbar-bg.png", "Button-default_H34.png", "fileDefault.png", "default_play.png",
                             "icon_addToOrder.png", "btn-home-on.png", "rightline.png"}) {
        auto plain = BundleImage::named(name, 1);
        auto doubled = BundleImage::named(name, 2);
        ASSERT_TRUE(plain) << name;
        ASSERT_TRUE(doubled) << name;
        // Both variants measure the same in layout units and differ in pixels only, so swapping
        // one for the other cannot move anything on a screen.
        EXPECT_EQ(plain->size(), doubled->size()) << name;
        EXPECT_EQ(doubled->pixelWidth(), 2 * plain->pixelWidth()) << name;
    }
    EXPECT_EQ(BundleImage::named("topbar-bg.png", 1)->size(), (gfx::Size{1024, 44}));
    // This name has no extension and is still found.
    EXPECT_EQ(BundleImage::named("PagedPDF-Share", 1)->size(), (gfx::Size{24, 24}));
    EXPECT_FALSE(BundleImage::named("no-such-image.png", 1));
    // A name with a folder part gives no image, even though its last part, topbar-bg.png, is in
    // the bundle.
    EXPECT_FALSE(BundleImage::named("../bundle/topbar-bg.png", 1));
}

TEST_F(ImageTest, SkinImagesAtDoubleScalePreferTheSkinsOwnVariants)
{
    makeWindow(2);
    ASSERT_TRUE(core::FileManager::createDirectories(m_client / "SkinImages"));
    // The same name gets a red plain file and a green @2x file, while btmbar.png below gets a
    // plain file only. The colour then shows which variant was taken.
    ASSERT_TRUE(solid({10, 10}, gfx::Color{1, 0, 0, 1})->writePNG(m_client / "SkinImages" / "topbar-bg.png"));
    ASSERT_TRUE(solid({10, 10}, gfx::Color{0, 1, 0, 1}, 2)->writePNG(m_client / "SkinImages" / "topbar-bg@2x.png"));
    ASSERT_TRUE(solid({12, 12}, gfx::Color{0, 0, 1, 1})->writePNG(m_client / "SkinImages" / "btmbar.png"));

    EXPECT_EQ(SkinManager::getUIScreenScaleFactor(), 2.0);
    auto doubled = SkinManager::skinFromImageName("topbar-bg.png");
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->pixel(0, 0).green, 1.0);
    EXPECT_EQ(doubled->scale(), 2.0);
    auto plainSkin = SkinManager::skinFromImageName("btmbar.png");
    ASSERT_TRUE(plainSkin);
    EXPECT_EQ(plainSkin->size(), (gfx::Size{12, 12}));
    // The skin has no file of this name at all, so the bundle's image answers, in its double-scale
    // variant.
    auto bundle = SkinManager::skinFromImageName("btmbar-bg.png");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->size(), (gfx::Size{1024, 66}));
    EXPECT_EQ(bundle->scale(), 2.0);
    EXPECT_FALSE(SkinManager::skinFromImageName(""));
}

// A grid asks for its tiles' skin images again and again: a file is decoded once while it stays
// as it is, and a new skin's file is decoded afresh.
TEST_F(ImageTest, ASkinFileIsDecodedOnceUntilItChanges)
{
    makeWindow(1);
    ASSERT_TRUE(core::FileManager::createDirectories(m_client / "SkinImages"));
    auto file = m_client / "SkinImages" / "btmbar.png";
    ASSERT_TRUE(solid({10, 10}, gfx::Color{1, 0, 0, 1})->writePNG(file));
    auto first = SkinManager::skinFromImageName("btmbar.png");
    ASSERT_TRUE(first);
    // This compares pointers, not pixels: equal means that the file was not decoded a second time.
    // Asking for scale 1 by number finds the same image, because the window's scale is 1 too.
    EXPECT_EQ(SkinManager::skinFromImageName("btmbar.png"), first);
    EXPECT_EQ(SkinManager::skinFromImageName("btmbar.png", 1), first);

    // The file is overwritten under the same name with another size and colour, so an image kept
    // from the first read would be caught by either check.
    ASSERT_TRUE(solid({12, 12}, gfx::Color{0, 1, 0, 1})->writePNG(file));
    auto renewed = SkinManager::skinFromImageName("btmbar.png");
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed, first);
    EXPECT_EQ(renewed->size(), (gfx::Size{12, 12}));
    EXPECT_EQ(renewed->pixel(0, 0).green, 1.0);
    EXPECT_EQ(first->size(), (gfx::Size{10, 10})) << "an image handed out stays as it was";
}

TEST_F(ImageTest, LocalImagesFallBackToThePlaceholderOfTheirType)
{
    ASSERT_TRUE(core::FileManager::createDirectories(m_client / "LibraryImages"));
    ASSERT_TRUE(solid({40, 30}, gfx::Color{1, 0, 0, 1})->writePNG(m_client / "LibraryImages" / "cover.png"));
    // Type 5 reads its picture from LibraryImages, and the file's own size of 40 by 30 comes back
    // unchanged.
    EXPECT_EQ(PublicFunction::getLocalImage("cover.png", 5)->size(), (gfx::Size{40, 30}));
    auto missing = PublicFunction::getLocalImage("missing.png", 6);
    ASSERT_TRUE(missing);
    // Pointer equality also shows that the bundle hands out one shared image per name rather than
    // a fresh copy for each caller.
    EXPECT_EQ(missing, BundleImage::named("default_play.png"));
    EXPECT_EQ(PublicFunction::getLocalImage("missing.png", 1), BundleImage::named("fileDefault.png"));
    EXPECT_EQ(PublicFunction::getLocalImage("missing.png", 5), BundleImage::named("default_file.png"));
    EXPECT_EQ(PublicFunction::getLocalImage("missing.png", 7), BundleImage::named("default_ppt.png"));
    // A name that leaves the folder is treated like a missing file and gets the placeholder of its
    // type.
    EXPECT_EQ(PublicFunction::getLocalImage("../x.png", 1), BundleImage::named("fileDefault.png"));
}

TEST_F(ImageTest, ThumbnailsFitIn160By110AndAreMadeOnce)
{
    auto folder = m_client / "ProductImages";
    ASSERT_TRUE(core::FileManager::createDirectories(folder));
    ASSERT_TRUE(solid({800, 400}, gfx::Color{1, 0, 0, 1})->writePNG(folder / "wide.png"));
    ASSERT_TRUE(solid({100, 50}, gfx::Color{0, 1, 0, 1})->writePNG(folder / "small.png"));
    PublicFunction::createImgThumbWithImgName("wide.png", "wide_thumb.png", 1);
    PublicFunction::createImgThumbWithImgName("small.png", "small_thumb.png", 1);
    // A missing source is passed over without an error and leaves no thumbnail file behind.
    PublicFunction::createImgThumbWithImgName("missing.png", "missing_thumb.png", 1);
    auto wide = gfx::Image::load(folder / "wide_thumb.png");
    ASSERT_TRUE(wide);
    // The smaller of the two ratios wins: 160/800 is 0.2 and 110/400 is 0.275, so 800 by 400
    // becomes 160 by 80. The 100 by 50 image already fits and keeps its size.
    EXPECT_EQ(wide->size(), (gfx::Size{160, 80}));
    EXPECT_EQ(gfx::Image::load(folder / "small_thumb.png")->size(), (gfx::Size{100, 50}));
    EXPECT_FALSE(core::FileManager::exists(folder / "missing_thumb.png"));

    // The new square source would give a thumbnail of 110 by 110. The size stays at 160 by 80
    // because an existing thumbnail is not made again, even when its source has changed.
    ASSERT_TRUE(solid({800, 800}, gfx::Color{0, 0, 1, 1})->writePNG(folder / "wide.png"));
    PublicFunction::createImgThumbWithImgName("wide.png", "wide_thumb.png", 1);
    EXPECT_EQ(gfx::Image::load(folder / "wide_thumb.png")->size(), (gfx::Size{160, 80}));
}

TEST_F(ImageTest, FittingShrinksLargeImagesAndCentresWithoutEnlarging)
{
    auto view = std::make_shared<ui::View>(gfx::Rect{0, 0, 101, 51});
    // A subview that is already there must be replaced, not joined, by the image view; the count
    // of 1 below checks this.
    view->addSubview(std::make_shared<ui::View>(gfx::Rect{0, 0, 5, 5}));
    PublicFunction::ImageViewSetImg(view, solid({400, 100}, gfx::Color{1, 0, 0, 1}));
    ASSERT_EQ(view->subviews().size(), 1u);
    auto shown = std::dynamic_pointer_cast<ui::ImageView>(view->subviews().front());
    ASSERT_TRUE(shown);
    // The width limits here: 101/400 is less than 51/100. The height is 100 * 101 / 400 = 25.25,
    // rounded up to 26.
    EXPECT_EQ(shown->frame().size, (gfx::Size{101, std::ceil(100 * 101 / 400.0)}));
    // Half of 101 by 51 is 50.5 by 25.5; the centre is rounded down to whole units, giving 50 and
    // 25.
    EXPECT_EQ(shown->center(), (gfx::Point{50, 25}));

    PublicFunction::ImageViewSetImg(view, solid({20, 10}, gfx::Color{1, 0, 0, 1}));
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews().front()->frame().size, (gfx::Size{20, 10}));

    // A null image clears the view, and a view without any area gets no image view at all.
    PublicFunction::ImageViewSetImg(view, nullptr);
    EXPECT_TRUE(view->subviews().empty());
    auto empty = std::make_shared<ui::View>(gfx::Rect{0, 0, 0, 0});
    PublicFunction::ImageViewSetImg(empty, solid({20, 10}, gfx::Color{1, 0, 0, 1}));
    EXPECT_TRUE(empty->subviews().empty());
}
