/*
 * Checks a LibraryDetailCell by itself, outside a grid: what a fresh tile offers, what fill()
 * shows from a file record, how titles follow a language change and what shaking does to the
 * transform. Each test makes its cells with make() and reads them back through their accessors.
 * LibraryFixture sets language 1 first, on which the literal English titles rely.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"

using namespace library_testing;

namespace {

// Callers vary only the type and the info text, which holds a size alone or a size and a duration
// joined by a comma.
kalvoria_library_files_Entity record(const char* type, const char* info)
{
    kalvoria_library_files_Entity file;
    file.id = 7;
    file.title = "Showroom Tour";
    file.file_name = "tour.mp4";
    file.type = std::string(type);
    file.date = "2013-05-06 07:08:09";
    file.description = "A walk";
    file.cover_image = "tour.png";
    file.info = std::string(info);
    return file;
}

std::string title(const LibraryDetailCell& cell)
{
    return cell.fileviewBtn()->titleForState(ui::StateNormal);
}

}

class FileTileTests : public LibraryFixture { };

TEST_F(FileTileTests, ANewTileOffersTheDownloadAndOnlyAVideoShowsItsDuration)
{
    auto cell = LibraryDetailCell::make();
    EXPECT_EQ(title(*cell), "Download");
    EXPECT_EQ(cell->fileviewBtn()->iconType(), IconButton::None);
    EXPECT_TRUE(cell->downprogressview()->isHidden());
    EXPECT_TRUE(cell->deleteFileBtn()->isHidden());
    EXPECT_TRUE(cell->durationLabel()->isHidden());

    // One info string feeds two labels: "195.3 KB,02:15" is split at the comma into size and
    // duration. The date loses its time and is reordered, so 2013-05-06 07:08:09 reads 05/06/13.
    cell->fill(record("VEDIO", "195.3 KB,02:15"));
    EXPECT_FALSE(cell->durationLabel()->isHidden());
    EXPECT_EQ(cell->durationContentLabel()->text(), "02:15");
    EXPECT_EQ(cell->infoLabel()->text(), "195.3 KB");
    EXPECT_EQ(cell->dateContentLabel()->text(), "05/06/13");
    EXPECT_EQ(cell->filename(), "tour.mp4");

    auto pdf = LibraryDetailCell::make();
    pdf->fill(record("PDF", "1.2 KB"));
    EXPECT_TRUE(pdf->durationLabel()->isHidden());
}

TEST_F(FileTileTests, ALanguageChangeReTitlesEveryKindAndTurnsUpdateIntoDownload)
{
    std::vector<std::shared_ptr<LibraryDetailCell>> cells;
    for (int kind : {int(IconButton::None), int(IconButton::Play), int(IconButton::ViewFile), int(IconButton::ViewPresentation),
             int(IconButton::ViewPresentationAlike)}) {
        auto cell = LibraryDetailCell::make();
        cell->fileviewBtn()->setIconType(kind);
        // The icon kind None covers both the download and the update title, so a tile titled
        // UPDATE cannot be told apart by kind and comes back from a language change as DOWN.
        if (kind == IconButton::None)
            cell->fileviewBtn()->setTitle(Language::stringWithName("UPDATE"), ui::StateNormal);
        cells.push_back(cell);
    }
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    std::vector<std::string> titles;
    for (const auto& cell : cells)
        titles.push_back(title(*cell));
    std::vector<std::string> expected = {Language::stringWithName("DOWN"), Language::stringWithName("PLAY"),
        Language::stringWithName("VIEWFILE"), Language::stringWithName("VIEWFILE"), Language::stringWithName("VIEWFILE")};
    EXPECT_EQ(titles, expected);
    EXPECT_EQ(cells[0]->durationLabel()->text(), Language::stringWithName("DURATION") + ":");
    EXPECT_EQ(cells[0]->infoTitle()->text(), Language::stringWithName("INFO"));
    // The language lives in a shared instance and would outlast this test.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
}

TEST_F(FileTileTests, ShakingRotatesTheTileAndStoppingLeavesItUpright)
{
    auto cell = LibraryDetailCell::make();
    cell->setFrame({16, 0, 320, 220});
    cell->setShaking(true);
    EXPECT_TRUE(cell->shaking());
    EXPECT_NE(cell->transform(), gfx::AffineTransform::identity());
    cell->setShaking(false);
    EXPECT_FALSE(cell->shaking());
    EXPECT_EQ(cell->transform(), gfx::AffineTransform::identity());
    // The rotation must leave no drift: position and size equal those set before the shaking.
    EXPECT_EQ(cell->frame(), (gfx::Rect{16, 0, 320, 220}));
}
