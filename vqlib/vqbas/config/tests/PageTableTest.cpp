// The table of pages: lookups by page and library name, the weights of a page, the lists of the
// module types, and that the lists name only pages the table knows.
#include "vqlib/vqbas/config/PageTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Cuts a page list at ";" and at ",", trims the blanks around each name, drops empty names and
// puts the rest in lower case: "Q5PAGE; Label" gives q5page and label.
std::vector<std::string> SplitPageList(const std::string& list)
{
    std::vector<std::string> names;
    std::string name;
    // The added ";" ends the last name, which would otherwise never be pushed.
    for (char c : list + ";") {
        if (c == ';' || c == ',') {
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            if (!name.empty())
                names.push_back(name);
            name.clear();
        } else if (c != ' ' || !name.empty()) {
            // Leading blanks never get here because the name is still empty then; blanks inside a
            // name are kept. The cast to unsigned char is needed because tolower is undefined for
            // negative char values.
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return names;
}

TEST(PageTableTest, LibraryNamesNeedTheExtensionAndIgnoreCase)
{
    struct Case {
        const char* library;
        const char* page;  // null: none
    };
    // "mechview1" lacks the extension, and ".dll" leaves no name in front of it; both find
    // nothing.
    const Case cases[] = {{"mechview1.dll", "mechview1"},
                          {"MechView3.DLL", "mechview3"},
                          {"label.dll", "label"},
                          {"mechview1", nullptr},
                          {".dll", nullptr},
                          {"nosuchpage.dll", nullptr},
                          {"", nullptr}};
    for (const Case& c : cases) {
        const CPageFacts* page = FindPageFactsByLibrary(c.library);
        if (c.page == nullptr) {
            EXPECT_EQ(page, nullptr) << c.library;
            continue;
        }
        ASSERT_NE(page, nullptr) << c.library;
        EXPECT_STREQ(page->name, c.page);
    }
}

TEST(PageTableTest, WeightsOnlyForPagesThatWeigh)
{
    const int* weights = PageDataRateWeights("PLANEBAL.dll");
    // Must stop the test on null, since the next line reads four numbers through the pointer.
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(std::vector<int>(weights, weights + 4), (std::vector<int>{10, 10, 10, 3}));
    EXPECT_EQ(PageDataRateWeights("label.dll"), nullptr);  // in the table, weighs nothing
    EXPECT_EQ(PageDataRateWeights("unknown.dll"), nullptr);
    EXPECT_EQ(PageDataRateWeights(nullptr), nullptr);
}

TEST(PageTableTest, OfferedListsFollowTheTableOrder)
{
    EXPECT_EQ(OfferedPageList("ZAZ"),
              "planebal1; planebal2; label; ncview1; vectorplot; checkup; checkdual; checkquad");
    EXPECT_EQ(OfferedPageList("TMP"), "label; ncview1; checkup; checkdual; checkquad");
    EXPECT_EQ(OfferedPageList("Q5"), "q5page; label; ncview1");
    EXPECT_EQ(OfferedPageList("zaz"), "");  // type keys are exact
    EXPECT_EQ(OfferedPageList("NONE"), "");
}

TEST(PageTableTest, EveryListNamesPagesOfTheTable)
{
    for (const CModuleTypePages& type : AllModuleTypePages()) {
        // Compares addresses, so the lookup must return the table's own element. Two entries with
        // the same key would fail here, as one of them could not be found.
        EXPECT_EQ(FindModuleTypePages(type.typeKey), &type);
        for (const std::string& name : SplitPageList(type.defaultList))
            EXPECT_NE(FindPageFacts(name), nullptr) << type.typeKey << ": " << name;
        const std::vector<std::string> offered = SplitPageList(OfferedPageList(type.typeKey));
        EXPECT_FALSE(offered.empty()) << type.typeKey;
        if (*type.defaultPage != '\0') {
            // The offered names were put in lower case but defaultPage is compared as it stands,
            // so the table must hold it in lower case. An empty defaultPage means the type has
            // none and is skipped.
            EXPECT_NE(std::find(offered.begin(), offered.end(), type.defaultPage), offered.end()) << type.typeKey;
        }
    }
    EXPECT_EQ(FindModuleTypePages("Zuv"), nullptr);
}

}  // namespace
