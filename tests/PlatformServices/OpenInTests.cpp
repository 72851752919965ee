/*
 * Drives the open-in menu of DocumentInteractionController with files written to a temporary
 * folder and a prepared set of desktop applications. Each test first sets up the applications by
 * the content types they handle, then builds a controller for one file and checks what it offers.
 * The path runs from the file's bytes and name, through the type and the refusal check, to the
 * list, the menu and at last the application that receives the path.
 */
#include "Platform/Services/ContentType.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopoverController.h"
#include "tests/UI/UITestSupport.h"
#include "tests/support/DesktopServices.h"

#include <fstream>

using namespace services;
namespace fs = std::filesystem;

namespace {

class OpenInTest : public UITest {
protected:
    fs::path write(const std::string& name, const std::string& bytes)
    {
        fs::path file = folder.path() / name;
        // The unnamed stream ends with this statement, which flushes and closes the file, so a
        // controller built from the returned path finds all the bytes on disk.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    testing_support::TempFolder folder;
};

const char kPdf[] = "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";

}

TEST_F(OpenInTest, TheChosenApplicationGetsTheFile)
{
    testing_support::OpenInFolders xdg({"application/pdf"});
    // The spaces in the name matter for the last check: the application has to receive the path in
    // one piece.
    fs::path file = write("Price list 2026.pdf", kPdf);
    auto controller = DocumentInteractionController::interactionControllerWithURL(file);
    EXPECT_EQ(controller->contentType(), "application/pdf");
    ASSERT_EQ(controller->applications().size(), 1u);
    EXPECT_EQ(controller->applications()[0].name, "Recording Viewer");

    ASSERT_TRUE(controller->presentOpenInMenuFromRect({1000, 70, 100, 100}, root, false));
    driver->settle();
    ASSERT_TRUE(controller->isMenuVisible());
    gfx::Rect frame = controller->menuPopover()->popoverFrame();
    // The rect reaches from x 1000 to 1100, and the menu still has to end inside the window's
    // right edge.
    EXPECT_LE(frame.maxX(), window->bounds().width());
    auto row = driver->findByText("Recording Viewer");
    ASSERT_TRUE(row);
    driver->tap(row);
    EXPECT_FALSE(controller->isMenuVisible());
    EXPECT_EQ(xdg.waitForOpened(), file.string());
}

TEST_F(OpenInTest, NoApplicationForTheTypeShowsNothing)
{
    testing_support::OpenInFolders xdg({});
    auto controller = DocumentInteractionController::interactionControllerWithURL(write("a.pdf", kPdf));
    EXPECT_TRUE(controller->applications().empty());
    EXPECT_FALSE(controller->presentOpenInMenuFromRect({1000, 70, 100, 100}, root, false));
    EXPECT_FALSE(controller->isMenuVisible());
}

TEST_F(OpenInTest, FilesThatRunCodeAreNeverOffered)
{
    // Applications are set up for the executable types as well, so an empty list below comes from
    // the refusal and not from a lack of takers.
    testing_support::OpenInFolders xdg({"application/pdf", "application/x-shellscript", "application/x-executable",
                                        "application/x-sharedlib", "application/x-desktop", "text/plain"});
    std::ifstream elf("/bin/true", std::ios::binary);
    std::string binary{std::istreambuf_iterator<char>(elf), std::istreambuf_iterator<char>()};
    const std::pair<std::string, std::string> files[] = {
        {"script.pdf", "#!/bin/sh\necho hello\n"},
        {"program.pdf", binary},
        {"run.sh", "echo hello\n"},
        {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n"},
        {"libthing.so", binary},
    };
    for (const auto& [name, bytes] : files) {
        auto controller = DocumentInteractionController::interactionControllerWithURL(write(name, bytes));
        EXPECT_TRUE(controller->isRefused()) << name << " is " << ContentType::ofFile(folder.path() / name).type;
        EXPECT_TRUE(controller->applications().empty()) << name;
        EXPECT_FALSE(controller->presentOpenInMenuFromRect({1000, 70, 100, 100}, root, false)) << name;
        // openWith is called directly too, because a missing menu alone would not stop a caller
        // that names the application itself.
        EXPECT_FALSE(controller->openWith("kalvoria-recorder.desktop")) << name;
    }
    // The counterpart under the same set-up: a harmless file must still get through, or refusing
    // everything would pass the loop above.
    auto notes = DocumentInteractionController::interactionControllerWithURL(write("notes.txt", "just text\n"));
    EXPECT_FALSE(notes->isRefused()) << "plain text runs nothing";
}
