// Scenes of the sales library over the sample library with a document in every state: its file
// grid alone and its tab in the shell, in English and Chinese ("-cn").
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryDetailController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaApplication.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncFileTableRst.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/SaleslibraryController.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "tools/sample-server/SampleData.h"
#include "tools/screenshot/Scenes.h"
#include "tools/screenshot/SceneSupport.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <filesystem>

namespace screenshot {

namespace {

// Stores one sample file where the application will look for it: PublicFunction turns the name and
// type into the path, so the same name under another type can lie elsewhere. A pair that yields no
// path is skipped without a message, and the result of the write is dropped. Writing the same name
// and type again replaces the content, which the scenes that open a document depend on.
void write(const std::string& name, int fileType, const std::string& bytes)
{
    auto path = PublicFunction::filePathWithName(name, fileType);
    if (!path)
        return;
    // The atomic write needs an existing parent folder. create_directories accepts one that is
    // already there, so several files can go into the same folder.
    std::filesystem::create_directories(path->parent_path());
    (void)core::FileManager::writeAtomically(*path, bytes);
}

// The sample library and three more documents: one only on the server, one outdated, one being
// fetched; the sample documents and every cover are on the device.
void fillLibrary(bool normalLayout)
{
    // The order matters: the scene's folders come first, then the session, and then the store and
    // the file paths are asked for, so that rows and files land in the scene's own place.
    useSceneFolders();
    CurrentSession::publish({.accountID = "rep1", .clientID = "Demo"});
    auto store = DataAccessManager::sharedDataModel();
    sample::SampleData data;
    // The rows take the same way in as a server reply, through the request's own decoder, instead
    // of being built by hand. If the decoder gives another type, the cast is null and the function
    // ends with no rows or files written; the callers still go on to show their screen.
    auto reply = std::dynamic_pointer_cast<SyncFileTableRst>(RequestSyncFileTable().RequestDecode(data.tableReply("file", true)));
    if (!reply)
        return;
    SyncFileTableRst& tables = *reply;
    // Adds a row by copying the first decoded one, so fields not set here keep valid values from
    // the sample; the decoded table must therefore hold at least one row. The copy is a new
    // entity, which leaves the original row unchanged.
    auto extra = [&](int id, const char* title, const char* name, const char* type, const char* cover) {
        auto file = std::make_shared<kalvoria_library_files_Entity>(*tables.libFileTable[0]);
        file->id = id;
        file->title = std::string(title);
        file->file_name = std::string(name);
        file->type = std::string(type);
        file->cover_image = std::string(cover);
        // The spelling "VEDIO" is the type value compared here, so a video row must use exactly
        // that. It gets a size and a running time, "12.4 MB,04:10", while any other type gets just
        // a size.
        file->info = std::string(std::string(type) == "VEDIO" ? "12.4 MB,04:10" : "845 KB");
        tables.libFileTable.push_back(file);
    };
    // The states come from what accompanies the rows. Document 4 gets a cover below but no
    // prices.pdf, document 5 has both its files and its id recorded separately in the store, and
    // document 6 is put into its fetching state later, by showGrid or showTab.
    extra(4, "Spring Price List", "prices.pdf", "PDF", "prices.png");
    extra(5, "Brand Book", "brand.pdf", "PDF", "brand.png");
    extra(6, "Assembly Video", "assembly.mp4", "VEDIO", "assembly.png");
    (void)store->saveToDatabaseLibraryFiles(tables.libFileTable);
    (void)store->saveToDatabaseLibraryCategory(tables.libCategoryTable);
    (void)store->saveToDatabaseLibraryFileId(5);
    for (const auto& [path, bytes] : data.files()) {
        // The prefix "library/cover_image/" is 20 characters long, so substr(20) leaves the bare
        // file name: "library/cover_image/a.png" becomes "a.png". Changing the prefix means
        // changing the number too.
        if (path.starts_with("library/cover_image/"))
            write(path.substr(20), PublicFunction::LibraryCover, bytes);
    }
    write("prices.png", PublicFunction::LibraryCover, sample::SampleData::makePng(180, 240, 220, 160, 40));
    write("brand.png", PublicFunction::LibraryCover, sample::SampleData::makePng(180, 240, 120, 80, 170));
    // These contents are just stubs that make the files exist. A scene that opens the guide or the
    // slides first writes a full document under the same name and type.
    write("guide.pdf", PublicFunction::PdfDocument, "%PDF-1.4");
    write("brand.pdf", PublicFunction::PdfDocument, "%PDF-1.4");
    write("tour.mp4", PublicFunction::VideoDocument, "video");
    write("season slides.pptx", PublicFunction::KeynoteDocument, "PK");
    // The layout is chosen through a configuration row, not a call on the grid. Its clientid
    // repeats the clientID of the session published above, so the row belongs to the signed-in
    // client. It has to be stored before the grid is created.
    if (normalLayout) {
        auto row = std::make_shared<ConfigEntity>();
        row->_id = "1";
        row->clientid = "Demo";
        row->configType = "left_panel";
        row->desc = "normal";
        (void)store->syncConfigData(RecordList<ConfigEntity>{row});
    }
}

// Shows the grid as the window's root, without the shell around it. Language, data and application
// object are set up before the controller is made, so it finds them in place when it loads. The
// grid is returned for a scene's further steps.
std::shared_ptr<LibraryDetailController> showGrid(ui::Window& window, ui::TestDriver& driver, int language, bool normalLayout)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    fillLibrary(normalLayout);
    KalvoriaApplication::setShared(sceneApplication(window));
    auto grid = std::make_shared<LibraryDetailController>();
    window.setRootViewController(grid);
    window.makeKeyAndVisible();
    if (normalLayout) {
        // With the category panel closed the full-width grid starts at the left edge.
        grid->productShowView()->setFrame({0, 0, 1024, LibraryDetailController::kGridHeight});
        // A notification reaches those observers that are registered when it is posted, so this
        // follows the creation and display of the grid.
        core::NotificationCenter::defaultCenter().post(library::kDisplayTwoColumn, -1);
    }
    // The tiles are looked up after the screen has settled. The cache is asked for key 6, the id
    // given to the assembly video in fillLibrary; if that tile is missing, the scene goes on
    // without a progress bar.
    driver.settle();
    // The assembly video is coming in.
    if (auto tile = grid->materialsCellCache().count(6) ? grid->materialsCellCache().at(6) : nullptr) {
        tile->showFetching();
        // No transfer runs in the scene. The bar is set by hand to 0.45, a little under half, so
        // the picture is the same on every run.
        tile->downprogressview()->setProgress(0.45);
    }
    driver.advance(1);
    return grid;
}

// Registers a grid scene twice, for language 1 under the plain name and for language 2 with "-cn"
// added: "library-grid" also gives "library-grid-cn". The step is optional, as an empty
// std::function tests false. No driver time follows the step, so a step that needs some must
// advance the driver itself.
void add(const std::string& name, bool normalLayout, std::function<void(LibraryDetailController&, ui::TestDriver&)> step = {})
{
    for (int language : {1, 2}) {
        // The captures are copies, so the scene stays valid when it runs after this function has
        // returned and its locals are gone.
        registerScene(language == 1 ? name : name + "-cn", [=](ui::Window& window, ui::TestDriver& driver) {
            auto grid = showGrid(window, driver, language, normalLayout);
            if (step)
                step(*grid, driver);
        });
    }
}

// The library tab in the shell, as a representative sees it after a tap on its button.
std::shared_ptr<SaleslibraryController> showTab(ui::Window& window, ui::TestDriver& driver, int language)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    fillLibrary(false);
    // The module list must be in place before the shell is created on the lines below, since the
    // shell's tabs are asked for right after.
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    KalvoriaApplication::setShared(sceneApplication(window));
    auto shell = UITabBarControllerExt::create();
    auto root = std::make_shared<ui::NavigationController>(shell);
    root->setNavigationBarHidden(true);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    // The returned view is not used; the call makes sure the shell's view exists before a tab is
    // selected in it.
    shell->view();
    shell->selectTab(UITabBarControllerExt::kTabSalesLibrary);
    driver.advance(1);
    // The result is null when the tab's root is some other controller. That null is also the
    // return value, and addTab then skips the scene's step.
    auto tab = std::dynamic_pointer_cast<SaleslibraryController>(shell->rootOfTab(UITabBarControllerExt::kTabSalesLibrary));
    if (tab && tab->grid()) {
        if (auto tile = tab->grid()->materialsCellCache().count(6) ? tab->grid()->materialsCellCache().at(6) : nullptr) {
            tile->showFetching();
            tile->downprogressview()->setProgress(0.45);
        }
    }
    driver.advance(1);
    return tab;
}

