// Localized texts from binary language files: a key without a text comes back as itself, a file
// replaces the whole table, and a file that is missing, empty or does not check out gives false
// with one line and leaves the table that was loaded before.
#include <gtest/gtest.h>

#include <string>

#include "studio/StudioTestSupport.h"
#include "studio/components/LocalizationManager.h"

namespace {

using studio::BinLocalizationManager;

TEST(LocalizationManager, LanguageFilesReplaceTheTableAndFailedLoadsKeepIt)
{
    studio::ILocalizationManager* manager = studio::getCurrentLocalizationManager();
    ASSERT_EQ(manager, BinLocalizationManager::getInstance());
    EXPECT_EQ(manager->getLocalizedText("OK"), "OK");

    ASSERT_TRUE(manager->loadLanguageData(studiotest::fixture("language_en.bin")));
    // The empty key is left out, and a repeated key keeps its last text.
    EXPECT_EQ(manager->getLocalizedText("OK"), "Okay");
    EXPECT_EQ(manager->getLocalizedText("Quit"), "Exit");
    EXPECT_EQ(manager->getLocalizedText(""), "");
    EXPECT_EQ(manager->getLocalizedText("Hello"), "Hello");

    for (const char* name : {"missing.bin", "language_empty.bin", "hostile_language_cut.bin",
                             "hostile_cut.csb", "language_en.json"}) {
        test::LogCapture log;
        EXPECT_FALSE(manager->loadLanguageData(studiotest::fixture(name))) << name;
        EXPECT_EQ(log.lineCount(), 1) << name;
        EXPECT_EQ(manager->getLocalizedText("OK"), "Okay") << name;
    }

    ASSERT_TRUE(manager->loadLanguageData(studiotest::fixture("language_fr.bin")));
    EXPECT_EQ(manager->getLocalizedText("Hello"), "Bonjour");
    EXPECT_EQ(manager->getLocalizedText("OK"), "OK");
}

} // namespace
