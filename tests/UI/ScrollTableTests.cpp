/*
 * Drives scroll views, tables and multi-column grids with simulated gestures and stepped time,
 * then checks offsets, cells, callbacks and rendered pixels. The recorder and the data sources
 * below stand in for an application: they answer the view's questions and note what was asked, and
 * the tests compare those notes with hand-computed numbers. The fixtures put the view into the
 * window and connect these helpers before a test body starts. The grid tests use the table fixture
 * too and add their grid beside or over its table. Where layout or animation is pending, a test
 * settles, advances or lays out before it reads results.
 */
#include "UITestSupport.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <map>
#include <set>

using namespace ui;

class ScrollRecorder : public ScrollViewDelegate {
public:
    // Callbacks in the order they arrive. Plain scroll moves are counted apart and stay out of
    // this list, so a test can compare it whole without knowing how many moves a drag was split
    // into.
    std::vector<std::string> events;
    // When set, replaces the resting offset the scroll view proposes at the end of a drag; when
    // empty, the proposal passes through unchanged.
    std::optional<gfx::Point> forcedTarget;
    int scrolls = 0;
    std::shared_ptr<View> zoomView;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, gfx::Point, gfx::Point& target) override
    {
        events.push_back("willEndDragging");
        if (forcedTarget)
            target = *forcedTarget;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        events.push_back(decelerate ? "didEndDragging+" : "didEndDragging-");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { events.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override
    {
        // Stores the scale as whole tenths so it compares as text: 2.0 becomes "20". The
        // conversion cuts off rather than rounds, so a scale that ended just under 2 would read
        // "19".
        events.push_back("didEndZooming " + std::to_string(int(scale * 10)));
    }
};

class ScrollTest : public UITest {
protected:
    void SetUp() override
    {
        // Comes first because root, which receives the scroll view below, belongs to the base
        // fixture.
        UITest::SetUp();
        scroll = std::make_shared<ScrollView>(gfx::Rect{0, 0, 500, 400});
        // Five pages of 500 side by side, and exactly as high as the view, so there is room to
        // scroll sideways but none up or down.
        scroll->setContentSize({2500, 400});
        root->addSubview(scroll);
        recorder = std::make_shared<ScrollRecorder>();
        scroll->setDelegate(recorder);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<ScrollRecorder> recorder;
};

TEST_F(ScrollTest, PagingSnapsToTheNextPageAndDecelerationEndsOnTheClock)
{
    scroll->setPagingEnabled(true);
    // The finger moves the offset by 150, less than half of a 500-wide page. By distance alone
    // page 0 is nearer, so reaching page 1 shows that the speed of the flick counts.
    driver->drag({400, 200}, {250, 200}, 0.1, 5); // a quick flick to the left
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging+",
                                                          "willBeginDecelerating"}));
    // Stops part of the way: an offset strictly between the 150 where the finger left and the
    // target 500 proves that the view glides there instead of jumping.
    driver->advance(0.1);
    double mid = scroll->contentOffset().x;
    EXPECT_GT(mid, 150);
    EXPECT_LT(mid, 500);
    driver->advance(0.5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(500, 0));
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");

    // Goes from 500 back to 450, at 50 points in 2.0, so there is little speed to carry it
    // further. The nearest page is still 500, and the view returns to it.
    driver->drag({250, 200}, {300, 200}, 2.0, 20); // a slow small drag back: stays on the page
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(500, 0));
}

TEST_F(ScrollTest, TheDelegateCanMoveTheTargetOffset)
{
    // Paging is off here and the drag covers just 100 points, so an end at exactly 1200 can come
    // from the delegate's target alone.
    recorder->forcedTarget = gfx::Point{1200, 0};
    driver->drag({400, 200}, {300, 200}, 0.1, 5);
    driver->advance(2);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(1200, 0));
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");
}