// The counterpart of add for the tab in the shell, with the same naming by language. It differs in
// two ways: a step is skipped when showTab found no tab, and driver time passes after the step.
void addTab(const std::string& name, std::function<void(SaleslibraryController&, ui::TestDriver&)> step = {})
{
    for (int language : {1, 2}) {
        registerScene(language == 1 ? name : name + "-cn", [=](ui::Window& window, ui::TestDriver& driver) {
            auto tab = showTab(window, driver, language);
            if (tab && step)
                step(*tab, driver);
            // Gives the step's changes time to appear, so short steps need no advance of their
            // own. A step that advances by 1.5 at its end has 2.5 behind it in total.
            driver.advance(1);
        });
    }
}

// The scenes register themselves during static initialization: the lambda runs once to give this
// constant its value, and the value itself carries no information.
const bool registered = [] {
    addTab("library");
    addTab("library-nopanel", [](SaleslibraryController& tab, ui::TestDriver&) { tab.ControlMasterClicked(); });
    addTab("library-mymaterials", [](SaleslibraryController& tab, ui::TestDriver& driver) {
        tab.btncolectionClicked();
        driver.advance(1.5);
    });
    addTab("library-edit", [](SaleslibraryController& tab, ui::TestDriver& driver) {
        tab.btncolectionClicked();
        // The switch to the representative's own materials gets time to finish before the delete
        // button is pressed, so that editing starts on the new list.
        driver.advance(1.5);
        tab.btnDeleteFile();
    });
    addTab("library-search", [](SaleslibraryController& tab, ui::TestDriver&) {
        // Setting the text fills the box, and the delegate method is then called by hand with the
        // same string to start the search. The two strings must agree, or the picture would show a
        // query that does not fit its results.
        tab.searchBar()->setText("s");
        tab.textDidChange(*tab.searchBar(), "s");
    });
    addTab("library-noresult", [](SaleslibraryController& tab, ui::TestDriver&) {
        tab.searchBar()->setText("zzz");
        tab.textDidChange(*tab.searchBar(), "zzz");
    });
    addTab("library-category", [](SaleslibraryController& tab, ui::TestDriver&) {
        if (auto panel = tab.catalog())
            panel->didSelectRowAtIndexPath(*panel->catatable(), {0, 1});
    });
    // The guide and the slides opened from their tiles, as real documents.
    addTab("library-open-pdf", [](SaleslibraryController& tab, ui::TestDriver& driver) {
        gfx::PdfContext pdf;
        // The page size 612 by 792 is US Letter in points, 8.5 and 11 inches at 72 points each.
        // Drawing goes to the context of the page begun last, so it is fetched anew in each round,
        // and finish comes after the third page.
        for (int page = 1; page <= 3; ++page) {
            gfx::Context* c = pdf.beginPage({612, 792});
            c->setFillColor(gfx::Color::rgb255(200, 60, 50));
            c->fillRect({0, 0, 612, 120});
            c->setFillColor(gfx::Color::white());
            c->drawText("Product Guide, page " + std::to_string(page), gfx::Font::boldSystemFont(30), {40, 40, 540, 44});
        }
        auto bytes = pdf.finish();
        // This replaces the stub from fillLibrary, as name and type give the same path. It must
        // happen before the tile is pressed, because opening the tile reads the file.
        write("guide.pdf", PublicFunction::PdfDocument, std::string(bytes.begin(), bytes.end()));
        if (auto tile = tab.grid()->tileAt(2)) {
            tile->fileviewBtnClicked();
            driver.advance(1);
        }
    });
    addTab("library-open-presentation", [](SaleslibraryController& tab, ui::TestDriver& driver) {
        // A flat presentation that LibreOffice reads whatever the file is named.
        write("season slides.pptx", PublicFunction::KeynoteDocument, R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles><style:style style:name="band" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#3c9f5a" draw:stroke="none"/></style:style>
<style:style style:name="big" style:family="paragraph"><style:text-properties fo:font-size="40pt" fo:font-weight="bold" fo:color="#ffffff"/></style:style></office:automatic-styles>
<office:body><office:presentation><draw:page draw:name="One"><draw:rect draw:style-name="band" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="5cm"/><draw:frame svg:x="1.5cm" svg:y="1.2cm" svg:width="25cm" svg:height="3cm"><draw:text-box><text:p text:style-name="big">Season Slides</text:p></draw:text-box></draw:frame></draw:page></office:presentation></office:body></office:document>
)");
        if (auto tile = tab.grid()->tileAt(3)) {
            tile->fileviewBtnClicked();
            driver.settle();
        }
    });
    addTab("library-related", [](SaleslibraryController&, ui::TestDriver& driver) {
        auto popup = std::make_shared<ProductRelatedFileController>("ProductRelatedFileController");
        auto store = DataAccessManager::sharedDataModel();
        popup->setLibraryFileArray(store->getAllLibFiles());
        // showTab made a navigation controller the window's root, so the popup can be pushed on
        // it, without animation. Its file list is set beforehand, from the rows fillLibrary
        // stored.
        auto root = std::dynamic_pointer_cast<ui::NavigationController>(driver.window().rootViewController());
        if (root)
            root->pushViewController(popup, false);
    });
    add("library-grid", true);
    add("library-grid-two", false);
    add("library-grid-edit", false, [](LibraryDetailController& grid, ui::TestDriver& driver) {
        // The status is set before the notification is posted, since observers run during the post
        // and may read it.
        if (auto app = KalvoriaApplication::shared())
            app->setEditStatus(true);
        core::NotificationCenter::defaultCenter().post(library::kAddDeleteFileBtn);
        if (auto slides = grid.tileAt(2)) {
            grid.didSelectedDeleteImage(*slides);
            // Deleting asks for confirmation, so the scene answers the newest alert: the grid is
            // told that button 0 was chosen, and the alert is then dismissed with the same index.
            // The list is a local copy, so back() names the same alert in both calls. With no
            // alert showing, the deletion is left unanswered.
            auto alerts = ui::AlertView::visibleAlerts();
            if (!alerts.empty()) {
                grid.clickedButtonAtIndex(*alerts.back(), 0);
                alerts.back()->dismissWithClickedButtonIndex(0, false);
            }
        }
        driver.advance(0.1);
    });
    return true;
}();

}

}
