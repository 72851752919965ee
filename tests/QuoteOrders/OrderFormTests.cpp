/*
 * Builds the order form from sample orders and checks its views by reading them back from the
 * content view. Labels are found by the position of their top left corner, so the expected
 * coordinates serve both as the lookup key and as the check of the layout. Most tests open a form
 * through the fixture and look at it at once; the later ones also change the language or sign on
 * the pad while the form is open. Positions are in the content view's coordinates unless a test
 * converts them.
 */
#include "tests/QuoteOrders/OrderFormFixture.h"

#include "Classes/QuoteOrders/PainterViewController.h"
#include "Core/Language.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"

#include <cmath>

namespace {

// The table's grid unit, about 40.44 points: 18 units fill the 728 points from x 20 to x 748.
constexpr double u = QuoteOrderPDFViewController::kUnit;

// Looks the key up in the language current at the call, so an expected text follows a change of
// language made earlier in the test.
std::string text(const char* key)
{
    return Language::stringWithName(key);
}

// Takes direct subviews only, in their order in the content view; a label nested in another view
// is not found.
std::vector<std::shared_ptr<ui::Label>> labels(QuoteOrderPDFViewController& form)
{
    std::vector<std::shared_ptr<ui::Label>> found;
    for (const auto& view : form.contentView()->subviews()) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
            found.push_back(label);
    }
    return found;
}

// Returns the first label at that corner, or null. The tolerance lets expectations be written with
// two decimals: 60.44 finds the label at 20 + u = 60.444.
std::shared_ptr<ui::Label> labelAt(QuoteOrderPDFViewController& form, gfx::Point origin)
{
    for (const auto& label : labels(form)) {
        if (std::abs(label->frame().x() - origin.x) < 0.01 && std::abs(label->frame().y() - origin.y) < 0.01)
            return label;
    }
    return nullptr;
}

// The rules: image views without subviews other than the logo and the signature box.
int ruleCount(QuoteOrderPDFViewController& form)
{
    int count = 0;
    for (const auto& view : form.contentView()->subviews()) {
        auto image = std::dynamic_pointer_cast<ui::ImageView>(view);
        // A thumbnail cell drops out because it holds a subview, the signature box by identity and
        // the logo by its top at y 64.
        if (image && image->subviews().empty() && image != form.signatureValue() && image->frame().y() != 64)
            ++count;
    }
    return count;
}

// One label as it should stand on the form; its frame's origin is what it is looked up by.
struct Expected {
    gfx::Rect frame;
    std::string text;
    bool bold;
    double size;
    ui::TextAlignment alignment;
};

}

