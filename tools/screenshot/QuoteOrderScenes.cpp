// Scenes of the order form, the signature pad, the print options, the open-in menu and the order
// list, in English and Chinese, over a sample order in a store of their own.
#include "Config/ConfigManager.h"
#include "Classes/QuoteOrders/PainterViewController.h"
#include "Classes/QuoteOrders/QuoteOrderHistoryController.h"
#include "Classes/QuoteOrders/QuoteOrderPDFViewController.h"
#include "Core/CurrentSession.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/samples/SampleOrder.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace screenshot {

namespace {

namespace fs = std::filesystem;

// Common start of the form scenes: it prepares language, session, configuration and a seeded
// store, then shows the form over a sample order and returns it for further steps. The form is
// built last because the earlier steps set shared state that it may read. The optional SKUs
// replace those of the first order lines.
std::shared_ptr<QuoteOrderPDFViewController> showForm(ui::Window& window, ui::TestDriver& driver, int language, int lines,
                                                      const std::vector<std::string>& skus = {})
{
    useLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "scene"});
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    std::string customer = language == 2 ? "华东贸易有限公司" : "Harbour Office Supplies";
    // The store and the order shown below are made from the same customer and line count, so the
    // two agree.
    samples::seedOrderStore(*DataAccessManager::sharedDataModel(), customer, lines);
    auto form = std::make_shared<QuoteOrderPDFViewController>();
    auto order = samples::sampleOrder(customer, lines);
    // Stops at the shorter of the two lists, so surplus SKUs are ignored and surplus lines keep
    // their own. This is done before setOrder, so the form receives the final values.
    for (size_t i = 0; i < skus.size() && i < order->items.size(); ++i)
        order->items[i]->sku = skus[i];
    form->setOrder(order);
    window.setRootViewController(form);
    driver.settle();
    return form;
}

void orderForm(ui::Window& window, ui::TestDriver& driver, int language)
{
    // Zero lines: the form with its header and totals but no items.
    showForm(window, driver, language, 0);
}

void signedOrderForm(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto form = showForm(window, driver, language, 3);
    // The image is placed straight into the form's signature view; drawing on the pad is left to
    // signaturePad.
    form->signatureValue()->setImage(samples::sampleSignature());
    auto scroller = form->containerView();
    // Scrolls to the very end: with content 1500 high in a view of 700, the offset is 800. The
    // content size can be relied on because showForm has already let the layout settle.
    scroller->setContentOffset({0, scroller->contentSize().height - scroller->bounds().height()});
}

// SKUs as the stand-in server makes them, and one too long for its cell even in a smaller font.
void orderFormSkus(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto form = showForm(window, driver, language, 3, {"SKU-10", "KV-1084", "SKU-1000042"});
    form->containerView()->setContentOffset({0, 420});
}

// Draws on the pad through real touch events, so the picture shows what the canvas makes of them.
void signaturePad(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto form = showForm(window, driver, language, 1);
    auto pad = std::make_shared<PainterViewController>();
    form->presentViewController(pad, false);
    // The canvas needs its final frame before it is converted below, otherwise the strokes would
    // land in the wrong place.
    driver.settle();
    // In window points: the pad's view begins below the status bar.
    gfx::Rect c = pad->canvasView()->convertRectTo(pad->canvasView()->bounds(), nullptr);
    // Turns fractions of the canvas into window points, so the drawing keeps its shape at any
    // canvas size. For a canvas starting at x = 100 and 800 wide, 0.12 becomes 196.
    auto at = [c](double x, double y) { return gfx::Point{c.x() + c.width() * x, c.y() + c.height() * y}; };
    // Each of the four strokes starts where the last one ended, so together they form one zigzag
    // line. The final tap checks that a touch without movement leaves a mark too.
    driver.drag(at(0.12, 0.62), at(0.3, 0.28), 0.3, 12);
    driver.drag(at(0.3, 0.28), at(0.42, 0.66), 0.3, 12);
    driver.drag(at(0.42, 0.66), at(0.6, 0.35), 0.3, 12);
    driver.drag(at(0.6, 0.35), at(0.86, 0.55), 0.3, 12);
    driver.tap(at(0.9, 0.3));
}

void printOptions(ui::Window& window, ui::TestDriver& driver, int language)
{
    // Replaces the services before the form exists, so the tap on the print button meets the
    // showcase printers and not those of the machine.
    useShowcaseServices();
    auto form = showForm(window, driver, language, 1);
    driver.tap(form->btnPrintPdf());
}

// The job taken by the printer: a toast says so.
void printSent(ui::Window& window, ui::TestDriver& driver, int language)
{
    printOptions(window, driver, language);
    window.makeKeyAndVisible();
    // The toast lasts under two seconds: the job is sent once the scene has settled.
    beforeRender([&driver] {
        // Looked up when the hook runs, not when it is registered. If the pop-over or its panel is
        // missing, nothing is tapped and the picture simply lacks the toast. The hook holds the
        // driver by reference, so the driver must still be alive at that time.
        auto popover = services::PrintInteractionController::sharedPrintController()->optionsPopover();
        auto panel = popover ? std::dynamic_pointer_cast<services::PrintOptionsViewController>(popover->contentViewController()) : nullptr;
        if (!panel)
            return;
        driver.tap(panel->printButton());
        // Long enough for the toast to appear and well within its lifetime.
        driver.advance(0.4);
    });
}

