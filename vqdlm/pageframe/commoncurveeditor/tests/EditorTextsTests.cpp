// Every language text the envelope editors and their graph ask for is among the default texts
// of the control center, in each language of the file: a missing one would show as its ID.
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EditorTexts, EveryTextTheEditorsAskForIsAmongTheDefaultTextsInEachLanguage)
{
    const char* const keys[] = {"AE",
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
    const CLanguageTextTable* center = nullptr;
    for (const CLanguageTextTable& table : GetDefaultLanguageTexts()) {
        if (table.title == "LanguageSetCenter")
            center = &table;
    }
    ASSERT_NE(center, nullptr);
    for (const char* key : keys) {
        const std::vector<std::string>* found = nullptr;
        for (const auto& row : center->rows) {
            if (row[0] == key)
                found = &row;
        }
        ASSERT_NE(found, nullptr) << key;
        for (size_t column = 1; column < center->columns.size(); ++column)
            EXPECT_FALSE((*found)[column].empty()) << key << " in " << center->columns[column];
    }
}

}  // namespace
