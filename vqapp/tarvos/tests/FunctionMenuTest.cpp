// The pages of the user functions' menu on their own: which functions a page shows, paging on
// and back, the function behind a key, and a page's keys built from real records of the machine
// database (a SQLite file through ODBC) against a module list.
#include "vqapp/tarvos/FunctionMenu.h"

#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqdll/plantdata/MdbViews.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMenuKeyOfFunction = 0x10C0;  // function key k: 0x10C0 + k
constexpr int kMenuRightArrow = 0x10BE;
constexpr int kMenuLeftArrow = 0x10BF;

TEST(FunctionMenuPagesTest, PagesGoOnAndBackAndKeysStandForTheirFunctions)
{
    struct Step {
        char move;  // 'f' first page, '>' next, '<' previous
        int first;
        int last;
        int functionOfKey1;  // behind the left arrow from the second page on
        int functionOfKey6;
    };
    // 17 functions: 0..5 | 6..10 | 11..16, and back.
    const Step steps[] = {
        {'f', 0, 5, 1, 6}, {'>', 6, 10, 6, 11}, {'>', 11, 16, 11, 16}, {'<', 6, 10, 6, 11}, {'<', 0, 5, 1, 6},
    };
    CFunctionMenu menu;
    for (const Step& s : steps) {
        if (s.move == 'f')
            menu.FirstPage(17);
        else if (s.move == '>')
            menu.NextPage(17);
        else
            menu.PreviousPage();
        EXPECT_EQ(menu.First(), s.first) << s.move << s.first;
        EXPECT_EQ(menu.Last(), s.last) << s.move << s.first;
        EXPECT_EQ(menu.FunctionOfKey(0), s.first) << "key 0 (the left arrow from page 2 on)";
        EXPECT_EQ(menu.FunctionOfKey(1), s.functionOfKey1) << s.first;
        EXPECT_EQ(menu.FunctionOfKey(6), s.functionOfKey6) << s.first;
    }

    // Seven functions fit on the first page; eight need the arrow on key 6.
    menu.FirstPage(7);
    EXPECT_EQ(menu.Last(), 6);
    menu.FirstPage(8);
    EXPECT_EQ(menu.Last(), 5);
    menu.NextPage(8);
    EXPECT_EQ(menu.First(), 6);
    EXPECT_EQ(menu.Last(), 11) << "the last page takes six";
}

class FunctionMenuBuild : public kvtest::TarvosTest {
protected:
    void TearDown() override
    {
        for (int position = MDB_GetNumberOfFunctions() - 1; position >= 0; --position)
            MDB_DeleteFunction(position);
        kvtest::TarvosTest::TearDown();
    }

    // Function `position` for the module at `address` of `type`, named "F<position>" in every
    // language, at level index `level`.
    static void Store(int position, int address, int type, int level)
    {
        _MacroFN_ function{};
        function.ModuleID = address;
        function.ModuleType = static_cast<_ModuleType_>(type);
        function.Option1 = level;
        char* const names[] = {function.Language1, function.Language2, function.Language3};
        for (char* name : names)
            std::snprintf(name, sizeof function.Language1, "F%d", position);
        ASSERT_EQ(MDB_AddFunction(position, &function), TRUE);
    }

    kvtest::CMachineDatabase m_database;
};

TEST_F(FunctionMenuBuild, APageShowsItsFunctionsWithArrowsLevelsAndDisabledOnes)
{
    ASSERT_EQ(MDB_GetNumberOfFunctions(), 0);
    // Functions 0..8 for the module at 5 of type 3; function 1 names type 4, function 2 a
    // missing module; function 3 needs the administrator.
    for (int position = 0; position < 9; ++position)
        Store(position, position == 2 ? 6 : 5, position == 1 ? 4 : 3, position == 3 ? 3 : 0);
    CSystemConfiguration modules;
    modules.AddModule(new CModule(5, 3, 0, "A"));
    CMenuTable menus;
    CFunctionMenu menu;

    menu.FirstPage(9);
    menu.Build(menus, modules, 9);
    const int k = kMenuKeyOfFunction;
    const std::vector<int> first = {k,
                                    kSoftkeyDisabledBit | (k + 1),
                                    kSoftkeyDisabledBit | (k + 2),
                                    0x03000000 | (k + 3),
                                    k + 4,
                                    k + 5,
                                    kMenuRightArrow};
    for (int key = 0; key < 7; ++key)
        EXPECT_EQ(menus.Code(kMenuFunctions, key), first[static_cast<size_t>(key)]) << key;
    EXPECT_STREQ(menus.Caption(kMenuFunctions, 5).GetString(), "F5");
    EXPECT_STREQ(menus.Caption(kMenuFunctions, 6).GetString(), "IDI_RIGHTARROW");

    menu.NextPage(9);
    menu.Build(menus, modules, 9);
    const std::vector<int> second = {kMenuLeftArrow, k + 1, k + 2, k + 3, kEmptySoftkey, kEmptySoftkey, kEmptySoftkey};
    for (int key = 0; key < 7; ++key)
        EXPECT_EQ(menus.Code(kMenuFunctions, key), second[static_cast<size_t>(key)]) << key;
    EXPECT_STREQ(menus.Caption(kMenuFunctions, 0).GetString(), "IDI_LEFTARROW");
    EXPECT_STREQ(menus.Caption(kMenuFunctions, 1).GetString(), "F6");
    EXPECT_STREQ(menus.Caption(kMenuFunctions, 3).GetString(), "F8");
    EXPECT_TRUE(menus.Caption(kMenuFunctions, 4).IsEmpty());
}

}  // namespace