void printUnavailable(ui::Window& window, ui::TestDriver& driver, int language)
{
    useShowcaseServices();
    // Comes after the showcase services are installed and before the tap, so that the print button
    // finds no printer.
    usePrintersGone();
    auto form = showForm(window, driver, language, 1);
    driver.tap(form->btnPrintPdf());
    driver.advance(1);
}

// Shows the open-in menu over a private XDG data tree, so it lists the two viewers made up here
// and not the programs installed on the machine. The tree and both environment variables must be
// ready before the menu is opened. The variables stay set for the rest of the process.
void openInMenu(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto form = showForm(window, driver, language, 1);
    fs::path data = sceneFolder() / "xdg";
    fs::create_directories(data / "applications");
    std::error_code error;
    // With XDG_DATA_DIRS pointing at the scene's tree, the system's MIME database would be out of
    // reach, so it is linked in. The error code keeps a failure, such as a link left by an earlier
    // run, from throwing.
    fs::create_directory_symlink("/usr/share/mime", data / "mime", error);
    const std::pair<const char*, const char*> viewers[] = {{"document-viewer", "Document Viewer"},
                                                           {"pdf-annotator", "PDF Annotator"}};
    // The cache ties the PDF type to the viewers. After the loop its entry reads
    // "application/pdf=document-viewer.desktop;pdf-annotator.desktop;".
    std::ofstream cache(data / "applications" / "mimeinfo.cache");
    cache << "[MIME Cache]\napplication/pdf=";
    for (const auto& [id, name] : viewers) {
        // The temporary stream closes at the end of the statement, so each entry is complete on
        // disk. Its command is /bin/true, so choosing a viewer would start nothing visible.
        std::ofstream(data / "applications" / (std::string(id) + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true %f\nMimeType=application/pdf;\n";
        cache << id << ".desktop;";
    }
    cache << "\n";
    // Closed by hand because the stream lives until the function ends, and buffered text would
    // otherwise be missing when the menu reads the cache.
    cache.close();
    ::setenv("XDG_DATA_HOME", (sceneFolder() / "xdg-home").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", data.c_str(), 1);
    std::vector<std::uint8_t> pdf;
    form->createPDFData(pdf);
    fs::path file = sceneFolder() / "Order.pdf";
    // Written as binary to keep the bytes unchanged, and closed with the temporary, so the whole
    // PDF is there when the controller gets its path.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), std::streamsize(pdf.size()));
    // Static, so that the controller and its menu survive until the picture is taken; the next run
    // replaces it.
    static std::shared_ptr<services::DocumentInteractionController> controller;
    controller = services::DocumentInteractionController::interactionControllerWithURL(file);
    (void)controller->presentOpenInMenuFromRect({1000, 70, 100, 100}, form->view(), false);
    driver.settle();
}

// The order list with an order of two lines and one without any, whose Submit is disabled.
void orderList(ui::Window& window, ui::TestDriver& driver, int language)
{
    useLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "scene"});
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    std::string customer = language == 2 ? "华东贸易有限公司" : "Harbour Office Supplies";
    auto store = DataAccessManager::sharedDataModel();
    // The setup follows showForm up to this point, but two orders are saved here in place of one
    // being handed to a form.
    samples::seedOrderStore(*store, customer, 2);
    auto lined = samples::sampleOrder(customer, 2);
    // The two orders get different numbers so that saving the second does not overwrite the first.
    lined->number = "rep1_260305144000";
    (void)store->saveQuoteOrderReplacingItems(lined);
    auto empty = samples::sampleOrder(customer, 0);
    empty->number = "rep1_260306101500";
    (void)store->saveQuoteOrderReplacingItems(empty);
    auto list = std::make_shared<QuoteOrderHistoryController>();
    window.setRootViewController(std::make_shared<ui::NavigationController>(list));
    driver.settle();
    // Reloads the list once it is on screen, then settles again so the rows are laid out for the
    // picture and for orderListSessionEnded.
    list->refreshData();
    driver.settle();
}

// The order list after an upload that the server refused for want of a session, when signing in
// again failed too: the user is asked to sign in.
void orderListSessionEnded(ui::Window& window, ui::TestDriver& driver, int language)
{
    orderList(window, driver, language);
    // The unchecked inner cast relies on orderList having made a NavigationController the root.
    // The controller on top is cast with a check, so a different screen there is reported as a
    // failed scene.
    auto list = std::dynamic_pointer_cast<QuoteOrderHistoryController>(
        std::static_pointer_cast<ui::NavigationController>(window.rootViewController())->topViewController());
    if (!list) {
        sceneFailed("the order list is not on screen");
        return;
    }
    // Calls the upload's completion handler directly, with no request sent. The code "401" is
    // passed as the result and is also the key of the message text.
    list->finishedUploadQuoteOrders("401", Language::stringWithName("401"));
    driver.settle();
}

// Registers the scenes from the constructor of the global object below, so they are known once
// static initialisation is over and no call from elsewhere is needed.
struct Registrar {
    Registrar()
    {
        registerInBothLanguages("order-form", orderForm);
        registerInBothLanguages("order-form-signed", signedOrderForm);
        registerInBothLanguages("order-form-skus", orderFormSkus);
        registerInBothLanguages("signature-pad", signaturePad);
        registerInBothLanguages("print-options", printOptions);
        registerInBothLanguages("print-sent", printSent);
        registerInBothLanguages("print-unavailable", printUnavailable);
        registerInBothLanguages("open-in-menu", openInMenu);
        registerInBothLanguages("order-list", orderList);
        registerInBothLanguages("order-list-session-ended", orderListSessionEnded);
    }
} g_registrar;

}

}
