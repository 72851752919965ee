/*
 * Taps tiles of the library grid and checks which viewer each kind of document leads to and how it
 * is taken away again. Documents are written to the device first, then the grid is shown inside a
 * navigation controller and a tile is clicked. PDFs and presentations are pushed, a video is laid
 * over the root's view or presented by the related-files popup, and other files go to a preview
 * with an open-in menu. Closing a video is done by posting the notification that its back button
 * would send.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/VideoViewController.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "tests/support/DesktopServices.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"

using namespace library_testing;

namespace {

// Builds a small valid PDF of one page in memory. The bytes are returned as a string because
// writeDocument() takes its content that way.
std::string pdfBytes()
{
    gfx::PdfContext pdf;
    if (auto* page = pdf.beginPage({200, 300}))
        page->fillRect({10, 10, 50, 50});
    auto bytes = pdf.finish();
    return std::string(bytes.begin(), bytes.end());
}

// Returns the messages of all alerts on screen, so comparing with a list of one also proves that
// no second alert is up.
std::vector<std::string> alertTexts()
{
    std::vector<std::string> texts;
    for (const auto& alert : ui::AlertView::visibleAlerts())
        texts.push_back(alert->message());
    return texts;
}

}

// Documents on the device opened from their tiles in the real viewers; the window's root is a
// navigation controller, as in the application.
class ViewerOpeningTests : public LibraryFixture {
protected:
    // Replaces the window and driver of the base fixture with new ones and gives the application
    // the same window, so that code asking the application for it finds the one under test.
    // Documents should be written before this call, since the grid is built and its background
    // work drained here.
    std::shared_ptr<ui::NavigationController> showGridInNavigation()
    {
        m_window = std::make_shared<ui::Window>();
        m_application->m_window = m_window;
        m_driver = std::make_unique<ui::TestDriver>(m_window);
        m_grid = std::make_shared<LibraryDetailController>();
        auto root = std::make_shared<ui::NavigationController>(m_grid);
        root->setNavigationBarHidden(true);
        m_window->setRootViewController(root);
        m_window->makeKeyAndVisible();
        m_driver->settle();
        drainWorkers();
        return root;
    }
};

TEST_F(ViewerOpeningTests, APdfOpensInThePagedViewerAndADamagedOneOnlyTellsSo)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument, pdfBytes());
    auto root = showGridInNavigation();
    m_grid->tileAt(0)->fileviewBtnClicked();
    m_driver->advance(1);
    auto viewer = std::dynamic_pointer_cast<PagedPDFViewController>(root->topViewController());
    ASSERT_TRUE(viewer);
    // The local shared pointer keeps the viewer alive while the grid removes it, as the call takes
    // only a reference.
    m_grid->dismissPagedPDFViewController(*viewer);
    m_driver->advance(1);
    EXPECT_EQ(root->topViewController(), m_grid);

    // Three kinds of damage under the same file name: a header with nothing usable behind it, a
    // valid PDF that begins only after 2000 spaces, and an empty file. In each case the grid must
    // stay on top and show exactly one alert.
    for (const std::string& bytes : {std::string("%PDF-1.4 broken"), std::string(2000, ' ') + pdfBytes(), std::string()}) {
        writeDocument("guide.pdf", PublicFunction::PdfDocument, bytes);
        m_grid->tileAt(0)->fileviewBtnClicked();
        m_driver->advance(1);
        EXPECT_EQ(root->topViewController(), m_grid);
        EXPECT_EQ(alertTexts(), std::vector<std::string>{Language::stringWithName("THEFILEISCORRUPTED")});
        // The alert is cleared in each round, or the next comparison would find two messages
        // instead of one.
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
}

// The contents are plain words, not real media, because only the choice of viewer and the place of
// its view are checked here.
TEST_F(ViewerOpeningTests, APresentationIsPushedAndAVideoLiesOverTheWindowUntilItsBack)
{
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument, "PK slides");
    writeDocument("tour.mp4", PublicFunction::VideoDocument, "video");
    auto root = showGridInNavigation();
    m_grid->tileAt(1)->fileviewBtnClicked();
    m_driver->advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<PPTLoadingViewController>(root->topViewController()));
    root->popViewController(false);
    m_driver->advance(1);

    m_grid->tileAt(2)->fileviewBtnClicked();
    auto video = m_grid->videoviewcontroller();
    ASSERT_TRUE(video);
    EXPECT_EQ(video->view()->superview(), root->view());
    // The notification is posted directly, which is the signal the grid listens for to take the
    // video away. Both the view and the grid's own reference must be gone afterwards.
    core::NotificationCenter::defaultCenter().post(library::kStopViewVideo);
    EXPECT_EQ(video->view()->superview(), nullptr);
    EXPECT_FALSE(m_grid->videoviewcontroller());

    // A viewer opened while one is shown takes the first away: none is left over the shell.
    m_grid->tileAt(2)->fileviewBtnClicked();
    // The first viewer is kept in a local so that it can still be examined after the grid has let
    // go of it. It must have lost its player as well as its place on screen, or it would go on
    // playing unseen.
    auto first = m_grid->videoviewcontroller();
    m_grid->tileAt(2)->fileviewBtnClicked();
    ASSERT_TRUE(first);
    EXPECT_NE(m_grid->videoviewcontroller(), first);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_FALSE(first->moviePlayer());
    core::NotificationCenter::defaultCenter().post(library::kStopViewVideo);
    // Looks through what is left over the root for either of the two viewers closed earlier.
    for (const auto& view : root->view()->subviews())
        EXPECT_FALSE(view == first->view() || view == video->view());
}

// The popup presents the video modally, unlike the grid, which adds it as a subview. The same
// notification must therefore lead to a dismissal here, and it needs a second to finish.
TEST_F(ViewerOpeningTests, TheRelatedFilesPresentAVideoAndDismissItOnItsBack)
{
    writeDocument("tour.mp4", PublicFunction::VideoDocument, "video");
    auto root = showGridInNavigation();
    auto popup = std::make_shared<ProductRelatedFileController>();
    popup->setLibraryFileArray(DataAccessManager::sharedDataModel()->getAllLibFiles());
    root->pushViewController(popup, false);
    m_driver->advance(1);
    popup->tileAt(2)->fileviewBtnClicked();
    m_driver->advance(1);
    ASSERT_EQ(popup->presentedViewController(), popup->videoviewcontroller());
    EXPECT_EQ(popup->videoviewcontroller()->view()->frame(), (gfx::Rect{0, 0, 1024, 768}));
    core::NotificationCenter::defaultCenter().post(library::kStopViewVideo);
    m_driver->advance(1);
    EXPECT_FALSE(popup->presentedViewController());
}

TEST_F(ViewerOpeningTests, AnyOtherDocumentGoesToThePreviewAndOpenInButAProgramNever)
{
    // A handler is registered for shell scripts too. The refusal further down can then only come
    // from the application's own rule, not from a lack of programs to open the file.
    testing_support::OpenInFolders xdg({"text/plain", "application/x-shellscript"});
    kalvoria_library_files_Entity notes;
    notes.id = 70;
    notes.title = "A Price Sheet";
    notes.file_name = "prices.txt";
    notes.type = "DOC";
    notes.published = 1;
    saveFile(notes);
    // Copied from the first record so that the two differ only in id, title and file name. Both
    // are saved before the grid is shown and are then reached as tiles 0 and 1.
    kalvoria_library_files_Entity script = notes;
    script.id = 71;
    script.title = "A Setup Script";
    script.file_name = "setup.sh";
    saveFile(script);
    writeDocument("prices.txt", PublicFunction::KeynoteDocument, "Oak desk lamp 40.00\n");
    writeDocument("setup.sh", PublicFunction::KeynoteDocument, "#!/bin/sh\necho hello\n");
    showGridInNavigation();

    m_grid->tileAt(0)->fileviewBtnClicked();
    m_driver->settle();
    ASSERT_TRUE(m_grid->documentController());
    EXPECT_TRUE(m_grid->documentController()->isMenuVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<media::DocumentPreviewController>(m_grid->presentedViewController()));
    m_driver->tap(m_driver->findByText("Recording Viewer"));
    EXPECT_EQ(xdg.waitForOpened(), PublicFunction::filePathWithName("prices.txt", PublicFunction::KeynoteDocument)->string());
    if (auto preview = std::dynamic_pointer_cast<media::DocumentPreviewController>(m_grid->presentedViewController()))
        preview->done();
    m_driver->advance(1);

    m_grid->tileAt(1)->fileviewBtnClicked();
    m_driver->settle();
    // The controller made for the text file must be gone as well, so that no menu remains for a
    // document that was opened earlier.
    EXPECT_FALSE(m_grid->documentController());
    EXPECT_EQ(alertTexts(), std::vector<std::string>{Language::stringWithName("PLEASEDOWNLOADKEYNOTE")});
}