// The column widths in units are 1, 3, 2, 1, 3, 1, 2, 1, 2 and 2, which add up to 18. The third
// column, for example, starts at 20 + 4u = 181.78.
TEST_F(OrderFormTest, TheFormOfOneLineHasEveryViewWhereThePartPutsIt)
{
    auto form = openSample(1);
    const auto L = ui::TextAlignment::Left, C = ui::TextAlignment::Center, R = ui::TextAlignment::Right;
    // The amounts follow from each other: 90.00 of 100.50 is 89.55%, and the order's own rate of
    // 90.00% brings the total of 90.00 down to 81.00.
    const Expected expected[] = {
        {{20, 125, 728, 40}, text("CUSTOMERINFO"), true, 19, C},
        {{20, 185, 182, 40}, text("NAME"), true, 16, R},
        {{222, 185, 384, 40}, "Acme", false, 15, L},
        {{20, 235, 182, 40}, text("STREETADDRESS"), true, 16, R},
        {{222, 235, 512, 40}, "88 Harbour Road, Suite 12", false, 15, L},
        {{20, 285, 182, 40}, text("CITY"), true, 16, R},
        {{222, 285, 384, 40}, "Shanghai", false, 15, L},
        {{404, 285, 202, 40}, text("STATE"), true, 15, R},
        {{626, 285, 182, 40}, "Shanghai", false, 15, L},
        {{20, 335, 182, 40}, text("ZIPCODE"), true, 16, R},
        {{222, 335, 384, 40}, "200001", false, 15, L},
        {{404, 335, 202, 40}, text("PHONE"), true, 16, R},
        {{626, 335, 113.6, 40}, "+86 21 5555 0101", false, 15, L},
        {{20, 385, 182, 40}, text("BANKACCOUNT"), true, 16, R},
        {{222, 385, 384, 40}, "6222 0210 0101 8888", false, 15, L},
        {{20, 435, 728, 80}, text("ORDERFORM"), true, 19, C},
        {{20, 525, 7 * u, 40}, text("ORDERTIME") + ": 03/21/2026 14:05:09", true, 15, C},
        {{20 + 7 * u, 525, 11 * u, 40}, text("NOTE") + ": Deliver before the trade fair", true, 15, C},
        {{20, 575, 40.44, 40}, text("NUMBER"), true, 15, C},
        {{60.44, 575, 121.33, 40}, text("IMAGE"), true, 15, C},
        {{667.11, 575, 80.89, 40}, text("ITEMIZEDTOTAL"), true, 15, C},
        {{20, 625, 40.44, 80}, "1", false, 15, C},
        {{181.78, 625, 80.89, 80}, "Desk lamp", false, 15, C},
        {{262.67, 625, 40.44, 80}, "L01", false, 15, C},
        {{303.11, 625, 121.33, 80}, "Color:Red,Size:L", false, 15, C},
        {{424.44, 625, 40.44, 80}, "1", false, 15, C},
        {{464.89, 625, 80.89, 80}, "\u00a5100.50", false, 15, C},
        {{545.78, 625, 40.44, 80}, "89.55%", false, 15, C},
        {{586.22, 625, 80.89, 80}, "\u00a590.00", false, 15, C},
        {{667.11, 625, 80.89, 80}, "\u00a590.00", false, 15, C},
        {{20, 715, 6 * u, 40}, text("ORIGINALTOTAL"), true, 15, R},
        {{20 + 8 * u, 715, 11 * u, 40}, "\u00a5100.50", true, 15, L},
        {{20 + 8 * u, 815, 11 * u, 40}, "90.00%", true, 15, L},
        {{20 + 8 * u, 865, 11 * u, 40}, "\u00a581.00", true, 15, L},
        {{20, 985, 12 * u, 80}, text("SIGNATUREOFCUSTOMER") + ": ", true, 15, R},
    };
    for (const auto& want : expected) {
        auto label = labelAt(*form, want.frame.origin);
        // A label that has moved is reported as missing, since only its position identifies it.
        // The test stops here because the checks below need the label.
        ASSERT_TRUE(label) << "no label at " << want.frame.x() << ", " << want.frame.y() << " for " << want.text;
        SCOPED_TRACE(want.text);
        EXPECT_EQ(label->text(), want.text);
        EXPECT_NEAR(label->frame().width(), want.frame.width(), 0.01);
        EXPECT_EQ(label->frame().height(), want.frame.height());
        gfx::Font font = want.bold ? gfx::Font::boldSystemFont(want.size) : gfx::Font::systemFont(want.size);
        // Bold and regular differ in the font's name, so name and size together settle the font.
        EXPECT_EQ(label->font().name(), font.name());
        EXPECT_EQ(label->font().size(), want.size);
        EXPECT_EQ(label->textAlignment(), want.alignment);
        EXPECT_EQ(label->numberOfLines(), 0);
    }

    auto subviews = form->contentView()->subviews();
    // The 76 views are there without any line. A line adds 11: nine labels, the thumbnail cell and
    // a rule.
    EXPECT_EQ(subviews.size(), 76u + 11u);
    auto logo = std::dynamic_pointer_cast<ui::ImageView>(subviews.front());
    ASSERT_TRUE(logo && logo->image());
    EXPECT_EQ(logo->frame(), (gfx::Rect{20, 64, 222, 51}));
    EXPECT_EQ(form->signatureValue()->frame(), (gfx::Rect{20 + 12 * u + 10, 920, 192, 132}));
    EXPECT_TRUE(form->signatureValue()->isUserInteractionEnabled());
    EXPECT_FALSE(form->signatureValue()->image());
    // The underline is the last view added, as the logo is the first, so both checks also fix the
    // order of the subviews.
    gfx::Rect underline = subviews.back()->frame();
    EXPECT_NEAR(underline.x(), 20 + 12 * u + 10, 1e-9);
    EXPECT_EQ(underline.y(), 1032) << "20 points above the box's bottom";
    EXPECT_NEAR(underline.width(), 193, 1e-9);
    EXPECT_EQ(underline.height(), 2);

    // The thumbnail cell holds the image scaled down and centred; rules stretch the line pixel.
    auto cell = std::dynamic_pointer_cast<ui::ImageView>(subviews[subviews.size() - 31]);
    // The index counts from the end, 87 - 31 = 56 here, so adding or removing a view after the
    // thumbnail means changing it. The cast gives null when another kind of view stands there.
    ASSERT_TRUE(cell);
    EXPECT_NEAR(cell->frame().x(), 20 + u, 1e-9);
    // The cell starts 3 points above the labels of its row, which start at 625.
    EXPECT_EQ(cell->frame().y(), 622);
    EXPECT_NEAR(cell->frame().width(), 3 * u, 1e-9);
    EXPECT_EQ(cell->frame().height(), 80);
    ASSERT_EQ(cell->subviews().size(), 1u);
    // The 768 points of the form are centred in 1024, which leaves (1024 - 768) / 2 = 128 on the
    // left.
    EXPECT_EQ(form->contentView()->frame(), (gfx::Rect{128, 0, 768, 1135}));
    EXPECT_EQ(form->containerView()->contentSize(), (gfx::Size{768, 1135}));
    EXPECT_EQ(form->containerView()->frame(), (gfx::Rect{0, 44, 1024, 724})) << "the form scrolls below the bar";
    EXPECT_EQ(form->btnPrintPdf()->frame(), (gfx::Rect{850, 5, 70, 34}));
    EXPECT_EQ(form->btnEmail()->currentTitle(), text("EMAIL"));
}