TEST_F(ScrollTest, DragStopsAtTheEdgesAndAnimatedOffsetsReportTheirEnd)
{
    // Without bouncing, a drag to the right from offset 0 has nowhere to go: the 300 points would
    // lead to -300 and are held at 0. The view is then already at rest, so the drag ends with the
    // "-" event and no deceleration follows.
    scroll->setBounces(false);
    driver->drag({100, 200}, {400, 200}, 2.0, 20);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    EXPECT_EQ(recorder->events.back(), "didEndDragging-");
    scroll->setContentOffset({2000, 0}, true);
    // The first step must find the offset on its way, the second must find it arrived. The end
    // event is looked for after both, as it marks the end of the animation and not the call that
    // began it.
    driver->advance(0.1);
    EXPECT_GT(scroll->contentOffset().x, 0);
    driver->advance(0.3);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(2000, 0));
    EXPECT_EQ(recorder->events.back(), "didEndScrollingAnimation");
    // From 2000 the view shows x 2000 to 2500, so the rect lies to its left. The shortest move
    // that shows it puts its left edge at the view's left edge, which is offset 100.
    scroll->scrollRectToVisible({100, 0, 50, 50}, false);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(100, 0));
    // The fourth value is the right-hand inset. It lengthens the scrollable range past the
    // content: 2500 + 100 - 500 gives a largest x of 2100.
    scroll->setContentInset({0, 0, 0, 100});
    EXPECT_EQ(scroll->maximumContentOffset(), gfx::Point(2100, 0));
}

TEST_F(ScrollTest, ZoomScalesTheZoomViewWithinItsLimits)
{
    auto page = std::make_shared<View>(gfx::Rect{0, 0, 500, 400});
    // Content and page start at the size of the view, so the sizes checked later are simply 500 by
    // 400 times the scale.
    scroll->setContentSize({500, 400});
    scroll->addSubview(page);
    recorder->zoomView = page;
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    // Beyond the maximum, so it is cut to 3, and the content grows to 3 x 500 by 3 x 400. The
    // limits have to be set before this call for the cut to apply.
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(scroll->contentSize(), gfx::Size(1500, 1200));
    // The scale that makes the rect fill the view is 500 / 250 = 400 / 200 = 2. Both directions
    // agree and 2 lies within the limits, so the result is exact and the rect's origin lands at
    // offset 0.
    scroll->zoomToRect({0, 0, 250, 200}, true);
    driver->advance(0.5);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentOffset(), gfx::Point(0, 0));
    EXPECT_EQ(recorder->events.back(), "didEndZooming 20");
}

// A big plain list: counts what the table asks.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 10000;
    // A set, so a row asked for twice counts once and its size is the number of different rows.
    std::set<int> asked;
    // Starts below the first row so that asking for row 0 already raises it.
    int maxAsked = -1;
    std::vector<int> deleted;
    std::vector<int> selected;

    int numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        asked.insert(path.row);
        maxAsked = std::max(maxAsked, path.row);
        // A null answer means no free cell is waiting, and a new one is made under the same
        // identifier so it can be found here later. The text is set on both paths, because a
        // reused cell still carries the text of its former row.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("Row " + std::to_string(path.row));
        return cell;
    }
    bool canEditRowAtIndexPath(TableView&, IndexPath) override { return true; }
    void commitEditingStyle(TableView& table, TableViewCellEditingStyle, IndexPath path) override
    {
        deleted.push_back(path.row);
        // Lowered before the table is told, so that when it asks for the number of rows during the
        // deletion the answer already fits: 10000 rows less one is 9999.
        --count;
        table.deleteRowsAtIndexPaths({path}, TableViewRowAnimation::Fade);
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath path) override { selected.push_back(path.row); }
};

class TableTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        table = std::make_shared<TableView>(gfx::Rect{0, 0, 400, 440});
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        root->addSubview(table);
        // Lays the table out, so tests start with rows 0 to 9 already asked for: ten rows of 44
        // points fill the height of 440 exactly.
        driver->settle();
    }
    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableTest, TenThousandRowsScrolledEndToEndKeepOnlyVisiblePlusOneCells)
{
    EXPECT_EQ(table->contentSize().height, 10000 * 44.0);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(rows->maxAsked, 9);
    size_t mostCells = 0;
    // 37 is no multiple of 44, so most stops cut rows at both edges. At y = 37 row 0 still shows 7
    // points and row 10 has come in at the bottom, which makes 11 visible rows instead of 10.
    for (double y = 0; y <= 10000 * 44.0 - 440; y += 37) {
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        // Taken after each layout, so the limit below holds for the whole way down and not just
        // for the cells left at the end.
        mostCells = std::max(mostCells, table->cellCount());
        for (const auto& path : table->indexPathsForVisibleRows()) {
            gfx::Rect r = table->rectForRowAtIndexPath(path);
            // Both comparisons are strict: a row that merely touches an edge does not count as
            // visible. At y = 0 row 10 begins at 440, right on the lower edge, and must not be
            // listed.
            ASSERT_TRUE(r.maxY() > y && r.minY() < y + 440) << "row " << path.row << " is not visible";
        }
    }
    // The loop already ends here, as 11880 steps of 37 make 439560. Setting the offset again keeps
    // the checks on the last row independent of the step.
    table->setContentOffset({0, 10000 * 44.0 - 440});
    table->layoutIfNeeded();
    EXPECT_LE(mostCells, 12u) << "visible rows (at most 11 when partly shown) plus one";
    EXPECT_EQ(rows->maxAsked, 9999);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 9999})->textLabel()->text(), "Row 9999");
}

