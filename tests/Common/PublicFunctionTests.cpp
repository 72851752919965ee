/*
 * Checks a set of static helpers for server settings, local paths, web addresses, text formatting
 * and folder upkeep. They keep to two shared sources: the user defaults for the server and the
 * current session for client and account. The fixture signs in bob of Acme, and tests alter either
 * source and call the helper again to see the result follow. Helpers that need no session are
 * tested without the fixture.
 */
#include "Classes/Common/PublicFunction.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class PublicFunctionTest : public testing::Test {
protected:
    void SetUp() override { signIn("Acme", "bob"); }
    void TearDown() override { CurrentSession::clear(); }

    // Publishing replaces the session before it, so a test can change client halfway through and
    // see paths and addresses follow.
    static void signIn(std::string client, std::string account)
    {
        CurrentSession::publish({.accountID = account, .clientID = client});
    }
    static core::UserDefaults& defaults() { return core::UserDefaults::standard(); }
};

}

TEST_F(PublicFunctionTest, FirstLaunchStoresTheBuiltInServerSettings)
{
    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server.strIP, PublicFunction::defaultServerHost());
    EXPECT_EQ(server.httpPort, 48080);
    EXPECT_EQ(server.websiteServer, "KalvoriaSaas");
    EXPECT_EQ(server.imageIP, PublicFunction::defaultServerHost());
    EXPECT_EQ(server.imageHttpPort, 480);
    EXPECT_EQ(server.imageWebsiteServer, "kalvoria_saas");
    EXPECT_EQ(server.scheme, "http");
    // GetServer also writes the built-in values into the defaults; these two lines read them back
    // from there, not from the returned settings.
    EXPECT_EQ(*defaults().string("Path"), "KalvoriaSaas");
    EXPECT_EQ(defaults().integer("ImagePort"), 480);
}

TEST_F(PublicFunctionTest, LaterLaunchesKeepStoredSettingsAndRepairOnlyAbsentOnes)
{
    defaults().set("IP", core::Value("10.1.2.3"));
    // A port of 0 counts as absent: it is replaced by 48080, and the stored value is repaired as
    // well.
    defaults().set("Port", core::Value(0));
    // An empty path, unlike a port of 0, is a stored choice and is kept.
    defaults().set("Path", core::Value(""));
    // A port stored as text is accepted and read as the number 8081.
    defaults().set("ImagePort", core::Value("8081"));
    defaults().set("Scheme", core::Value("https"));
    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server.strIP, "10.1.2.3");
    EXPECT_EQ(server.httpPort, 48080);
    EXPECT_EQ(defaults().integer("Port"), 48080);
    EXPECT_EQ(server.websiteServer, "");
    EXPECT_EQ(server.imageIP, PublicFunction::defaultServerHost());
    EXPECT_EQ(*defaults().string("ImageIP"), PublicFunction::defaultServerHost());
    EXPECT_EQ(server.imageHttpPort, 8081);
    EXPECT_EQ(server.scheme, "https");

    // Only known schemes are passed on; anything else, such as "ftp", is read as http.
    defaults().set("Scheme", core::Value("ftp"));
    EXPECT_EQ(PublicFunction::GetServer().scheme, "http");
}

TEST_F(PublicFunctionTest, AnUpdateResetsEverySettingToItsBuiltInValue)
{
    defaults().set("IP", core::Value("10.1.2.3"));
    defaults().set("Port", core::Value(9000));
    defaults().set("ImagePath", core::Value("elsewhere"));
    defaults().set("ImagePort", core::Value("480"));
    PublicFunction::resetUserSetting();
    EXPECT_EQ(*defaults().string("IP"), PublicFunction::defaultServerHost());
    EXPECT_EQ(defaults().integer("Port"), 48080);
    EXPECT_EQ(*defaults().string("ImagePath"), "kalvoria_saas");
    // The port was stored as the text "480" and must come back as a number. Comparing the stored
    // object shows this, while integer() would read 480 from either form.
    EXPECT_EQ(defaults().object("ImagePort"), core::Value(480));
    auto server = PublicFunction::GetServer();
    EXPECT_EQ(server.strIP, PublicFunction::defaultServerHost());
    EXPECT_EQ(server.httpPort, 48080);
}

