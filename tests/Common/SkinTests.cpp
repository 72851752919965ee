/*
 * Checks how a client's SkinImages.zip is unpacked into a SkinImages folder beside it, and how
 * image files are then looked up there. The unpacking tests write an archive into the client
 * folder, run SkinManager or SkinUnpacker on it, and compare the folder listing with what may be
 * there. SkinManager finds the client through the current session, so SetUp publishes one before
 * anything else. After a refusal the listing must hold the zip alone.
 */
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Classes/Common/SkinUnpacker.h"
#include "Core/CurrentSession.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "tests/Common/ZipWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SkinTest : public testing::Test {
protected:
    void SetUp() override
    {
        CurrentSession::publish({.accountID = "bob", .clientID = "Acme"});
        // The client ID is published as "Acme" but the folder is "acme". The lookup test compares
        // whole paths, so the ID has to reach the path in lower case.
        m_client = core::Locations::documentsFolder() / "acme";
        ASSERT_TRUE(core::FileManager::createDirectories(m_client));
    }
    void TearDown() override { CurrentSession::clear(); }

    std::filesystem::path archive() const { return m_client / "SkinImages.zip"; }
    std::filesystem::path skin() const { return m_client / "SkinImages"; }
    // The whole listing is compared, so a half-filled or temporary folder left by the unpacking
    // fails a test as well.
    std::vector<std::string> clientEntries() const { return core::FileManager::list(m_client); }

    std::filesystem::path m_client;
};

}

TEST_F(SkinTest, UnpacksTheSkinOnceAndKeepsTheArchive)
{
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/", ""}, {"SkinImages/topbar-bg.png", "top"},
                                     {"SkinImages/sub/btn.png", "btn"}}));
    EXPECT_TRUE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(*core::FileManager::read(skin() / "topbar-bg.png"), "top");
    EXPECT_EQ(*core::FileManager::read(skin() / "sub" / "btn.png"), "btn");
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages", "SkinImages.zip"}));

    // The new archive holds other content under the same name. Reading "top" again shows that an
    // existing skin folder is kept as it is, while the call still returns true.
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/topbar-bg.png", "newer"}}));
    EXPECT_TRUE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(*core::FileManager::read(skin() / "topbar-bg.png"), "top");
}

TEST_F(SkinTest, HostileEntriesAreSkippedAndNothingLandsOutsideTheSkinFolder)
{
    // Apart from ok.png, each entry breaks a rule on names or kinds: a step to the parent, an
    // absolute path, a drive letter, a backslash, a top folder other than SkinImages, no folder,
    // or a link. Such entries are passed over one by one and do not fail the archive.
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/ok.png", "ok"},
                                     {"SkinImages/../escaped.png", "x"},
                                     {"../outside.png", "x"},
                                     {"/tmp/kalvoria-absolute.png", "x"},
                                     {"C:/drive.png", "x"},
                                     {"SkinImages\\back.png", "x"},
                                     {"Other/elsewhere.png", "x"},
                                     {"loose.png", "x"},
                                     {"SkinImages/link.png", "/etc/passwd", true}}));
    EXPECT_TRUE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages", "SkinImages.zip"}));
    EXPECT_EQ(core::FileManager::list(skin()), (std::vector<std::string>{"ok.png"}));
    // Resolved against the client folder, "../outside.png" would land in its parent, which neither
    // listing above covers.
    EXPECT_FALSE(core::FileManager::exists(m_client.parent_path() / "outside.png"));
    EXPECT_FALSE(core::FileManager::exists("/tmp/kalvoria-absolute.png"));
}

TEST_F(SkinTest, AnArchiveWithoutASkinFolderUnpacksNothing)
{
    // Neither entry lies under SkinImages/, so nothing is left to unpack: the result is false, and
    // no empty skin folder may appear.
    ASSERT_TRUE(writeZip(archive(), {{"topbar-bg.png", "x"}, {"Other/a.png", "x"}}));
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));
}