// Counts views and rules for several order lengths, so a row that adds too much or too little
// shows even where no label is compared.
TEST_F(OrderFormTest, FormHeightAndRowsFollowTheLines)
{
    struct Case {
        int lines;
        double height;
        size_t subviews;
    };
    // Each line adds 90 points and 11 views: three lines give 1045 + 270 = 1315 and 76 + 33 = 109.
    // An order without lines still has the whole frame of the form.
    for (const Case& c : {Case{0, 1045, 76}, Case{1, 1135, 87}, Case{3, 1315, 109}}) {
        SCOPED_TRACE(c.lines);
        auto form = openSample(c.lines);
        EXPECT_EQ(form->contentView()->frame(), (gfx::Rect{128, 0, 768, c.height}));
        EXPECT_EQ(form->contentView()->subviews().size(), c.subviews);
        EXPECT_EQ(ruleCount(*form), 37 + c.lines);
        for (int n = 1; n <= c.lines; ++n) {
            auto number = labelAt(*form, {20, 625.0 + 90 * (n - 1)});
            ASSERT_TRUE(number);
            EXPECT_EQ(number->text(), std::to_string(n));
        }
        // The column verticals run from the header row's top to the table's closing rule.
        double bottom = 615 + 90.0 * c.lines;
        // Ten columns need eleven verticals. With three lines the bottom is 885, so each must be
        // 885 + 1 - 575 = 311 points tall.
        int verticals = 0;
        for (const auto& view : form->contentView()->subviews()) {
            gfx::Rect f = view->frame();
            if (std::dynamic_pointer_cast<ui::ImageView>(view) && f.y() == 575 && std::abs(f.height() - (bottom + 1 - 575)) < 0.01)
                ++verticals;
        }
        EXPECT_EQ(verticals, 11);
    }
}