TEST_F(TableTest, TheDataSourceIsAskedOnlyForVisibleRowsWhenJumping)
{
    // Forgets rows 0 to 9 from the set-up, which would otherwise fail the range check.
    rows->asked.clear();
    // No layout is forced afterwards, so the call itself must have fetched the new rows by the
    // time they are checked. Rows 5000 to 5009 fill the view; 5010 would start on its lower edge.
    // Any row in between that was asked for on the way would show up in the set.
    table->scrollToRowAtIndexPath({0, 5000}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 5000 * 44.0);
    for (int row : rows->asked) {
        EXPECT_GE(row, 5000);
        EXPECT_LT(row, 5010);
    }
    EXPECT_EQ(rows->asked.size(), 10u);
}

// A reload gives each row still shown the cell that showed it, so its texts stay laid out; rows
// that moved on screen get whatever cell is free and show their own texts.
TEST_F(TableTest, AReloadGivesEachShownRowBackItsCell)
{
    // Bare addresses, kept to compare identity and never followed; they do not keep a cell alive.
    std::map<int, const TableViewCell*> before;
    for (const auto& path : table->indexPathsForVisibleRows())
        before[path.row] = table->cellForRowAtIndexPath(path).get();
    // The list grows but the offset stays, so rows 0 to 9 are shown before and after the reload
    // and must keep their cells.
    rows->count = 20000;
    table->reloadData();
    for (const auto& [row, cell] : before)
        EXPECT_EQ(table->cellForRowAtIndexPath({0, row}).get(), cell) << row;

    // Now rows 3 to 12 are in view. Rows 10 to 12 take over cells that showed other rows, so from
    // here on texts are compared instead of addresses.
    table->setContentOffset({0, 3 * 44.0});
    table->layoutIfNeeded();
    table->reloadData();
    for (const auto& path : table->indexPathsForVisibleRows())
        EXPECT_EQ(table->cellForRowAtIndexPath(path)->textLabel()->text(), "Row " + std::to_string(path.row));
    EXPECT_LE(table->cellCount(), 12u);
}

TEST_F(TableTest, TapSelectsAndTellsTheDelegateCodeSelectionDoesNot)
{
    // y = 152 falls inside row 3, which spans 132 to 176.
    driver->tap({100, 44 * 3 + 20});
    EXPECT_EQ(rows->selected, (std::vector<int>{3}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    // Selecting from code moves the single selection from row 3 to row 5, yet the delegate's list
    // still holds just the tap.
    table->selectRowAtIndexPath(IndexPath{0, 5}, false, TableViewScrollPosition::None);
    EXPECT_EQ(rows->selected.size(), 1u);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    driver->drag({100, 300}, {100, 100}, 0.3, 10); // a drag scrolls and selects nothing
    EXPECT_EQ(rows->selected.size(), 1u);
    EXPECT_GT(table->contentOffset().y, 0);
}

TEST_F(TableTest, SwipeToDeleteCommitsTheSwipedRow)
{
    // Runs leftwards along y = 110, the middle of row 2. The swipe alone deletes nothing: it
    // brings up the button, and the row goes when that is tapped.
    driver->swipe({300, 44 * 2 + 22}, {100, 44 * 2 + 22});
    ASSERT_TRUE(table->deleteConfirmationIndexPath());
    EXPECT_EQ(*table->deleteConfirmationIndexPath(), (IndexPath{0, 2}));
    auto button = driver->findByText("Delete");
    ASSERT_TRUE(button);
    driver->tap(button);
    EXPECT_EQ(rows->deleted, (std::vector<int>{2}));
    driver->advance(0.5);
    EXPECT_EQ(table->numberOfRowsInSection(0), 9999);
    // Row texts come from the index, so the cell that moved up from index 3 would still say "Row
    // 3". Reading "Row 2" here shows that the table asked for it anew after the deletion.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "Row 2");
    EXPECT_FALSE(driver->findByText("Delete"));

    driver->swipe({300, 44 * 4 + 22}, {100, 44 * 4 + 22});
    EXPECT_TRUE(table->deleteConfirmationIndexPath());
    // This tap lands on row 6, which spans 264 to 308, while the button belongs to row 4. It must
    // neither delete row 4 nor select row 6, as the last two checks confirm.
    driver->tap({100, 300}); // a tap elsewhere only takes the button away
    EXPECT_FALSE(table->deleteConfirmationIndexPath());
    EXPECT_EQ(rows->deleted.size(), 1u);
    EXPECT_TRUE(rows->selected.empty());
}

// Grouped sections with titles, and plain headers that stay on top.
class Sections : public TableViewDataSource {
public:
    int numberOfSectionsInTableView(TableView&) override { return 3; }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath path) override
    {
        // Makes a fresh cell on each call and never takes one from the table's pool, so no text
        // can be left over from another row.
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "");
        cell->textLabel()->setText("Item " + std::to_string(path.section) + "." + std::to_string(path.row));
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        return "Section " + std::to_string(section);
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "B", "C"}; }
};