TEST_F(PublicFunctionTest, FilePathsLieInTheLowerCaseClientFolder)
{
    auto documents = core::Locations::documentsFolder();
    // Types 1 to 7 choose a subfolder, such as ProductImages for 1 and Pdf for 5. Type 8 puts the
    // skin archive directly into the client folder.
    EXPECT_EQ(*PublicFunction::filePathWithName("a.png", 1), documents / "acme" / "ProductImages" / "a.png");
    EXPECT_EQ(*PublicFunction::filePathWithName("a.pdf", 5), documents / "acme" / "Pdf" / "a.pdf");
    EXPECT_EQ(*PublicFunction::filePathWithName("SkinImages.zip", 8), documents / "acme" / "SkinImages.zip");
    // ids that differ only in case share one local folder, because the id is lowered before the
    // path is built.
    signIn("ACME", "bob");
    EXPECT_EQ(*PublicFunction::filePathWithName("a.png", 4), documents / "acme" / "LibraryImages" / "a.png");
}

TEST_F(PublicFunctionTest, NoFileTypeNamesTheDatabaseOrAnotherEntryOfTheClientFolder)
{
    auto client = core::Locations::documentsFolder() / "acme";
    // The range covers the types in use and one or two beyond each end. Types 1 to 7 always add a
    // subfolder, so even the database's name ends up two levels below the client folder and cannot
    // hit the real file. Type 8 has no subfolder and therefore refuses these names, though it
    // takes SkinImages.zip.
    for (int type = -1; type <= 9; ++type) {
        for (const char* name : {"kalvoria_lite.sqlite", "SkinImages", "ProductImages", "tempDownload"}) {
            auto path = PublicFunction::filePathWithName(name, type);
            if (type >= 1 && type <= 7)
                EXPECT_EQ(path->parent_path().parent_path(), client) << name << " of type " << type;
            else
                EXPECT_FALSE(path.has_value()) << name << " of type " << type;
        }
    }
    EXPECT_FALSE(PublicFunction::filePathWithName("x", 42).has_value()) << "an unknown type gives no path";
}

TEST_F(PublicFunctionTest, NamesAndClientIdsThatAreNotPlainComponentsNameNothing)
{
    // A name has to be a single path component. The backslash is refused too, although it is an
    // ordinary character in Linux file names.
    for (const char* name : {"", ".", "..", "../x.png", "a/b.png", "a\\b.png"})
        EXPECT_FALSE(PublicFunction::filePathWithName(name, 1).has_value()) << name;
    // The client id becomes a folder name, so it has to meet the same rule. Without a usable id
    // there is no client folder and no path for any file.
    for (const char* client : {"", "..", "a/b", "a\\b"}) {
        signIn(client, "bob");
        EXPECT_FALSE(PublicFunction::filePathWithName("a.png", 1).has_value()) << client;
        EXPECT_FALSE(PublicFunction::clientFolder().has_value()) << client;
    }
    auto documents = core::Locations::documentsFolder();
    PublicFunction::createDirectoryifNeed("../outside");
    PublicFunction::createDirectoryifNeed("/tmp/absolute");
    // After "acme", the two ".." lead one level above the documents folder, so checking only the
    // start of the path would let this through.
    PublicFunction::createDirectoryifNeed("acme/../../up");
    EXPECT_FALSE(core::FileManager::exists(documents.parent_path() / "outside"));
    EXPECT_FALSE(core::FileManager::exists(documents.parent_path() / "up"));
    // A proper relative path is still accepted, and both of its levels are created.
    PublicFunction::createDirectoryifNeed("acme/ProductImages");
    EXPECT_TRUE(core::FileManager::isDirectory(documents / "acme" / "ProductImages"));
}