// The form's scroll view reaches under the shell's bottom bar: scrolled to its end, the end of the
// form and the whole signature box stand above the bar.
TEST_F(OrderFormTest, TheWholeFormScrollsAboveTheBottomBar)
{
    // Even the form without lines, 1045 points tall, is higher than its 724 point scroll view, so
    // both cases have to scroll.
    for (int lines : {0, 3}) {
        auto form = openSample(lines);
        auto scroller = form->containerView();
        scroller->setContentOffset(scroller->maximumContentOffset());
        // The rects are converted after the scroll, because the offset moves them on screen.
        gfx::Rect end = form->contentView()->convertRectTo(form->contentView()->bounds(), nullptr);
        gfx::Rect box = form->signatureValue()->convertRectTo(form->signatureValue()->bounds(), nullptr);
        EXPECT_LE(end.maxY(), QuoteOrderPDFViewController::kBottomBarTop) << lines;
        EXPECT_LE(box.maxY(), QuoteOrderPDFViewController::kBottomBarTop) << lines;
    }
}

TEST_F(OrderFormTest, ALineWithoutAPriceShowsDashes)
{
    auto form = openSample(3);
    // Line 2 has no price (row top 715).
    EXPECT_EQ(labelAt(*form, {464.89, 715})->text(), "-");
    // The dash of the rate column carries three blanks, which are part of the compared text.
    EXPECT_EQ(labelAt(*form, {545.78, 715})->text(), "-   ");
    EXPECT_EQ(labelAt(*form, {586.22, 715})->text(), "-");
    EXPECT_EQ(labelAt(*form, {667.11, 715})->text(), "-");
    // The totals move down with the table: 715 with one line, 715 + 2 * 90 = 895 with three.
    EXPECT_EQ(labelAt(*form, {20 + 8 * u, 895})->text(), "\u00a51,002.00") << "the list total leaves it out";
}

TEST_F(OrderFormTest, WithTheCustomersModuleHiddenTheAddressIsTheOrdersOwn)
{
    // The third flag is the customers module; the others stay on, so only its effect is seen.
    showModules("1,1,0,1,1,1,1");
    samples::seedOrderStore(*store, "Acme", 1);
    auto order = samples::sampleOrder("Acme", 1);
    auto form = open(order);
    EXPECT_EQ(labelAt(*form, {222, 235})->text(), "") << "nothing sets the order's own address";
    EXPECT_EQ(labelAt(*form, {222, 285})->text(), "Shanghai") << "the other rows still come from the customer";

    order->customerAddress = "1 Quay Street";
    // The first form was built before the order got its address, so a new form is opened to show
    // it.
    form = open(order);
    EXPECT_EQ(labelAt(*form, {222, 235})->text(), "1 Quay Street");
}

TEST_F(OrderFormTest, AnUnknownCustomerAndMissingThumbnailsLeaveEmptyCellsAndPlaceholders)
{
    auto order = samples::sampleOrder("Nobody", 1);
    // The store is not seeded in this test, and the ID is changed as well, so the lookup of the
    // customer finds no record.
    order->customer->customer_id = 404;
    auto form = open(order);
    EXPECT_TRUE(form->customerAddress().empty());
    for (double y : {235.0, 285.0, 335.0, 385.0})
        EXPECT_EQ(labelAt(*form, {222, y})->text(), "") << y;
    EXPECT_EQ(labelAt(*form, {626, 335})->text(), "");
    auto subviews = form->contentView()->subviews();
    auto cell = std::dynamic_pointer_cast<ui::ImageView>(subviews[subviews.size() - 31]);
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->subviews().size(), 1u);
    // The cell holds an image view with or without a thumbnail, so the subview count proves
    // nothing by itself; the image has to be there.
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(cell->subviews()[0])->image()) << "the product placeholder";
}