TEST_F(TableTest, PlainHeadersStayPinnedWhileTheirSectionShows)
{
    auto sections = std::make_shared<Sections>();
    table->setDataSource(sections);
    // An empty weak pointer detaches Rows, which the fixture had set as delegate, so that Sections
    // alone describes this list.
    table->setDelegate(std::weak_ptr<TableViewDelegate>());
    table->reloadData();
    EXPECT_TRUE(driver->findByText("Section 0"));
    table->setContentOffset({0, 300});
    table->layoutIfNeeded();
    auto header = table->headerViewForSection(0);
    ASSERT_TRUE(header);
    // Header frames are in content coordinates, so a header pinned to the top edge has the offset
    // itself as its y. Section 0 has 20 rows of 44, which is 880 points, and so still reaches well
    // past 300.
    EXPECT_EQ(header->frame().origin.y, 300);
    double sectionEnd = table->rectForSection(0).maxY();
    // With 10 points of section 0 left, its header no longer fits below the top edge. It has to
    // stop at the end of its section and slide out upwards, while header 1 sits directly beneath
    // it.
    table->setContentOffset({0, sectionEnd - 10});
    table->layoutIfNeeded();
    EXPECT_EQ(table->headerViewForSection(0)->frame().maxY(), sectionEnd) << "pushed up by the next section";
    EXPECT_EQ(table->headerViewForSection(1)->frame().origin.y, sectionEnd);
}

// Counts the grid's questions.
class GridSource : public GridViewDataSource {
public:
    int rows = 100;
    // Cells created, as opposed to filled, which records each text written. Comparing the two
    // tells a reused cell from a new one.
    int made = 0;
    std::vector<std::pair<int, int>> filled;
    int numberOfColumns(GridView&) override { return 5; }
    int numberOfRows(GridView&, int) override { return rows; }
    // The odd first column makes positions telling: the total is 195 + 4 x 200 = 995, and column 3
    // starts at 195 + 200 + 200 = 595.
    double widthForColumn(GridView&, int column) override { return column == 0 ? 195 : 200; }
    double heightForCell(GridView&, IndexPath) override { return 120; }
    std::shared_ptr<View> newCellView(GridView&, IndexPath, int) override
    {
        ++made;
        auto label = std::make_shared<Label>();
        // Without a background of its own the label lets the colour of its row show through.
        label->setBackgroundColor(std::nullopt);
        return label;
    }
    void fillCell(GridView&, View& cell, IndexPath path, int column) override
    {
        filled.push_back({path.row, column});
        // The cast holds because newCellView creates nothing but labels. A cell may come from
        // another row, so everything that depends on the row has to be written here.
        static_cast<Label&>(cell).setText(std::to_string(path.row) + ":" + std::to_string(column));
    }
    gfx::Color backgroundColorForRow(GridView&, IndexPath path) override
    {
        return path.row % 2 ? gfx::Color::rgb255(249, 249, 249) : gfx::Color{1, 1, 1, 1};
    }
};

