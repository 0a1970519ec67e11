// Every language text the gauging pages (measurement screen, screen-layout editor, sensor
// configuration page and its channel dialog, gauging settings page) ask for is among the default texts of the database
// its lookup reads (GetText: the control center's, GetGagingText: the gauging one), in each
// language of the file: a missing one would show as its ID.
#include "vqdlm/m_gaging/gaging/GagingTabCtrl.h"
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"
#include "vqlib/vqbas/defaultdb/testing/MissingDefaultTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Gaging::CGagingTabCtrl;

namespace {

const std::vector<std::string> kNone;

TEST(GagingTexts, TheControlCenterTextsOfThePagesExistInEachLanguage)
{
    // The offline text of the measurement screen and the sensor configuration page.
    EXPECT_EQ(MissingDefaultTexts("LanguageSetCenter", {"MODULE_IS_OFFLINE"}), kNone);
    // The settings page's error word, save query and the choice texts of its records.
    EXPECT_EQ(MissingDefaultTexts("LanguageSetCenter",
                                  {"ERROR", "SAVE_QUERY", "IS_FEED_LIMIT_TEXT", "IS_TOLERANCE_LIMIT_TEXT",
                                   "IS_NOT_MATCHED", "IS_MATCHED", "GAGING_STANDBY", "GAGING_MANUAL", "GAGING_AUTO",
                                   "GAGING_100MS", "GAGING_10MS"}),
              kNone);
}

TEST(GagingTexts, TheGaugingTextsOfThePagesExistInEachLanguage)
{
    std::vector<std::string> keys = {"ERROR",
                                     "ZERO",
                                     "CONFIG",
                                     "GAGING_MSR_CHANNEL_NR2",
                                     "GAGING_MSR_SECTO_RATE",  // measurement screen
                                     "KIND_OF_VIEW",
                                     "VAR_TYPE",
                                     "VAR_NUMBER",
                                     "NUMBER_OF_DIGITS",
                                     "ALIGNMENT",
                                     "SCALE",  // editor headings
                                     "IDENTIFICATION",
                                     "ANALOG",
                                     "NOT_ASSIGNED",  // sensor page
                                     "ACTION",
                                     "GAGING_FREIGABE",
                                     "GAGING_MESSKOPFTYP",
                                     "GAGING_SOFTWARE_VERSION",  // channel dialog
                                     "GAGING_STATUS1",
                                     "GAGING_STATUS2",
                                     "GAGING_STATUS3",
                                     "GAGING_STATUS4",
                                     "YES",
                                     "NO"};
    // The editor's kind list shows the text of each kind's key.
    for (int i = 0; i < ScreenLayout::kKindCount; ++i)
        keys.emplace_back(ScreenLayout::KindAt(i).key);
    EXPECT_EQ(MissingDefaultTexts("LanguageSetGaging", keys), kNone);
}

TEST(GagingTexts, TheGaugingTextsOfTheSettingsPageExistInEachLanguage)
{
    // Its view titles and number captions, row captions and reset notice.
    std::vector<std::string> keys = {"GAGING_MSR_CHANNEL_NR",
                                     "GAGING_FEED_TOLERANCE_NR",
                                     "GAGING_SEQUENCE_NR",
                                     "GAGING_VALUE",
                                     "GAGING_UNIT",
                                     "GAGING_MSR_SAMPLING_FACTOR",
                                     "GAGING_MSR_SECTO_RATE",
                                     "GAGING_CALIB_ZERO_OFFSET",
                                     "GAGING_CALIB_MASTER",
                                     "GAGING_FEED_TOLERANCE_TYPE",
                                     "GAGING_INFEED_NR",
                                     "GAGING_TOLERANCE_NR",
                                     "GAGING_SEQUENCE_CONFIG_TYPE",
                                     "GAGING_SEQUENCE_MATCHING",
                                     "GAGING_SEQUENCE_OPERATION",
                                     "GAGING_MODULE_NR",
                                     "GAGING_PROFIBUS_ADDRESS",
                                     "GAGING_CAN_ADDRESS",
                                     "GAGING_PWR_ON_OPMODE",
                                     "GAGING_TIME_BASE",
                                     "GAGING_DISPLAYED_UNIT_BASE",
                                     "GAGING_MODULE_TYPE",
                                     "GAGING_USER_PROGRAM",
                                     "GAGING_USER_PROGRAM_VERSION",
                                     "GAGING_SYSTEM_PROCESSOR",
                                     "GAGING_SYSTEM_VERSION",
                                     "GAGING_COMMUNICATOR",
                                     "GAGING_COMMUNICATOR_VERSION",
                                     "GAGING_RESET_MODULE_TEXT"};
    // The tab captions, which are also the view titles.
    for (int tab = 0; tab < CGagingTabCtrl::kTabs; ++tab)
        keys.emplace_back(CGagingTabCtrl::CaptionKey(tab));
    EXPECT_EQ(MissingDefaultTexts("LanguageSetGaging", keys), kNone);
}

}  // namespace
