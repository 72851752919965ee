/*
 * Checks two parts of the product screen: the chooser that offers a product's attributes as
 * drop-down lists, and the block that shows its descriptions. The chooser tests feed records
 * through setAttributeAry, open a list with cellClick, close it with selectChoice or btnBGClicked,
 * and read the outcome from button titles and the attributes() text. The description tests set one
 * or both texts, then read the composed string or run a layout pass and inspect the inner view it
 * built. The current language is state shared through LanguageManager, so several tests set it
 * first.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/AttributedStringView.h"
#include "Classes/Catalogue/NODescriptionView.h"
#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/Catalogue/ProductDescView.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

namespace {

// With nullopt the record has no choices text at all, so the chooser has nothing to open for it.
// attributeValue stays unset: no choice has been made yet.
std::shared_ptr<product_attribute_cell_Entity> attribute(const char* name, std::optional<std::string> choices)
{
    auto cell = std::make_shared<product_attribute_cell_Entity>();
    cell->fieldName = name;
    cell->attributeList = std::move(choices);
    return cell;
}

// A chooser inside a plain parent view, as the screens hold it.
struct Chooser {
    Chooser()
    {
        // Both members are built before this body runs. The chooser is given a superview before
        // its attributes, because its background button btnBG is placed in that parent and not in
        // the chooser itself.
        parent->addSubview(view);
    }
    std::shared_ptr<ui::View> parent = std::make_shared<ui::View>(gfx::Rect{0, 0, 1024, 768});
    std::shared_ptr<ProductAttributeView> view = std::make_shared<ProductAttributeView>(gfx::Rect{620, 392, 365, 178});
};

// Returns frames in subview order, either of the buttons or of the labels. Subviews of other kinds
// are left out, so the result can be compared with a full list.
std::vector<gfx::Rect> framesOf(ui::View& chooser, bool buttons)
{
    std::vector<gfx::Rect> frames;
    for (const auto& view : chooser.subviews()) {
        bool isButton = bool(std::dynamic_pointer_cast<ui::Button>(view));
        if (isButton == buttons && (isButton || std::dynamic_pointer_cast<ui::Label>(view)))
            frames.push_back(view->frame());
    }
    return frames;
}

}

TEST(AttributeChooser, TwoColumnsOfLabelsAndButtonsWithARowPerPair)
{
    struct Case {
        size_t count;
        double height;
    };
    // Each row is 80 high and holds two attributes, an odd last one taking a row alone: 3
    // attributes make 2 rows and 160, 5 make 3 rows and 240.
    for (const auto& c : std::vector<Case>{{3, 160}, {4, 160}, {5, 240}, {1, 80}}) {
        Chooser chooser;
        RecordList<product_attribute_cell_Entity> list;
        for (size_t i = 0; i < c.count; ++i)
            list.push_back(attribute("A", std::string("x,y")));
        chooser.view->setAttributeAry(list);
        EXPECT_EQ(chooser.view->contentSize().height, c.height) << c.count;
        if (c.count == 3) {
            // The second column starts at x 200 and the second row 80 lower, so the third label
            // lies at y 10 + 80 = 90. Each button sits 35 below its label.
            EXPECT_EQ(framesOf(*chooser.view, false), (std::vector<gfx::Rect>{{0, 10, 150, 27}, {200, 10, 150, 27}, {0, 90, 150, 27}}));
            EXPECT_EQ(framesOf(*chooser.view, true), (std::vector<gfx::Rect>{{0, 45, 150, 27}, {200, 45, 150, 27}, {0, 125, 150, 27}}));
            EXPECT_EQ(chooser.view->buttonAt(2)->tag(), ProductAttributeView::kButtonTagBase + 2);
            EXPECT_EQ(chooser.view->buttonAt(0)->titleForState(ui::StateNormal), Language::stringWithName("PLEASESELECT"));
        }
    }
}

TEST(AttributeChooser, ChoicesGiveTheResultTextAndTheListClosesEachWay)
{
    Chooser chooser;
    chooser.view->setAttributeColor(gfx::Color(1, 0, 0));
    // The three records cover a choices text without blanks, one with a blank after the comma, and
    // one with no text.
    chooser.view->setAttributeAry({attribute("Colour", std::string("Red,Blue")), attribute("Size", std::string("S, L")),
                                   attribute("Finish", std::nullopt)});
    EXPECT_EQ(chooser.view->btnBG()->superview(), chooser.parent);
    EXPECT_EQ(chooser.view->btnBG()->frame().origin.x, 1024) << "parked off screen";
    // Attributes without a choice are left out of the text, so it is empty until the first
    // selection.
    EXPECT_EQ(chooser.view->attributes(), "");

    auto size = chooser.view->buttonAt(1);
    chooser.view->cellClick(*size);
    EXPECT_TRUE(chooser.view->showList());
    EXPECT_EQ(chooser.view->currentArry(), (std::vector<std::string>{"S", " L"})) << "the blank after the comma stays";
    EXPECT_EQ(chooser.view->btnBG()->frame(), (gfx::Rect{0, 0, 1024, 786}));
    EXPECT_TRUE(size->isSelected());
    chooser.view->selectChoice(1);
    EXPECT_FALSE(chooser.view->showList());
    EXPECT_EQ(size->titleForState(ui::StateNormal), " L");
    EXPECT_EQ(size->titleColorForState(ui::StateNormal), gfx::Color(1, 0, 0));
    // The text is name, colon, choice. The blank here is the one kept from " L", not a separator
    // added by the chooser.
    EXPECT_EQ(chooser.view->attributes(), "Size: L");

    chooser.view->cellClick(*chooser.view->buttonAt(0));
    chooser.view->selectChoice(0);
    // Parts follow the order of the attribute list, not the order of choosing: Size was picked
    // first but still comes second.
    EXPECT_EQ(chooser.view->attributes(), "Colour:Red,Size: L");

    chooser.view->cellClick(*chooser.view->buttonAt(0));
    // A press on the background closes the list without a choice and parks the button off screen
    // again.
    chooser.view->btnBGClicked();
    EXPECT_FALSE(chooser.view->showList());
    EXPECT_EQ(chooser.view->btnBG()->frame().origin.x, 1024);

    // An attribute without a choices text opens no list.
    chooser.view->cellClick(*chooser.view->buttonAt(2));
    EXPECT_FALSE(chooser.view->showList());
    EXPECT_FALSE(chooser.view->buttonAt(2)->isSelected());
}

TEST(AttributeChooser, TheOpenListIsAsTallAsItsChoicesUpToFourOfThem)
{
    struct Case {
        const char* choices;
        double height;
    };
    // A choice is 34 high, so three need 102. Four would need 136, but the list stops at 112, and
    // six choices get the same height.
    for (const auto& c : {Case{"Red", 34}, Case{"Red,Blue", 68}, Case{"Red,Blue,Grey", 102}, Case{"Red,Blue,Grey,Oak", 112},
                          Case{"A,B,C,D,E,F", 112}}) {
        SCOPED_TRACE(c.choices);
        Chooser chooser;
        chooser.view->setAttributeAry({attribute("Colour", std::string(c.choices))});
        chooser.view->cellClick(*chooser.view->buttonAt(0));
        auto list = chooser.view->attributeListView();
        EXPECT_EQ(list->frame().size.height, c.height);
        // Fatal, because the next check dereferences the background view.
        ASSERT_TRUE(list->backgroundView());
        EXPECT_EQ(list->backgroundView()->frame().size.height, c.height) << "the framed box ends with the list";
    }
}

TEST(AttributeChooser, GivenValuesMatchByNameAndReadOnlyLocksTheButtons)
{
    Chooser chooser;
    // The list holds shared records, so a value the chooser writes into one of them can be seen
    // here through the same pointer.
    RecordList<product_attribute_cell_Entity> list{attribute("Colour", std::string("Red,Blue")), attribute("Size", std::string("S,M"))};
    chooser.view->setAttributeAry(list);
    auto red = std::make_shared<product_attribute_cell_Entity>();
    red->fieldName = "Colour";
    red->attributeValue = "Red";
    auto unknown = std::make_shared<product_attribute_cell_Entity>();
    unknown->fieldName = "Weight";
    unknown->attributeValue = "2kg";
    auto blank = std::make_shared<product_attribute_cell_Entity>();
    blank->fieldName = "Size";
    blank->attributeValue = "";
    // Three kinds of value go in together: one that matches, one whose name no attribute has, and
    // an empty one. Only the first may change anything; an empty value counts as no choice, so
    // Size keeps its prompt.
    chooser.view->setAttributeValues({red, unknown, blank});
    EXPECT_EQ(list[0]->attributeValue, "Red") << "the caller's records take the value";
    EXPECT_FALSE(list[1]->attributeValue);
    EXPECT_EQ(chooser.view->buttonAt(0)->titleForState(ui::StateNormal), "Red");
    EXPECT_EQ(chooser.view->buttonAt(1)->titleForState(ui::StateNormal), Language::stringWithName("PLEASESELECT"));
    EXPECT_EQ(chooser.view->attributes(), "Colour:Red");

    chooser.view->setReadOnly(true);
    EXPECT_FALSE(chooser.view->buttonAt(0)->isEnabled());
    // Setting the attributes again builds the buttons anew, so the lock has to be kept by the view
    // and not just by the buttons. The test therefore asks buttonAt again after each step.
    chooser.view->setAttributeAry(list);
    EXPECT_FALSE(chooser.view->buttonAt(1)->isEnabled()) << "rebuilt buttons stay locked";
    chooser.view->setReadOnly(false);
    EXPECT_TRUE(chooser.view->buttonAt(1)->isEnabled());
}

TEST(DescriptionBlock, ComposesTheDescriptionsUnderTheirHeaders)
{
    // The expected headers are looked up in the current language, so it must be fixed before they
    // are composed.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    auto header = Language::stringWithName("DESCRIPTION") + ":\n";
    auto details = "\n" + Language::stringWithName("DETAILS") + ":\n";
    struct Case {
        std::optional<std::string> shortDesc;
        std::optional<std::string> longDesc;
        std::string text;
    };
    // A missing text and an empty one are treated alike: the part is dropped together with its
    // header. The details header brings its own leading line break, which stays even when no short
    // description precedes it.
    for (const auto& c : std::vector<Case>{{"Short", "Long", header + "Short\n" + details + "Long"},
                                           {std::nullopt, "Long", details + "Long"},
                                           {"Short", "", header + "Short\n"},
                                           {"", std::nullopt, ""}}) {
        ProductDescView block({0, 0, 352, 137});
        block.setShortDesc(c.shortDesc);
        block.setLongDesc(c.longDesc);
        // Once a setter has run there is a text object, even if both descriptions are blank, as in
        // the last case. Only a block that was never given a description has none.
        ASSERT_TRUE(block.getAttributedDesc());
        EXPECT_EQ(block.getAttributedDesc()->string(), c.text);
    }
    ProductDescView never({0, 0, 352, 137});
    EXPECT_FALSE(never.getAttributedDesc()) << "never set: no text";
}

// Texts from the shop's catalogue may be simple HTML: shown formatted, with no markup left; plain
// text, even with a "<" or "&" of its own, stays as it is.
TEST(DescriptionBlock, SimpleHtmlShowsFormattedAndPlainTextStays)
{
    struct Case {
        std::string source;
        std::string shown;
        std::vector<std::string> boldRuns;
    };
    // Line breaks stay in plain text, but inside markup a break with its indent shrinks to one
    // blank. Neighbouring paragraphs are parted by one line break with none left at the end.
    // Unclosed tags still take effect, an unknown entity stays as written, and the content of
    // scripts and comments disappears.
    const Case cases[] = {
        {"Made to last & cheap: 3 < 4", "Made to last & cheap: 3 < 4", {}},
        {"Line one\nLine two", "Line one\nLine two", {}},
        {"<p>Made to <b>last</b>.</p><p>Ships in\n   three days.</p>", "Made to last.\nShips in three days.", {"last"}},
        {"<P>One<br>Two<BR/>Three</P>", "One\nTwo\nThree", {}},
        {"<strong>Oak</strong> &amp; <em>steel</em> &lt;2m&gt; &#169; &#x4E2D; &quot;x&quot; &bogus;", "Oak & steel <2m> \u00A9 \u4E2D \"x\" &bogus;", {"Oak"}},
        {"<ul><li>Red</li><li>Blue</li></ul><ol><li>First<li>Second</ol>", "\u2022 Red\n\u2022 Blue\n1. First\n2. Second", {}},
        {"<div class=\"x\"><span style='a'>Kept</span> <a href=\"u\">text</a></div><script>alert(1)</script><!-- note -->",
         "Kept text", {}},
        {"<p>Unclosed <b>bold", "Unclosed bold", {"bold"}},
    };
    for (const Case& c : cases) {
        ProductDescView block({0, 0, 352, 137});
        block.setLongDesc(c.source);
        auto text = *block.getAttributedDesc();
        // Only the long description is set, so the whole text is the details header followed by
        // the converted source.
        std::string details = "\n" + Language::stringWithName("DETAILS") + ":\n";
        EXPECT_EQ(text.string(), details + c.shown) << c.source;
        std::vector<std::string> bold;
        for (const auto& run : text.runs()) {
            // The header is skipped so that just the bold words of the source itself are
            // collected.
            if (run.font.isBold() && run.text != details)
                bold.push_back(run.text);
        }
        EXPECT_EQ(bold, c.boldRuns) << c.source;
    }
}

TEST(DescriptionBlock, BuildsItsInnerViewOnceAndAgainOnlyAfterALanguageChange)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    auto block = std::make_shared<ProductDescView>(gfx::Rect{0, 0, 352, 137});
    block->setShortDesc(std::string("Short"));
    // The inner view is made during layout, not by the setter, so a pass has to run before
    // contentView is read.
    block->layoutIfNeeded();
    auto inner = block->contentView();
    ASSERT_TRUE(std::dynamic_pointer_cast<AttributedStringView>(inner));
    EXPECT_FALSE(block->isScrollEnabled());
    // Each round forces a real layout pass; without setNeedsLayout the later calls would have
    // nothing to do.
    for (int i = 0; i < 3; ++i) {
        block->setNeedsLayout();
        block->layoutIfNeeded();
    }
    // Counting the subviews catches a pass that adds a second inner view on top of the first,
    // which comparing contentView alone would miss.
    size_t inners = 0;
    for (const auto& view : block->subviews())
        inners += bool(std::dynamic_pointer_cast<AttributedStringView>(view));
    EXPECT_EQ(inners, 1u);
    EXPECT_EQ(block->contentView(), inner);
    block->updateLanguage();
    block->layoutIfNeeded();
    // The test still holds the old view, so a new one cannot reuse its address and the comparison
    // of pointers is reliable.
    EXPECT_NE(block->contentView(), inner);
    EXPECT_FALSE(inner->superview());

    // A text taller than the block scrolls over its whole height.
    auto tall = std::make_shared<ProductDescView>(gfx::Rect{0, 0, 352, 117});
    tall->setLongDesc(std::string(3000, 'x'));
    tall->layoutIfNeeded();
    EXPECT_TRUE(tall->isScrollEnabled());
    EXPECT_GT(tall->contentSize().height, 117);
    // The scrollable height comes from the inner view itself, so the end of the text can be
    // reached.
    EXPECT_EQ(tall->contentSize().height, tall->contentView()->frame().size.height);
}

TEST(DescriptionBlock, WithoutDescriptionsThePlaceholderFollowsTheLanguage)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(1);
    auto block = std::make_shared<ProductDescView>(gfx::Rect{0, 0, 352, 137});
    // Setting nullopt counts as setting: it leads to the placeholder at the next layout.
    block->setShortDesc(std::nullopt);
    block->layoutIfNeeded();
    auto placeholder = std::dynamic_pointer_cast<NODescriptionView>(block->contentView());
    ASSERT_TRUE(placeholder);
    // The placeholder is inset by 2 on each side: 352 - 4 = 348 wide and 137 - 4 = 133 high.
    EXPECT_EQ(placeholder->frame(), (gfx::Rect{2, 2, 348, 133}));
    EXPECT_EQ(placeholder->noDescriptionLabel()->text(), Language::stringWithName("NODESCRIPTION"));
    EXPECT_EQ(placeholder->noDescriptionLabel()->font(), gfx::Font::named("Zapfino", 25));
    // No layout pass follows, so the placeholder has to react to the language change itself, in
    // both text and font size.
    manager->setCurrentLanguage(2);
    EXPECT_EQ(placeholder->noDescriptionLabel()->font(), gfx::Font::named("Zapfino", 35));
    EXPECT_EQ(placeholder->noDescriptionLabel()->text(), Language::stringWithName("NODESCRIPTION"));
    // The manager is a shared instance, so the language is put back for whatever test runs next.
    manager->setCurrentLanguage(1);
}
