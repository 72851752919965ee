#include "tests/Library/LibraryFixture.h"

#include "Classes/Library/LibraryDetailCell.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"

using namespace library_testing;

// Covers decoded on real worker threads while the main thread changes the list under them.
class CoverThreadTests : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        m_workers = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads, 3);
        core::WorkQueue::setShared(m_workers);
    }
};

TEST_F(CoverThreadTests, CoversLandOnlyOnTilesThatStillStand)
{
    addFiles(36, 3);
    for (int i = 0; i < 36; ++i)
        writeCover("cover" + std::to_string(i) + ".png", 20 + i, 40);
    showGrid();
    auto& center = core::NotificationCenter::defaultCenter();
    // Lists given whole replace the tiles at once, while their covers are still decoded.
    auto files = DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(3);
    std::vector<std::shared_ptr<LibraryDetailCell>> replaced;
    for (int round = 0; round < 20; ++round) {
        center.post(library::kDisplayTwoColumn, files);
        for (const auto& tile : m_grid->tilesInGrid())
            replaced.push_back(tile);
        core::RunLoop::main().runUntilIdle();
    }
    for (const auto& tile : replaced)
        tile->productImageView()->setImage(nullptr);
    center.post(library::kDisplayTwoColumn, files);
    drainWorkers();
    auto shown = m_grid->tilesInGrid();
    for (const auto& tile : replaced) {
        if (std::find(shown.begin(), shown.end(), tile) == shown.end()) {
            EXPECT_EQ(tile->productImageView()->image(), nullptr);
        }
    }
    // Every tile standing now has its own cover.
    for (size_t i = 0; i < shown.size(); ++i) {
        ASSERT_TRUE(shown[i]->productImageView()->image());
        EXPECT_EQ(shown[i]->productImageView()->image()->size().width, 20 + int(i));
    }
}