TEST_F(SkinTest, BrokenOrMissingArchivesLeaveNoFolderBehind)
{
    // No archive has been written yet, so this is the missing-file case.
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());

    ASSERT_TRUE(core::FileManager::writeAtomically(archive(), "this is not a zip archive"));
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));

    std::string big(200000, 'a');
    // 7919 leaves 15 when divided by 26, so each letter lies 15 places after the last: a, p, e, t
    // and so on, through the whole alphabet before it repeats.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + (i * 7919) % 26);
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/a.png", big}, {"SkinImages/b.png", big}}));
    auto whole = *core::FileManager::read(archive());
    // A zip keeps its central directory at the end, so half a file has lost its list of entries
    // even though the first entry still starts correctly.
    ASSERT_TRUE(core::FileManager::writeAtomically(archive(), whole.substr(0, whole.size() / 2)));
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));

    // A damaged entry in an archive whose directory is intact fails its checksum.
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/a.png", big}}));
    whole = *core::FileManager::read(archive());
    // A local file header takes 30 bytes and the name "SkinImages/a.png" 16, so without an extra
    // field the entry's data starts at byte 46. Bytes 60 and 61 then lie in the data, and the
    // headers stay intact.
    whole[60] = static_cast<char>(whole[60] ^ 0x55);
    whole[61] = static_cast<char>(whole[61] ^ 0x55);
    ASSERT_TRUE(core::FileManager::writeAtomically(archive(), whole));
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));
}

TEST_F(SkinTest, SizeAndEntryCapsRefuseTheWholeArchive)
{
    // The entries hold 5000 + 1 = 5001 bytes. That is over the first cap of 4000, and two entries
    // are over the cap of 1, but the last call, with 6000 bytes and 2 entries, accepts the same
    // archive. A count equal to the cap is therefore allowed.
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/a.png", std::string(5000, 'a')}, {"SkinImages/b.png", "b"}}));
    EXPECT_FALSE(SkinUnpacker::unpack(archive(), m_client, 4000));
    EXPECT_FALSE(SkinUnpacker::unpack(archive(), m_client, SkinUnpacker::kMaxTotalBytes, 1));
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));
    EXPECT_TRUE(SkinUnpacker::unpack(archive(), m_client, 6000, 2));
}

TEST_F(SkinTest, ARefusedClientUnpacksNothing)
{
    ASSERT_TRUE(writeZip(archive(), {{"SkinImages/a.png", "a"}}));
    // The archive is intact and stays in place; just the session changes. As part of a path, ".."
    // would name the parent folder, so it must not be taken as a client folder.
    CurrentSession::publish({.accountID = "", .clientID = ".."});
    EXPECT_FALSE(SkinManager::sharedInstance()->initializeSkinImage());
    EXPECT_EQ(clientEntries(), (std::vector<std::string>{"SkinImages.zip"}));
}

TEST_F(SkinTest, LookUpOrderAtBothScales)
{
    ASSERT_TRUE(core::FileManager::createDirectories(skin()));
    ASSERT_TRUE(core::FileManager::writeAtomically(skin() / "both.png", "1x"));
    ASSERT_TRUE(core::FileManager::writeAtomically(skin() / "both@2x.png", "2x"));
    ASSERT_TRUE(core::FileManager::writeAtomically(skin() / "plain.png", "1x"));
    ASSERT_TRUE(core::FileManager::writeAtomically(skin() / "ab", "short"));

    // At scale 2 the @2x file is preferred, at scale 1 the plain one. plain.png has no @2x file,
    // so scale 2 falls back to the plain name.
    EXPECT_EQ(*SkinManager::skinFilePath("both.png", 2.0), skin() / "both@2x.png");
    EXPECT_EQ(*SkinManager::skinFilePath("both.png", 1.0), skin() / "both.png");
    EXPECT_EQ(*SkinManager::skinFilePath("plain.png", 2.0), skin() / "plain.png");
    EXPECT_FALSE(SkinManager::skinFilePath("missing.png", 2.0).has_value());
    // A name of two characters without an extension leaves no place before ".png" for "@2x", and
    // must still be found as it stands.
    EXPECT_EQ(*SkinManager::skinFilePath("ab", 2.0), skin() / "ab");
    EXPECT_FALSE(SkinManager::skinFilePath("../acme/SkinImages/both.png", 1.0).has_value());

    // The folder comes from the session, so without one even a file that is on disk is not found.
    CurrentSession::clear();
    EXPECT_FALSE(SkinManager::skinFilePath("both.png", 1.0).has_value());
}