TEST_F(TableTest, GridAsksForNewCellsOnlyWithoutARowToReuseAndFillsEveryShownCell)
{
    auto source = std::make_shared<GridSource>();
    auto grid = std::make_shared<GridView>(gfx::Rect{0, 85, 1024, 617});
    grid->setShowsHeaderRow(false);
    grid->setShowsHeaderColumn(false);
    grid->setShowsSectionHeaders(false);
    grid->setBoldSeparatorLineWidth(0);
    grid->setNormalSeparatorLineWidth(0);
    grid->setDataSource(source);
    root->addSubview(grid);
    driver->settle();
    EXPECT_EQ(grid->contentSize(), gfx::Size(995, 12000));
    EXPECT_EQ(grid->visibleRows().size(), 6u); // 617 / 120: five whole rows and a part
    // Six rows of five columns.
    EXPECT_EQ(source->made, 30);
    EXPECT_EQ(source->filled.size(), 30u);
    EXPECT_EQ(grid->cellViewAt({0, 1}, 3)->frame().origin.x, 595);

    // Moves down by exactly one row: row 0 leaves and row 6 comes in. Its five cells are refilled,
    // taking the count from 30 to 35, while rows 1 to 5 are left alone.
    grid->setContentOffset({0, 120});
    grid->layoutIfNeeded();
    EXPECT_EQ(source->made, 30) << "row 0 went to the pool and serves row 6";
    EXPECT_EQ(source->filled.size(), 35u);
    EXPECT_EQ(source->filled.back(), (std::pair<int, int>{6, 4}));
    EXPECT_EQ(static_cast<Label&>(*grid->cellViewAt({0, 6}, 0)).text(), "6:0");

    source->filled.clear();
    // Rows 50 to 55 share nothing with rows 1 to 6, so all 30 cells are filled again, and still
    // none is made.
    grid->setContentOffset({0, 120 * 50});
    grid->layoutIfNeeded();
    EXPECT_EQ(source->made, 30);
    EXPECT_EQ(source->filled.size(), 30u);
    // The colour sits on the row view that holds the cells, hence the superview. It has to follow
    // the new row number, grey for 51 and white for 50, whatever row the view served before.
    EXPECT_EQ(grid->cellViewAt({0, 51}, 0)->superview()->backgroundColor(), gfx::Color::rgb255(249, 249, 249));
    EXPECT_EQ(grid->cellViewAt({0, 50}, 0)->superview()->backgroundColor(), gfx::Color(1, 1, 1, 1));
}

// The headers are asked for only when switched on.
class HeaderGridSource : public GridSource {
public:
    int columnHeaders = 0, rowHeaders = 0, corners = 0, sectionHeaders = 0;
    double heightForHeaderRow(GridView&) override { return 40; }
    double widthForHeaderColumn(GridView&) override { return 60; }
    std::shared_ptr<View> topLeftHeaderCell(GridView&) override
    {
        ++corners;
        return std::make_shared<View>();
    }
    std::shared_ptr<View> headerCellForColumn(GridView&, int) override
    {
        ++columnHeaders;
        return std::make_shared<Label>();
    }
    std::shared_ptr<View> headerCellForRow(GridView&, IndexPath) override
    {
        ++rowHeaders;
        return std::make_shared<Label>();
    }
    std::shared_ptr<View> sectionHeaderCell(GridView&, int, int) override
    {
        ++sectionHeaders;
        return std::make_shared<Label>();
    }
};

TEST_F(TableTest, GridHeadersAreAskedForOnlyWhenSwitchedOn)
{
    auto source = std::make_shared<HeaderGridSource>();
    // Three rows of 120 fit into the height of 700, so each row header is in view and the expected
    // count is the full 3.
    source->rows = 3;
    auto grid = std::make_shared<GridView>(gfx::Rect{0, 0, 1024, 700});
    // The header row and column keep their defaults, which the counts below show to be on.
    grid->setShowsSectionHeaders(false);
    grid->setDataSource(source);
    root->addSubview(grid);
    driver->settle();
    EXPECT_EQ(source->corners, 1);
    EXPECT_EQ(source->columnHeaders, 5);
    EXPECT_EQ(source->rowHeaders, 3);
    EXPECT_EQ(source->sectionHeaders, 0);
    EXPECT_EQ(grid->contentSize(), gfx::Size(60 + 995, 40 + 3 * 120));
    EXPECT_EQ(grid->cellViewAt({0, 0}, 0)->frame().origin.x, 60);
    EXPECT_EQ(grid->rectForRow({0, 0}).origin.y, 40);

    grid->setShowsHeaderRow(false);
    grid->setShowsHeaderColumn(false);
    grid->setShowsSectionHeaders(true);
    driver->settle();
    EXPECT_EQ(source->columnHeaders, 5) << "no header row: not asked again";
    EXPECT_EQ(source->rowHeaders, 3);
    // One for each of the five columns.
    EXPECT_EQ(source->sectionHeaders, 5);
    // The same 40 as before but from another source: the header row is gone and the section header
    // has taken its place.
    EXPECT_EQ(grid->rectForRow({0, 0}).origin.y, 40) << "below the 40-point section header";
    driver->render();
}

