// Every language text the envelope editors and their graph ask for is among the default texts
// of the control center, in each language of the file: a missing one would show as its ID.
#include "vqlib/vqbas/defaultdb/testing/MissingDefaultTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(EditorTexts, EveryTextTheEditorsAskForIsAmongTheDefaultTextsInEachLanguage)
{
    const std::vector<std::string> keys = {"AE",
                                           "1",
                                           "2",
                                           "SET",
                                           "ZOOM_FACTOR",
                                           "MODULE_IS_OFFLINE",  // page and graph
                                           "ENV_HOFFSET",
                                           "ENV_ULIMIT",
                                           "ENV_LLIMIT",
                                           "ZOOM",  // button captions
                                           "ENV_HorizontalOffset",
                                           "ENV_UpperLimit",
                                           "ENV_LowerLimit",
                                           "OFF",
                                           "SAVE_QUERY",  // tips, values
                                           "MENU_SAVE",
                                           "MENU_UNDO",
                                           "MENU_ACTIVE",
                                           "MENU_SAVE_FILE",
                                           "MENU_LOAD_FILE",  // context menu
                                           "MENU_COPY",
                                           "MENU_PASTE",
                                           "MENU_DELETE",
                                           "ERROR",
                                           "LOADING",
                                           "SAVING"};  // preview states
    EXPECT_EQ(MissingDefaultTexts("LanguageSetCenter", keys), std::vector<std::string>{});
}

}  // namespace
