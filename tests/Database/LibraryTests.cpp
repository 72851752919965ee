/*
 * Saves small sets of library files and categories through the store and reads them back with its
 * list and lookup calls. Titles, file names and publish flags are picked so that ordering,
 * duplicates and hidden rows show in the answers. The ordering test also puts the question to the
 * database as SQL through rows(), so that the store's order is compared with SQLite's own.
 */
#include "Database/DataManager/DataAccessManager.h"
#include "tests/Database/StoreTestSupport.h"

#include <gtest/gtest.h>

using namespace store_testing;

namespace {

// A nullopt cover leaves the file without an image. The fixed info holds two parts around a comma,
// which infoShow() and duration() give back separately.
std::shared_ptr<kalvoria_library_files_Entity> file(int id, const char* title, const char* name, int category, int published, std::optional<std::string> cover)
{
    auto f = std::make_shared<kalvoria_library_files_Entity>();
    f->id = id;
    f->title = std::string(title);
    f->file_name = std::string(name);
    f->category = category;
    f->published = published;
    f->cover_image = std::move(cover);
    f->type = std::string("PDF");
    f->info = std::string("Brochure,12:00");
    return f;
}

class LibraryTests : public StoreTest { };

}

TEST_F(LibraryTests, FilesAreListedByTitleAndLookedUpByExactName)
{
    // Ids 2 and 3 share one file name, id 1 has an apostrophe in its name, and id 4 is unpublished
    // although it sits in category 5.
    ASSERT_TRUE(m_store->saveToDatabaseLibraryFiles(RecordList<kalvoria_library_files_Entity> {
        file(1, "Zebra", "o'brien.pdf", 5, 1, "a.png"), file(2, "Alpha", "alpha.pdf", 6, 1, "a.png"),
        file(3, "Middle", "alpha.pdf", 5, 1, std::nullopt), file(4, "Hidden", "hidden.pdf", 5, 0, "h.png")}));
    std::vector<int> ids;
    for (const auto& f : m_store->getAllLibFiles())
        ids.push_back(f->id);
    EXPECT_EQ(ids, (std::vector<int> {2, 3, 1}));
    EXPECT_EQ(m_store->getLibFilesBycatalogId(5).size(), 2u);
    EXPECT_EQ(m_store->getFileIDbyFileName(std::string("o'brien.pdf")), 1);
    EXPECT_EQ(m_store->getFileIDbyFileName(std::string("alpha.pdf")), 2);
    // An unpublished file counts as unknown, and 0 stands for no id.
    EXPECT_EQ(m_store->getFileIDbyFileName(std::string("hidden.pdf")), 0);
    EXPECT_EQ(m_store->getTitleByFileName(std::string("o'brien.pdf")), "Zebra");
    EXPECT_EQ(m_store->getCoverImageByFileName(std::string("alpha.pdf")), "a.png");
    EXPECT_EQ(m_store->getFileTypeByFileName(std::string("alpha.pdf")), "PDF");
    EXPECT_FALSE(m_store->getTitleByFileName(std::string("missing.pdf")));
    EXPECT_FALSE(m_store->getFilesByFileId(4));
    auto one = m_store->getFilesByFileId(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->infoShow(), "Brochure");
    EXPECT_EQ(one->duration(), "12:00");
    auto covers = m_store->getAllFilesImg();
    std::sort(covers.begin(), covers.end());
    // The empty text comes from id 3, which has no cover. a.png is listed once though ids 1 and 2
    // share it, and the hidden h.png is left out.
    EXPECT_EQ(covers, (std::vector<std::string> {"", "a.png"}));
}

// The whole library is ordered as SQLite orders titles: by their bytes, shorter first on a common
// start, capitals before small letters, UTF-8 after ASCII, no title first, equal titles by id.
TEST_F(LibraryTests, TheWholeLibraryIsOrderedAsSqliteOrdersTitles)
{
    RecordList<kalvoria_library_files_Entity> files;
    int id = 0;
    for (const char* title : {"b", "Éclair", "a", "B", "ab", "a", "", "Zeta", "zeta", "a b", "Äpfel", "123", "a"})
        files.push_back(file(++id, title, "f.pdf", 1, 1, std::nullopt));
    auto untitled = file(++id, "", "f.pdf", 1, 1, std::nullopt);
    // A missing title is a different case from the empty title of id 7: NULL sorts before the
    // empty text.
    untitled->title.reset();
    files.push_back(untitled);
    files.push_back(file(++id, "a", "f.pdf", 1, 0, std::nullopt));
    ASSERT_TRUE(m_store->saveToDatabaseLibraryFiles(files));
    std::vector<std::string> ids;
    for (const auto& f : m_store->getAllLibFiles())
        ids.push_back(std::to_string(f->id));
    EXPECT_EQ(ids, rows("select id from kalvoria_library_files where published = 1 order by title, id"));
    // The last id, 15, is unpublished, so the untitled file is 14 and must come first.
    EXPECT_EQ(ids.front(), std::to_string(id - 1));
}

TEST_F(LibraryTests, CategoriesAndTheOutOfDateList)
{
    auto category = [](int id, const char* name, int published) {
        auto c = std::make_shared<kalvoria_library_category_Entity>();
        c->id = id;
        c->name = std::string(name);
        c->published = published;
        return c;
    };
    EXPECT_FALSE(m_store->saveToDatabaseLibraryCategory(std::nullopt));
    ASSERT_TRUE(m_store->saveToDatabaseLibraryCategory(RecordList<kalvoria_library_category_Entity> {
        category(1, "Videos", 1), category(2, "Brochures", 1), category(3, "Old", 0)}));
    auto categories = m_store->getLibraryCategorys();
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->name, "Brochures");

    EXPECT_TRUE(m_store->saveToDatabaseLibraryFileId(8));
    EXPECT_TRUE(m_store->saveToDatabaseLibraryFileId(8));
    EXPECT_TRUE(m_store->saveToDatabaseLibraryFileId(3));
    // Saving 8 twice keeps one entry, and the list is ascending although 3 was saved last.
    EXPECT_EQ(m_store->getAllLibFilesIDS(), (std::vector<int> {3, 8}));
    // Deleting an id that is not in the list still counts as success.
    EXPECT_TRUE(m_store->deleteFileId(99));
    EXPECT_TRUE(m_store->deleteFileId(8));
    EXPECT_EQ(m_store->getAllLibFilesIDS(), std::vector<int> {3});
}