TEST_F(TableTest, GroupedRowsFillOnlyTheirRoundedPanel)
{
    auto grouped = std::make_shared<TableView>(gfx::Rect{0, 0, 400, 440}, TableViewStyle::Grouped);
    auto sections = std::make_shared<Sections>();
    grouped->setDataSource(sections);
    root->addSubview(grouped);
    driver->settle();
    auto first = grouped->cellForRowAtIndexPath(IndexPath{0, 0});
    ASSERT_TRUE(first);
    // Hides the fixture's table of the same name: from here on the word means the colour of the
    // grouped table's background.
    gfx::Color table = *grouped->backgroundColor();
    for (double scale : {1.0, 2.0}) {
        window->setScale(scale);
        driver->render();
        // A null target gives window coordinates, which is what the pixel reader is handed.
        gfx::Rect f = first->convertRectTo(first->bounds(), nullptr);
        // Half a point inside the cell's rectangle, but outside the curve of its first row's
        // rounded corner. A row that painted its full rectangle would be caught here.
        gfx::Color corner = driver->pixel({f.minX() + 0.5, f.minY() + 0.5});
        EXPECT_NEAR(corner.red, table.red, 0.02) << "the corner outside the panel shows the table at " << scale << "x";
        EXPECT_NEAR(corner.blue, table.blue, 0.02);
        gfx::Color inside = driver->pixel({f.midX(), f.minY() + 4});
        EXPECT_GT(inside.red, 0.98) << "the panel is white";
    }
}

// A long list's scroll indicator, the table's and the multi-column grid's alike: flashed half way
// down 100,000 rows it stands at the middle of the right edge, at its least length, and it goes
// when the flash is over.
TEST_F(TableTest, ALongListShowsItsScrollIndicatorWhereItIsScrolled)
{
    rows->count = 100000;
    // The set-up laid out 10000 rows; the new count takes effect with this reload.
    table->reloadData();
    auto source = std::make_shared<GridSource>();
    source->rows = 100000;
    auto grid = std::make_shared<GridView>(gfx::Rect{400, 0, 624, 440});
    grid->setShowsHeaderRow(false);
    grid->setShowsHeaderColumn(false);
    grid->setShowsSectionHeaders(false);
    grid->setDataSource(source);
    root->addSubview(grid);
    driver->settle();
    for (ScrollView* list : {static_cast<ScrollView*>(table.get()), static_cast<ScrollView*>(grid.get())}) {
        SCOPED_TRACE(list == table.get() ? "table" : "grid");
        // Half of the scrollable range, not of the content, so that the indicator's middle meets
        // the view's middle. In proportion it would be 440 x 440 / 4400000, under a twentieth of a
        // point, so its least length applies.
        list->setContentOffset({0, (list->contentSize().height - list->bounds().height()) / 2});
        list->flashScrollIndicators();
        driver->render();
        gfx::Rect f = list->frame();
        double x = f.maxX() - 3.5;
        EXPECT_LT(driver->pixel({x, f.midY()}).red, 0.8) << "the indicator at the middle";
        // White 14 points above and below the middle means that the indicator is shorter than 28.
        // The limit of 0.95 also admits the grid's grey rows, whose red is 249 / 255, about 0.976.
        EXPECT_GT(driver->pixel({x, f.midY() - 14}).red, 0.95) << "no longer than its least length";
        EXPECT_GT(driver->pixel({x, f.midY() + 14}).red, 0.95);
        driver->advance(1);
        driver->render();
        EXPECT_GT(driver->pixel({x, f.midY()}).red, 0.95) << "gone after the flash";
    }
}