TEST_F(PublicFunctionTest, FileServerAddressesKeepTheClientIdCaseAndEscapeNames)
{
    defaults().set("ImageIP", core::Value("files.example"));
    defaults().set("ImagePath", core::Value("P"));
    signIn("Acme", "bob");
    // Unlike the local folder, the address keeps "Acme" as typed. The port 480 comes from the
    // built-in settings, as the test does not set one.
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("a b.png"), 4),
              "http://files.example:480/P/images/Acme/library/cover_image/a%20b.png");
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("x.png"), 1), "http://files.example:480/P/images/Acme/product/x.png");
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("SkinImages.zip"), 8), "http://files.example:480/P/images/Acme/SkinImages.zip");
    // The folder is spelled "vedio" in the addresses this code builds; the test holds it to
    // exactly that spelling.
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("v.mp4"), 6), "http://files.example:480/P/images/Acme/library/vedio/v.mp4");
    // Left as they are, # would start a fragment and ? a query, cutting the file name short; they
    // become %23 and %3F.
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("a#1?.png"), 1), "http://files.example:480/P/images/Acme/product/a%231%3F.png");
    // Characters outside ASCII are escaped byte by byte in UTF-8, so this one character gives
    // three escapes.
    EXPECT_EQ(*PublicFunction::fileURLWithName(std::string("图.png"), 1), "http://files.example:480/P/images/Acme/product/%E5%9B%BE.png");
    EXPECT_FALSE(PublicFunction::fileURLWithName(std::nullopt, 1).has_value());
}

TEST_F(PublicFunctionTest, WebPagesEncodeEachQueryValue)
{
    defaults().set("ImageIP", core::Value("files.example"));
    defaults().set("ImagePath", core::Value("P"));
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    EXPECT_EQ(PublicFunction::editUserUrl(),
              "http://files.example:480/P/index.php?option=com_news&view=check&username=bob@Acme&from=app&lan=en");
    EXPECT_EQ(PublicFunction::forgetPassWordUrl(), "http://files.example:480/P/index.php?option=com_forgetpw&view=newsletter&lan=en");
    // The client id holds & and =, which would add a parameter of its own if written plainly. They
    // become %26 and %3D, while the @ that joins account and client stays as it is.
    signIn("Acme&x=1", "bo b#");
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(PublicFunction::editUserUrl(),
              "http://files.example:480/P/index.php?option=com_news&view=check&username=bo%20b%23@Acme%26x%3D1&from=app&lan=zh");
}

TEST(PublicFunctionFormatting, MoneyCountsAndCurrencies)
{
    struct Count { std::int32_t value; const char* text; };
    // Negative counts are shown as 0, and groups of three digits are separated by commas.
    for (auto [value, text] : {Count{0, "0"}, Count{-5, "0"}, Count{999, "999"}, Count{1000, "1,000"},
                               Count{1234567, "1,234,567"}})
        EXPECT_EQ(PublicFunction::intFormate(value), text) << value;
    struct Money { double value; const char* text; };
    // Rounding comes before grouping: 999.999 becomes 1,000.00 with its comma. Negative amounts
    // and NaN are both shown as 0.00.
    for (auto [value, text] : {Money{1234.5, "1,234.50"}, Money{0.004, "0.00"}, Money{-3.5, "0.00"},
                               Money{999.999, "1,000.00"}, Money{std::nan(""), "0.00"}, Money{12, "12.00"}})
        EXPECT_EQ(PublicFunction::doubleFormate(value), text) << value;
    EXPECT_EQ(PublicFunction::flagWithCurrency("CNY"), "\u00A5");
    EXPECT_EQ(PublicFunction::flagWithCurrency("USD"), "$");
    // An unknown currency gives an empty text, so an amount is shown without a sign rather than
    // with a wrong one.
    EXPECT_EQ(PublicFunction::flagWithCurrency("EUR"), "");
    EXPECT_EQ(PublicFunction::flagWithCurrency(""), "");
}

TEST(PublicFunctionFormatting, DatesFollowTheInterfaceLanguage)
{
    auto manager = LanguageManager::sharedInstance();
    manager->setCurrentLanguage(1);
    // English puts the month first and the year last, Chinese the year first: 5 April 2013 is
    // 04/05/13 in one and 13/04/05 in the other.
    EXPECT_EQ(PublicFunction::formatDate(std::string("2013-04-05 06:07:08")), "04/05/13");
    manager->setCurrentLanguage(2);
    EXPECT_EQ(PublicFunction::formatDate(std::string("2013-04-05 06:07:08")), "13/04/05");
    // No date gives an empty text, while a text that is not in the expected form gives no value at
    // all; callers have to tell these two apart.
    EXPECT_EQ(PublicFunction::formatDate(std::nullopt), "");
    EXPECT_FALSE(PublicFunction::formatDate(std::string("05.04.2013")).has_value());
    // The time itself changes from call to call, so only the length of the pattern, 19 characters,
    // is compared.
    EXPECT_EQ(PublicFunction::currentTime().size(), std::string("MM/dd/yyyy HH:mm:ss").size());
}

