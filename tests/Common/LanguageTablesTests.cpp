/*
 * Checks the English and Chinese text tables that ship in the bundle, and how the table reader
 * treats broken input. The tables are read straight from their files, without the language
 * manager, so no current language or stored setting plays a part. Language number 1 stands for
 * English and 2 for Chinese throughout, and most tests compare the two tables or put both through
 * the same checks.
 */
#include "Core/Language.h"
#include "Core/LanguageTable.h"
#include "Platform/Foundation/Locations.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A table that cannot be read fails the test here, and the empty table returned in its place lets
// the caller run on and report its own failures.
LanguageTable::Table load(int language)
{
    auto table = LanguageTable::read(core::Locations::bundleFolder() / (Language::tableFileName(language) + ".plist"));
    EXPECT_TRUE(table.has_value());
    return table.value_or(LanguageTable::Table{});
}

// Counts the places where the piece starts, searching on from one character after each hit: "%d of
// %d" holds "%d" twice.
size_t count(const std::string& text, const std::string& piece)
{
    size_t found = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

}

TEST(LanguageTables, BothTablesHoldTheSameKeysWithNoEmptyText)
{
    auto english = load(1);
    auto chinese = load(2);
    // Two empty tables would pass both loops below, so a minimum size is required first.
    ASSERT_GT(english.size(), 200u);
    for (const auto& [key, text] : english) {
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_TRUE(chinese.contains(key)) << key << " is missing in language_cn";
    }
    // The first loop finds keys missing in Chinese and this one those missing in English; only
    // together do they show that the key sets are equal.
    for (const auto& [key, text] : chinese) {
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_TRUE(english.contains(key)) << key << " is missing in language_en";
    }
}

TEST(LanguageTables, HoldTheKeysAndStatusCodesTheScreensShow)
{
    const char* keys[] = {
        "NOTIFICATION", "OK", "CANCEL", "LOGINWAITING", "LOGINSUCCESSANDBOUND", "SYNUSERCONFIG",
        "UPLOADCUSTOMER", "SUBMITINGORDER", "CLOSE", "LOADING", "PULLUPREFRESH", "INPUTVALIDATIONFAILED",
        "PLEASEINPUTAPOSITIVENUMBER", "ADDTOORDER", "SAVEORDER", "PLAY", "VIEWFILE", "DOWNLOADERROR", "SWITCHON", "SWITCHOFF",
        "999", "115", "114", "200", "201", "202", "206", "207", "210", "404", "11411",
    };
    auto english = load(1);
    auto chinese = load(2);
    for (const char* key : keys) {
        EXPECT_TRUE(english.contains(key)) << key;
        EXPECT_TRUE(chinese.contains(key)) << key;
    }
}

TEST(LanguageTables, FormatTextsKeepTheirOneArgumentAndGivenTextsStay)
{
    for (int language : {1, 2}) {
        auto table = load(language);
        const std::set<std::string> counted = {"TIMEREMAININGXXMINUTES", "FILESNOTSTORED", "FILESNOROOM", "FILESREADONLY",
                                               "FILESNOTDOWNLOADED", "ORDERSRECOVERED", "CUSTOMERSRECOVERED"};
        for (const auto& key : counted)
            EXPECT_EQ(count(table[key], "%d"), 1u) << key;
        for (const auto& [key, text] : table) {
            if (!counted.contains(key)) {
                // Even a literal percent sign, as in "100%", is refused here, so a text that needs
                // one has to be added to the counted keys or handled apart.
                EXPECT_EQ(count(text, "%"), 0u) << key;
            }
        }
    }
    EXPECT_EQ(load(1)["PULLUPREFRESH"], "Pull up to refresh...");
}

// Linux has no Settings application holding the preset clients' password: the alert points to
// the secret service an administrator fills.
TEST(LanguageTables, PresetClientAlertPointsToTheSecretService)
{
    for (int language : {1, 2}) {
        auto text = load(language)["PLEASEGOTOSETTINGS"];
        EXPECT_NE(text.find("secret-tool"), std::string::npos) << text;
        EXPECT_EQ(text.find("Settings"), std::string::npos) << text;
        EXPECT_EQ(text.find("设置中"), std::string::npos) << text;
    }
}

TEST(LanguageTables, BrokenTablesGiveNothingAndOtherEntriesAreLeftOut)
{
    // Empty input, text that is not a property list and a list whose root is an array all give no
    // table, which differs from a table with no entries.
    EXPECT_FALSE(LanguageTable::parse("").has_value());
    EXPECT_FALSE(LanguageTable::parse("not a property list").has_value());
    EXPECT_FALSE(LanguageTable::parse("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>").has_value());
    // Of these three entries only the string is kept. The integer and the nested dictionary are
    // dropped without making the whole table fail.
    auto table = LanguageTable::parse("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>OK</key><string>OK</string>"
                                      "<key>N</key><integer>5</integer><key>D</key><dict/></dict></plist>");
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->size(), 1u);
    EXPECT_EQ(table->at("OK"), "OK");
    EXPECT_FALSE(LanguageTable::read("/nonexistent/language_en.plist").has_value());
}
