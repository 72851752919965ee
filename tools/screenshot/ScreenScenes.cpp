// Scenes of the screen machinery: navigation, form sheet, popover, alert and tables.
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GridView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tools/screenshot/Scenes.h"

#include <vector>

namespace screenshot {

namespace {

using namespace ui;

// A list of customers grouped by letter, or a grouped settings table.
class SampleTable : public TableViewDataSource, public TableViewDelegate {
public:
    // Chooses between two fixed data sets: four lettered sections of six rows each, or three
    // settings sections of 3, 2 and 1 rows. It must be set before a table asks for its counts,
    // because the methods below branch on it.
    bool grouped = false;

    int numberOfSectionsInTableView(TableView&) override { return grouped ? 3 : 4; }
    int numberOfRowsInSection(TableView&, int section) override
    {
        if (grouped)
            return section == 0 ? 3 : section == 1 ? 2 : 1;
        return 6;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override
    {
        if (grouped)
            return std::vector<std::string>{"Server", "Sync", "About"}[size_t(section)];
        // The section number is the distance from 'A', so section 2 is headed "C". The letters
        // have to agree with the index titles and with the initials of the names in
        // cellForRowAtIndexPath().
        return std::string(1, char('A' + section));
    }
    std::optional<std::string> titleForFooterInSection(TableView&, int section) override
    {
        if (grouped && section == 1)
            return std::string("Last sync 12/18/26 17:40");
        return std::nullopt;
    }
    std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override
    {
        if (grouped)
            return {};
        return {"A", "B", "C", "D"};
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, IndexPath path) override
    {
        // Settings cells are made anew for each request and not dequeued, so a switch or arrow
        // cannot carry over from another row.
        if (grouped) {
            auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "");
            // Short sections are padded with empty strings to fill the 3 by 3 arrays. The row
            // counts above keep the padding from being shown: section 1 reports two rows, so
            // labels[1][2] is not asked for.
            static const char* labels[3][3] = {{"Server address", "Port", "Path"}, {"Sync images", "Sync on login", ""},
                                               {"Version", "", ""}};
            static const char* values[3][3] = {{"sales.example.com", "8080", "/kalvoria"}, {"", "", ""}, {"1.0.0", "", ""}};
            cell->textLabel()->setText(labels[path.section][path.row]);
            cell->detailTextLabel()->setText(values[path.section][path.row]);
            // The sync rows carry a switch, the first on and the second off; the server rows carry
            // an arrow, and the version row has neither.
            if (path.section == 1) {
                auto toggle = std::make_shared<Switch>();
                toggle->setOn(path.row == 0);
                cell->setAccessoryView(toggle);
            } else if (path.section == 0) {
                cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
            }
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
            return cell;
        }
        // Null means that there is no cell to reuse yet, and a new one is made under the same
        // identifier so that it can be found later.
        auto cell = table.dequeueReusableCellWithIdentifier("customer");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "customer");
        // A reused cell still holds the content of its former row, so both texts and the accessory
        // are set every time. Section 2, row 1 becomes "Chen & Sons 2", "Customer no. 1021" and a
        // checkmark.
        static const char* names[] = {"Anders", "Barker", "Chen", "Dupont"};
        cell->textLabel()->setText(std::string(names[path.section]) + " & Sons " + std::to_string(path.row + 1));
        cell->detailTextLabel()->setText("Customer no. " + std::to_string(1000 + path.section * 10 + path.row));
        cell->setAccessoryType(path.row == 1 ? TableViewCellAccessoryType::Checkmark
                                             : TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// Owned at file level so that the sources outlive the scene functions, which return before the
// picture is taken. Several tables can use one source because it keeps no state about a particular
// table.
std::shared_ptr<SampleTable> g_plain = std::make_shared<SampleTable>();
std::shared_ptr<SampleTable> g_grouped = [] {
    auto t = std::make_shared<SampleTable>();
    t->grouped = true;
    return t;
}();

// A screen filled by one table. The flag passed to the constructor selects the table's style and
// its data source together, so the two cannot disagree.
class ListScreen : public ViewController {
public:
    explicit ListScreen(std::string title, bool grouped) : m_grouped(grouped) { setTitle(title); }
    void viewDidLoad() override
    {
        auto table = std::make_shared<TableView>(view()->bounds(),
                                                 m_grouped ? TableViewStyle::Grouped : TableViewStyle::Plain);
        // The frame is taken from the bounds at load time; the mask lets the table follow when the
        // view is resized afterwards.
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        auto source = m_grouped ? g_grouped : g_plain;
        table->setDataSource(source);
        table->setDelegate(source);
        view()->addSubview(table);
        m_table = table;
    }
    // Null until viewDidLoad() has run, so a scene lets the driver settle before it uses the
    // table.
    std::shared_ptr<TableView> m_table;

private:
    bool m_grouped;
};

class DetailScreen : public ViewController {
public:
    // The title repeats the customer that SampleTable shows in section 2, row 1, but nothing is
    // passed from the list: all values here are fixed.
    DetailScreen() { setTitle("Chen & Sons 2"); }
    void viewDidLoad() override
    {
        view()->setBackgroundColor(gfx::Color::rgb255(219, 226, 237));
        const char* captions[] = {"Company", "Contact", "Phone", "Email"};
        const char* values[] = {"Chen & Sons", "Li Chen", "+86 21 5555 0102", "li.chen@example.com"};
        // Each pass places a caption and its field on one line, 56 below the previous one: i = 2
        // gives y = 172. Captions end at x = 160 and fields start at 170.
        for (int i = 0; i < 4; ++i) {
            auto label = std::make_shared<Label>(gfx::Rect{40, 60.0 + i * 56, 120, 31});
            // No background colour, so the view's blue-grey shows behind the caption.
            label->setBackgroundColor(std::nullopt);
            label->setText(captions[i]);
            label->setFont(gfx::Font::boldSystemFont(17));
            label->setTextColor(gfx::Color::rgb255(76, 86, 108));
            view()->addSubview(label);
            auto field = std::make_shared<TextField>(gfx::Rect{170, 60.0 + i * 56, 320, 31});
            field->setBorderStyle(TextBorderStyle::RoundedRect);
            field->setText(values[i]);
            view()->addSubview(field);
        }
        auto save = Button::make(ButtonType::RoundedRect, {170, 300, 140, 44});
        save->setTitle("Save", StateNormal);
        view()->addSubview(save);
        // The button belongs to the navigation bar, which is why both scenes using this screen
        // place it in a NavigationController.
        navigationItem().setRightBarButtonItem(std::make_shared<BarButtonItem>("Done", BarButtonItemStyle::Done));
    }
};

void navigation(Window& window, TestDriver& driver)
{
    auto list = std::make_shared<ListScreen>("Customers", false);
    list->navigationItem().setLeftBarButtonItem(std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Bordered));
    auto nav = std::make_shared<NavigationController>(list);
    window.setRootViewController(nav);
    // The list is brought to rest first, so that the animated push starts from a finished screen.
    driver.settle();
    nav->pushViewController(std::make_shared<DetailScreen>(), true);
    driver.advance(0.15); // mid-slide is not wanted: finish it
    driver.advance(1);
}

void table(Window& window, TestDriver& driver)
{
    auto list = std::make_shared<ListScreen>("Customers", false);
    auto nav = std::make_shared<NavigationController>(list);
    window.setRootViewController(nav);
    driver.settle();
    // These calls need the table that viewDidLoad() creates, hence after settle(). The selected
    // row is section 1, row 2, "Barker & Sons 3"; ScrollPosition None leaves the offset at 150.
    list->m_table->setContentOffset({0, 150});
    list->m_table->selectRowAtIndexPath(IndexPath{1, 2}, false, TableViewScrollPosition::None);
}

void groupedTable(Window& window, TestDriver& driver)
{
    auto settings = std::make_shared<ListScreen>("Settings", true);
    auto nav = std::make_shared<NavigationController>(settings);
    window.setRootViewController(nav);
    driver.settle();
}

void formSheet(Window& window, TestDriver& driver)
{
    auto list = std::make_shared<ListScreen>("Customers", false);
    auto nav = std::make_shared<NavigationController>(list);
    window.setRootViewController(nav);
    driver.settle();
    // The sheet gets a navigation controller of its own, which gives it a bar for the title and
    // the Done button. The presentation style has to be set before the controller is presented.
    auto detailNav = std::make_shared<NavigationController>(std::make_shared<DetailScreen>());
    detailNav->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    list->presentViewController(detailNav, true);
    driver.advance(1);
}

// Shows the same rows as the plain customer list. The text in the search bar does not filter them,
// and no delegate is set.
class SearchResults : public ViewController {
public:
    void viewDidLoad() override
    {
        auto table = std::make_shared<TableView>(view()->bounds());
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table->setDataSource(g_plain);
        view()->addSubview(table);
    }
};

void popover(Window& window, TestDriver& driver)
{
    auto list = std::make_shared<ListScreen>("Customers", false);
    auto nav = std::make_shared<NavigationController>(list);
    window.setRootViewController(nav);
    auto search = std::make_shared<SearchBar>(gfx::Rect{0, 0, 320, 44});
    search->setText("chen");
    list->navigationItem().setTitleView(search);
    driver.settle();
    auto content = std::make_shared<SearchResults>();
    auto controller = std::make_shared<PopoverController>(content);
    controller->setPopoverContentSize({340, 480});
    // The rectangle is in the search bar's own coordinates, so the bar must already have its place
    // in the window; that is why the driver settles before this.
    controller->presentPopoverFromRect(search->bounds(), search, PopoverArrowAny, true);
    driver.advance(1);
}

void alert(Window& window, TestDriver& driver)
{
    auto list = std::make_shared<ListScreen>("Customers", false);
    window.setRootViewController(std::make_shared<NavigationController>(list));
    driver.settle();
    // The empty weak pointer means that no delegate hears of a pressed button; the scene only
    // needs the box to be visible.
    auto box = std::make_shared<AlertView>("NOTIFICATION", "The order was submitted to the server.",
                                           std::weak_ptr<AlertViewDelegate>{}, "OK", std::vector<std::string>{"Print"});
    box->show();
    driver.advance(1);
}

// A fixed stock list of 40 rows and 5 columns. Cell work is split in two: newCellView() sets what
// depends on the column alone, and fillCell() adds the content of the row.
class InventoryGrid : public GridViewDataSource {
public:
    int numberOfColumns(GridView&) override { return 5; }
    int numberOfRows(GridView&, int) override { return 40; }
    double widthForColumn(GridView&, int column) override
    {
        // The widths add up to 995, which fits the 1024 wide grid without sideways scrolling. This
        // array and the header titles need one entry for each column that numberOfColumns()
        // reports.
        static const double widths[] = {150, 160, 250, 300, 135};
        return widths[column];
    }
    double heightForCell(GridView&, IndexPath) override { return 120; }
    double heightForHeaderRow(GridView&) override { return 40; }
    std::shared_ptr<View> headerCellForColumn(GridView&, int column) override
    {
        static const char* titles[] = {"SKU", "Image", "Product name", "Description", "Stock"};
        auto label = std::make_shared<Label>();
        label->setText(titles[column]);
        label->setFont(gfx::Font::boldSystemFont(16));
        label->setInsets({0, 10, 0, 10});
        label->setBackgroundColor(gfx::Color::rgb255(220, 224, 232));
        return label;
    }
    std::shared_ptr<View> newCellView(GridView&, IndexPath, int column) override
    {
        auto label = std::make_shared<Label>();
        label->setBackgroundColor(std::nullopt);
        // From column 2 on, text wraps over as many lines as it needs, 0 meaning no limit; the
        // first two columns keep to one line and cut off the end.
        label->setNumberOfLines(column >= 2 ? 0 : 1);
        label->setLineBreakMode(column >= 2 ? LineBreakMode::WordWrap : LineBreakMode::TruncateTail);
        label->setInsets({10, 10, 10, 10});
        label->setFont(gfx::Font::systemFont(15));
        return label;
    }
    void fillCell(GridView&, View& cell, IndexPath path, int column) override
    {
        // The cast is unchecked and relies on newCellView() making nothing but labels; another
        // kind of view there needs a matching change here.
        auto& label = static_cast<Label&>(cell);
        switch (column) {
        case 0:
            label.setText("SKU-" + std::to_string(20450 + path.row));
            break;
        case 1:
            // A plain coloured block takes the place of a product picture.
            label.setText("");
            label.setBackgroundColor(gfx::Color::rgb255(200, 208, 220));
            break;
        case 2:
            label.setText("Oak side table, model " + std::to_string(path.row + 1));
            break;
        case 3:
            label.setText("Solid oak with a natural oil finish; 45 x 45 x 60 cm.");
            break;
        default:
            // The stock repeats every seven rows, from 0 to 72 in steps of 12: row 10 gives 12 * 3
            // = 36. Row 0 and every seventh row after it show 0.
            label.setText(std::to_string(12 * (path.row % 7)));
            label.setTextAlignment(TextAlignment::Right);
        }
    }
    gfx::Color backgroundColorForRow(GridView&, IndexPath path) override
    {
        // Rows count from zero, so the first is white and the odd ones are light grey.
        return path.row % 2 ? gfx::Color::rgb255(249, 249, 249) : gfx::Color{1, 1, 1, 1};
    }
};

// Kept at file level for the same reason as the table sources: the grid still needs it after
// grid() has returned.
std::shared_ptr<InventoryGrid> g_grid = std::make_shared<InventoryGrid>();

void grid(Window& window, TestDriver& driver)
{
    auto screen = std::make_shared<ViewController>();
    screen->setTitle("Inventory");
    auto nav = std::make_shared<NavigationController>(screen);
    window.setRootViewController(nav);
    auto view = std::make_shared<GridView>(gfx::Rect{0, 0, 1024, 724});
    // InventoryGrid supplies headers for the columns only, so the header column and the section
    // headers are switched off.
    view->setShowsHeaderColumn(false);
    view->setShowsSectionHeaders(false);
    view->setDataSource(g_grid);
    screen->view()->addSubview(view);
    driver.settle();
}

void tabs(Window& window, TestDriver& driver)
{
    auto first = std::make_shared<NavigationController>(std::make_shared<ListScreen>("Customers", false));
    // The titles are set on the navigation controllers because these, and not the list screens
    // inside them, are the tab bar controller's children.
    first->tabBarItem().title = "Customers";
    auto second = std::make_shared<NavigationController>(std::make_shared<ListScreen>("Settings", true));
    second->tabBarItem().title = "Settings";
    auto controller = std::make_shared<TabBarController>();
    controller->setViewControllers({first, second});
    window.setRootViewController(controller);
    // The index refers to the list just set, so it comes after setViewControllers(); 1 is the
    // Settings tab.
    controller->setSelectedIndex(1);
    driver.settle();
}

}

// Stores the functions under their names without running them. They are local to this source file,
// so the registry is how the command reaches them.
void registerScreenScenes()
{
    registerScene("navigation", navigation);
    registerScene("table", table);
    registerScene("grouped-table", groupedTable);
    registerScene("formsheet", formSheet);
    registerScene("popover", popover);
    registerScene("alert", alert);
    registerScene("grid", grid);
    registerScene("tabs", tabs);
}

}