TEST(PublicFunctionFormatting, DigestsTagsTypesAndSizes)
{
    EXPECT_EQ(PublicFunction::encryptMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // Every occurrence is removed, including the two commas in a row. The tag is taken literally,
    // so removing "<b>" leaves "</b>" in place.
    EXPECT_EQ(PublicFunction::stringRemoveTag("a,b,,c", ","), "abc");
    EXPECT_EQ(PublicFunction::stringRemoveTag("<b>x</b>", "<b>"), "x</b>");
    EXPECT_EQ(PublicFunction::stringRemoveTag("abc", ""), "abc");
    // Type names are matched by exact case: "PDF" is 5, but "pdf" is not recognised and falls to
    // 7.
    EXPECT_EQ(PublicFunction::getFileType("PDF"), 5);
    EXPECT_EQ(PublicFunction::getFileType("VEDIO"), 6);
    EXPECT_EQ(PublicFunction::getFileType("pdf"), 7);
    // The three limits are 20, 50 and 5 times 1,048,576. A model outside the known ones, such as
    // iPad4,1 or aarch64, gets the smallest.
    EXPECT_EQ(PublicFunction::getMaxSizeForDevice("iPad2,1"), 20971520u);
    EXPECT_EQ(PublicFunction::getMaxSizeForDevice("iPad3,4"), 52428800u);
    EXPECT_EQ(PublicFunction::getMaxSizeForDevice("x86_64"), 52428800u);
    EXPECT_EQ(PublicFunction::getMaxSizeForDevice("iPad4,1"), 5242880u);
    EXPECT_EQ(PublicFunction::getMaxSizeForDevice("aarch64"), 5242880u);
    EXPECT_FALSE(PublicFunction::getDeviceUDID().empty());
    EXPECT_EQ(PublicFunction::getDeviceUDID(), PublicFunction::getDeviceUDID());
    EXPECT_FLOAT_EQ(PublicFunction::getDeviceVersion(), 6.1f) << "the same on every machine";
}

TEST_F(PublicFunctionTest, FolderHousekeeping)
{
    auto documents = core::Locations::documentsFolder();
    ASSERT_TRUE(core::FileManager::createDirectories(documents / "MixedCase"));
    // "Taken" and "taken" exist side by side, which needs a file system that tells case apart.
    // Renaming the first would collide with the second, so it is left alone and nothing is merged
    // or overwritten.
    ASSERT_TRUE(core::FileManager::createDirectories(documents / "Taken"));
    ASSERT_TRUE(core::FileManager::createDirectories(documents / "taken"));
    ASSERT_TRUE(core::FileManager::writeAtomically(documents / "File.TXT", "x"));
    PublicFunction::changeAllClientFolderToLower();
    EXPECT_TRUE(core::FileManager::isDirectory(documents / "mixedcase"));
    EXPECT_FALSE(core::FileManager::exists(documents / "MixedCase"));
    // Plain files are renamed like folders, extension included.
    EXPECT_TRUE(core::FileManager::exists(documents / "file.txt"));
    EXPECT_TRUE(core::FileManager::exists(documents / "Taken"));

    ASSERT_TRUE(core::FileManager::writeAtomically(documents / "empty", ""));
    ASSERT_TRUE(core::FileManager::writeAtomically(documents / "small", "12345"));
    // Only an existing file with content passes: an empty file, a missing one and a folder all
    // count as having no usable size.
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(documents / "empty"));
    EXPECT_TRUE(PublicFunction::safeSizeOfPath(documents / "small"));
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(documents / "missing"));
    EXPECT_FALSE(PublicFunction::safeSizeOfPath(documents / "mixedcase"));

    defaults().set("anything", core::Value(1));
    PublicFunction::clearUserDefault();
    EXPECT_FALSE(defaults().contains("anything"));
}