// The columns keep their widths; a header too wide shrinks its font, and it never breaks a word.
TEST_F(OrderFormTest, ColumnHeadersShrinkBeforeTheyWrapAndNeverBreakAWord)
{
    // Both languages are measured, because the widths of the texts differ while the columns stay
    // the same.
    for (int language : {1, 2}) {
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        auto form = openSample(1);
        ASSERT_EQ(form->headerLabels().size(), 10u);
        for (const auto& header : form->headerLabels()) {
            const std::string& text = header->text();
            double width = header->bounds().width();
            gfx::TextLayout whole(text, header->font());
            whole.setNumberOfLines(1);
            if (header->font().size() < 15) {
                // A font below 15 is right only if the text, set in bold 15 on one line, is wider
                // than the column.
                EXPECT_GT(gfx::TextLayout(text, gfx::Font::boldSystemFont(15)).measure().width, width) << text << " shrank without need";
            }
            size_t start = 0;
            while (start < text.size()) {
                // Cuts the text at blanks. After the last one find() gives npos, which min() turns
                // into the text's length; start then passes the end and the loop stops. A text
                // without blanks is measured as one word.
                size_t end = std::min(text.find(' ', start), text.size());
                gfx::TextLayout word(text.substr(start, end - start), header->font());
                word.setNumberOfLines(1);
                EXPECT_LE(word.measure().width, width) << text << " would break inside a word";
                start = end + 1;
            }
            // Lays the text out as the column would, wrapped to its width with no limit on lines,
            // to see that the wrapped header still fits the cell's height.
            gfx::TextLayout shown(text, header->font());
            shown.setMaximumSize({width, 0});
            shown.setLineBreakMode(gfx::LineBreakMode::WordWrap);
            shown.setNumberOfLines(0);
            EXPECT_LE(shown.measure().height, header->bounds().height()) << text;
        }
    }
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(OrderFormTest, WithoutAnOrderOnlyTheBarIsBuilt)
{
    auto form = open(nullptr);
    EXPECT_TRUE(form->contentView()->subviews().empty());
    // The content size is zero, so there is nothing to scroll, but the back button is built and
    // the screen can be left.
    EXPECT_EQ(form->containerView()->contentSize(), (gfx::Size{0, 0}));
    EXPECT_TRUE(form->btnBack());
}

TEST_F(OrderFormTest, ALanguageChangeReTextsTheFormAndDropsTheBlankAfterTheColon)
{
    auto form = openSample(1, "Acme");
    // The form is already open, so the labels found below are the ones built in English and given
    // new texts.
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(form->btnBack()->currentTitle(), "返回");
    EXPECT_EQ(labelAt(*form, {20, 125})->text(), "客户信息");
    EXPECT_EQ(labelAt(*form, {20, 575})->text(), text("NUMBER"));
    // The order time keeps its blank after the colon in both languages; the signature label is the
    // one that loses it.
    EXPECT_EQ(labelAt(*form, {20, 525})->text(), text("ORDERTIME") + ": 03/21/2026 14:05:09");
    EXPECT_EQ(form->signatureLabel()->text(), "客户签名:");
    EXPECT_EQ(labelAt(*form, {222, 185})->text(), "Acme") << "values stay";
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(OrderFormTest, TheSignatureBoxOpensAFreshPadAndShowsWhatItReturns)
{
    auto form = openSample(1);
    // The offset is the content height less the scroll view's, 1135 - 724 = 411. It brings the
    // box, at y 920 in the form, to 44 + 920 - 411 = 553, where a tap can reach it.
    form->containerView()->setContentOffset({0, 411});
    ASSERT_TRUE(driver->tap(form->signatureValue()));
    driver->advance(1);
    auto pad = std::dynamic_pointer_cast<PainterViewController>(form->presentedViewController());
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen);
    gfx::Rect canvas = pad->canvasView()->frame();
    // A stroke has to be drawn, since an empty pad hands nothing back, as the second half shows.
    driver->drag({canvas.x() + 100, canvas.y() + 100}, {canvas.x() + 500, canvas.y() + 300});
    pad->doneButtonTapped();
    driver->advance(1);
    EXPECT_FALSE(form->presentedViewController());
    auto signature = form->signatureValue()->image();
    ASSERT_TRUE(signature);
    // The image keeps the size of the whole canvas and is not cut down to the 192 by 132 points of
    // the box.
    EXPECT_EQ(signature->size(), canvas.size);

    // Confirming an empty pad leaves the box as it was.
    ASSERT_TRUE(driver->tap(form->signatureValue()));
    driver->advance(1);
    auto second = std::dynamic_pointer_cast<PainterViewController>(form->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_NE(second, pad);
    EXPECT_FALSE(second->painterView()->image()) << "every opening starts empty";
    second->doneButtonTapped();
    driver->advance(1);
    // It is the same image object as before, not merely an equal picture.
    EXPECT_EQ(form->signatureValue()->image(), signature);
}
