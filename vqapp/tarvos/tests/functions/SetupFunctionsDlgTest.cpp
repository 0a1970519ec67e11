// The user-function set-up dialog worked as the administrator works it, against the function
// table of the real SysConfig file: the language buttons and columns of three installed
// languages, adding with default names and with pages, special functions, sets and levels,
// renaming, deleting and moving, and the table shown again when the database refuses a write.
#include "FunctionsTestSupport.h"

#include "vqapp/tarvos/SetupFunctionsDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace setup_functions_dlg_test {

using namespace SetupFunctions;

namespace {

using kvtest::Cells;
using kvtest::DialogDriver;
using kvtest::StoredFunction;

// Expected captions are looked up in the lexicon by their id, so no translated wording is fixed in
// the tests. The fallback is handed on to GetText and matters only for ids that are given one.
std::string Text(const char* textId, const char* fallback = nullptr)
{
    return GetText(textId, fallback).GetString();
}

// Holds what the tests of the dialog share: five modules a function can use and one it cannot,
// three sample functions, builders for expected list rows, and the check of the dialog's state
// when no function is chosen.
class SetupFunctionsTest : public kvtest::FunctionsTest {
protected:
    void SetUp() override
    {
        kvtest::FunctionsTest::SetUp();
        // These labels carry leading blanks, but the dialog's module list shows them without: "
        // G:04" is chosen and compared as "G:04".
        AddModule(4, ModuleType_VUVERI, "   G:04");
        AddModule(5, ModuleType_ZUV, "   M:05");
        AddModule(6, ModuleType_DUZ, "   H:06");
        AddModule(7, ModuleType_AE, "  AE:07");
        AddModule(9, ModuleType_TEMP, "   T:09");
        AddModule(100, ModuleType_Unknown, "  PC:100");  // the PC's address: no module of a function
    }

    // Three functions, stored before the dialog opens.
    void StoreThree()
    {
        // Position and index are the same number here, so row 1 of the list, record 1 of the table
        // and m_three[1] all mean "Zweite".
        for (int position = 0; position < 3; ++position)
            Store(position, m_three[static_cast<size_t>(position)]);
    }
    // Builds the list row expected for a function: the module label first, then one name for each
    // language in column order, so three names give four cells. Only the names are read from the
    // function; its other fields may stay unset.
    static Cells Row(const StoredFunction& function, const std::string& label)
    {
        Cells row{label};
        row.insert(row.end(), function.names.begin(), function.names.end());
        return row;
    }
    std::vector<Cells> RowsOf(const std::vector<StoredFunction>& functions) const
    {
        std::vector<Cells> rows;
        // The labels come from the dialog's own ModuleLabel, so these rows prove the order and the
        // names. The wording of a label is checked where a test gives it literally, such as
        // "H:06".
        for (const StoredFunction& function : functions)
            rows.push_back(Row(function, CSetupFunctionsDlg::ModuleLabel(function.type, function.address).GetString()));
        return rows;
    }
    // The state with no function chosen: every choice open, add waits for a name and a module.
    static void ExpectNewFunctionState(DialogDriver& d)
    {
        // -1 is the list's "no row selected". The tests expect this same state after opening,
        // adding, New, a click beside the rows, deleting the last function and a refused write.
        EXPECT_EQ(d.SelectedRow(), -1);
        for (int id : {kModuleList, kSpecialList, kPageList, kSetEdit, kAccessList})
            EXPECT_TRUE(d.Enabled(id)) << id;
        for (int id : {kNewButton, kDeleteButton, kUpButton, kDownButton, kAddButton})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_EQ(d.Chosen(kModuleList), "");
        // The special functions depend on the module type, so without a module the list has no
        // entries at all, not even "NOTHING".
        EXPECT_TRUE(d.Entries(kSpecialList).empty());
        EXPECT_EQ(d.Chosen(kPageList), Text("FALSE"));
        EXPECT_EQ(d.Text(kSetEdit), "");
        EXPECT_EQ(d.Chosen(kAccessList), Text("OBSERVER"));
        // The name field belongs to the language whose button is checked. With the first button
        // checked again, the next name typed goes to the first language.
        EXPECT_TRUE(d.Checked(kFirstLanguageButton));
        EXPECT_EQ(d.Text(kNameEdit), "");
    }

    // The fields after the names are module address, module type, page, set and access level. The
    // page field differs in kind: 2 is an ordinary page, 110 lies above the 20 pages and means a
    // special function, and 0 means neither.
    const std::vector<StoredFunction> m_three{
        {{"Erste", "First", "Premier"}, 5, ModuleType_ZUV, 2, 0, 1},
        {{"Zweite", "Second", "Deuxieme"}, 6, ModuleType_DUZ, 110, 3, 3},
        {{"Dritte", "Third", "Troisieme"}, 7, ModuleType_AE, 0, 0, 0},
    };
};

TEST_F(SetupFunctionsTest, ThreeLanguagesGiveThreeButtonsAndFourColumns)
{
    CString names;
    GetLanguageNames(names, '#');
    // An assertion that ends the test, because the buttons, columns and widths checked below all
    // follow from exactly these three languages.
    ASSERT_EQ(names, "Deutsch#English#Francais");
    const INT_PTR result = Run([&](DialogDriver& d) {
        for (int k = 0; k < CSetupFunctionsDlg::kMaxLanguages; ++k) {
            const int id = kFirstLanguageButton + k;
            SCOPED_TRACE(id);
            // The button ids run on from kFirstLanguageButton. With three languages, k = 0 to 2
            // carry names and can be clicked; the remaining buttons show "---" and are disabled.
            EXPECT_EQ(d.Text(id), k < 3 ? kvtest::kLanguages[static_cast<size_t>(k)] : "---");
            EXPECT_EQ(d.Enabled(id), k < 3);
        }
        ASSERT_EQ(d.List().GetColumnCount(), 4);
        const Cells headers{Text("MODULE"), "Deutsch", "English", "Francais"};
        const int widths[] = {50, 111, 111, 111};
        for (int column = 0; column < 4; ++column) {
            char heading[64] = {};
            LVCOLUMN info{};
            // GetColumn fills only what the mask asks for, and copies the heading into the
            // caller's buffer, so both the buffer and its size have to be set before the call.
            info.mask = LVCF_TEXT | LVCF_WIDTH;
            info.pszText = heading;
            info.cchTextMax = sizeof heading;
            ASSERT_TRUE(d.List().GetColumn(column, &info));
            EXPECT_EQ(heading, headers[static_cast<size_t>(column)]);
            EXPECT_EQ(info.cx, widths[column]);
        }
        EXPECT_EQ(d.Entries(kModuleList), (Cells{"G:04", "M:05", "H:06", "AE:07", "T:09"}));
        // The entries stand in the order of the stored levels: OBSERVER is 0, OPERATOR 1, EXPERT 2
        // and ADMINISTRATOR 3.
        EXPECT_EQ(d.Entries(kAccessList),
                  (Cells{Text("OBSERVER"), Text("OPERATOR"), Text("EXPERT"), Text("ADMINISTRATOR")}));
        // "FALSE" comes first and stands for page 0, so an entry's index equals the page number,
        // and the list has 21 entries.
        Cells pages{Text("FALSE")};
        for (int page = 1; page <= 20; ++page)
            pages.push_back(std::to_string(page));
        EXPECT_EQ(d.Entries(kPageList), pages);
        const std::pair<int, const char*> labels[] = {
            {kNameLabel, "NAME_OF_FUNCTION"}, {kModuleLabel, "NAME_OF_HARDWARE"}, {kSpecialLabel, "SPECIAL_FUNCTION"},
            {kPageLabel, "PAGE_SELECT"},      {kSetLabel, "SET_SWITCH"},          {kAccessLabel, "ACCESS_LEVEL"},
            {kCloseButton, "CLOSE_WINDOW"}};
        for (const auto& [id, key] : labels)
            EXPECT_EQ(d.Text(id), Text(key));
        EXPECT_TRUE(d.Rows().empty());
        ExpectNewFunctionState(d);
    });
    EXPECT_EQ(result, IDOK);
}

// Names left empty take the second language's name, else the first one given.
TEST_F(SetupFunctionsTest, AddingFillsEmptyNamesFromTheOthers)
{
    struct Case {
        Cells typed;
        Cells stored;
    };
    // The third case leaves the second language itself empty, so its name comes from the first one
    // given, "Wiegen" and not "Peser". In the fourth the second language has a name, so the third
    // takes "Weigh" although "Wiegen" comes before it.
    const Case cases[] = {
        {{"", "Weigh", ""}, {"Weigh", "Weigh", "Weigh"}},
        {{"", "", "Peser"}, {"Peser", "Peser", "Peser"}},
        {{"Wiegen", "", "Peser"}, {"Wiegen", "Wiegen", "Peser"}},
        {{"Wiegen", "Weigh", ""}, {"Wiegen", "Weigh", "Weigh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored[0] + "/" + c.stored[2]);
        // The whole table is compared at the end of each case, so a function left by the case
        // before would make it fail.
        ClearFunctions();
        Run([&](DialogDriver& d) {
            d.Choose(kModuleList, "M:05");
            EXPECT_FALSE(d.Enabled(kAddButton)) << "no name yet";
            for (int k = 0; k < 3; ++k) {
                if (c.typed[static_cast<size_t>(k)].empty())
                    continue;
                // One edit field serves all languages, so the language button has to be clicked
                // before its name is typed; otherwise the text would go to the language chosen
                // before.
                d.Click(kFirstLanguageButton + k);
                d.SetText(kNameEdit, c.typed[static_cast<size_t>(k)]);
            }
            ASSERT_TRUE(d.Enabled(kAddButton));
            d.Click(kAddButton);
            EXPECT_EQ(d.Rows(), (std::vector<Cells>{Row({c.stored}, "M:05")}));
            ExpectNewFunctionState(d);
        });
        // Choosing "M:05" gives address 5 and its type; page, set and level, left alone, are
        // stored as 0.
        EXPECT_EQ(kvtest::StoredFunctions(), (std::vector<StoredFunction>{{c.stored, 5, ModuleType_ZUV, 0, 0, 0}}));
    }
}

TEST_F(SetupFunctionsTest, AddingStoresPageSpecialFunctionSetAndLevel)
{
    struct Case {
        const char* module;
        std::string special;  // empty: keep "NOTHING"
        std::string page;
        const char* set;
        const char* access;
        StoredFunction stored;
    };
    // A special function is stored in the page field as 100, 110 or 120, by its place after
    // "NOTHING" in the list. SPECTRUM, third for M:05, gives 120; AE_SETUP, second for AE:07,
    // gives 110. The number alone therefore does not name the function: for H:06, 110 is
    // prebalancing. An empty set is stored as 0.
    const Case cases[] = {
        {"H:06", "", "7", "3", "EXPERT", {{"a", "a", "a"}, 6, ModuleType_DUZ, 7, 3, 2}},
        {"M:05", Text("SPECTRUM"), "", "", "OPERATOR", {{"b", "b", "b"}, 5, ModuleType_ZUV, 120, 0, 1}},
        {"AE:07", Text("AE_SETUP"), "", "12", "ADMINISTRATOR", {{"c", "c", "c"}, 7, ModuleType_AE, 110, 12, 3}},
        {"M:05", Text("SETTINGS"), "", "", "OBSERVER", {{"d", "d", "d"}, 5, ModuleType_ZUV, 100, 0, 0}},
    };
    Run([&](DialogDriver& d) {
        // All cases are added in one run of the dialog, so each also shows that nothing chosen for
        // the function before it is carried over.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.stored.names[0]);
            d.Choose(kModuleList, c.module);
            if (!c.special.empty()) {
                d.Choose(kSpecialList, c.special);
                EXPECT_FALSE(d.Enabled(kPageList)) << "a special function is no page switch";
                EXPECT_EQ(d.Chosen(kPageList), Text("FALSE"));
            } else {
                d.Choose(kPageList, c.page);
            }
            d.SetText(kSetEdit, c.set);
            d.Choose(kAccessList, Text(c.access));
            // Only the first language gets a name; the other two are filled with it, hence the
            // three equal names in each case.
            d.SetText(kNameEdit, c.stored.names[0]);
            d.Click(kAddButton);
        }
        EXPECT_EQ(d.Rows().size(), std::size(cases));
    });
    std::vector<StoredFunction> expected;
    for (const Case& c : cases)
        expected.push_back(c.stored);
    // New functions are appended, so the table holds them in the order they were added.
    EXPECT_EQ(kvtest::StoredFunctions(), expected);
}

TEST_F(SetupFunctionsTest, SpecialFunctionsAndSetSwitchFollowTheModuleType)
{
    struct Case {
        const char* module;
        bool setSwitch;
        Cells specials;
    };
    const Cells balancer{Text("NOTHING"), Text("SETTINGS"), Text("MENU_PREBALANCING", "ZUV_PREBAL"), Text("SPECTRUM")};
    // G:04 comes again at the end, after modules that do switch sets, to show that the set field
    // is closed again and the longer special list is replaced, not added to.
    const Case cases[] = {
        {"G:04", false, {Text("NOTHING")}},  // a gauging module switches no sets
        {"M:05", true, balancer},
        {"H:06", true, balancer},
        {"AE:07", true, {Text("NOTHING"), Text("SETTINGS"), Text("AE_SETUP")}},
        {"T:09", true, {Text("NOTHING")}},
        {"G:04", false, {Text("NOTHING")}},
    };
    Store(0, {{"Messen", "Gauge", "Mesurer"}, 4, ModuleType_VUVERI, 3, 0, 0});
    Run([&](DialogDriver& d) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.module);
            d.Choose(kModuleList, c.module);
            EXPECT_EQ(d.Enabled(kSetEdit), c.setSwitch);
            EXPECT_EQ(d.Entries(kSpecialList), c.specials);
            EXPECT_EQ(d.Chosen(kSpecialList), Text("NOTHING"));
            EXPECT_TRUE(d.Enabled(kPageList));
        }
        // A stored gauging function: its module shown, nothing but its names open.
        d.ClickRow(0);
        EXPECT_EQ(d.Chosen(kModuleList), "G:04");
        EXPECT_EQ(d.Chosen(kPageList), "3");
        for (int id : {kModuleList, kSpecialList, kPageList, kSetEdit, kAccessList})
            EXPECT_FALSE(d.Enabled(id)) << id;
    });
}

TEST_F(SetupFunctionsTest, ChoosingAFunctionShowsItAndRenamingRewritesItAtOnce)
{
    StoreThree();
    Run([&](DialogDriver& d) {
        EXPECT_EQ(d.Rows(), RowsOf(m_three));
        d.ClickRow(1);
        ASSERT_EQ(d.SelectedRow(), 1);
        EXPECT_EQ(d.Chosen(kModuleList), "H:06");
        EXPECT_EQ(d.Chosen(kSpecialList), Text("MENU_PREBALANCING", "ZUV_PREBAL")) << "page 110: special function 2";
        EXPECT_EQ(d.Chosen(kPageList), Text("FALSE"));
        EXPECT_EQ(d.Text(kSetEdit), "3");
        EXPECT_EQ(d.Chosen(kAccessList), Text("ADMINISTRATOR"));
        EXPECT_EQ(d.Text(kNameEdit), "Zweite");
        // A stored function keeps its module, page, set and level; only its names can still be
        // changed, and Add stays closed because the function already exists.
        for (int id : {kModuleList, kSpecialList, kPageList, kSetEdit, kAccessList, kAddButton})
            EXPECT_FALSE(d.Enabled(id)) << id;
        for (int id : {kNewButton, kDeleteButton, kUpButton, kDownButton})
            EXPECT_TRUE(d.Enabled(id)) << id;

        d.Click(kFirstLanguageButton + 2);
        EXPECT_EQ(d.Text(kNameEdit), "Deuxieme");
        // Setting the text is enough to store the name; no button is clicked before the table is
        // read below.
        d.SetText(kNameEdit, "Second nom");
        // Stored before the dialog closes, the rest of the record as it was.
        std::vector<StoredFunction> expected = m_three;
        expected[1].names[2] = "Second nom";
        EXPECT_EQ(kvtest::StoredFunctions(), expected);
        // The raw record is read to check a field outside the dialog's controls. A rename that
        // wrote a fresh record, not the stored one with a new name, would lose this text.
        _MacroFN_ record{};
        ASSERT_EQ(MDB_GetFunction(1, &record), 1);
        EXPECT_STREQ(record.Option4, "kept");
        EXPECT_EQ(d.Rows()[1], Row(expected[1], "H:06"));

        d.Click(kNewButton);
        ExpectNewFunctionState(d);
        d.ClickRow(0);
        EXPECT_EQ(d.Chosen(kPageList), "2");
        EXPECT_EQ(d.Chosen(kSpecialList), Text("NOTHING"));
        EXPECT_EQ(d.Text(kSetEdit), "") << "set 0 shows empty";
        EXPECT_FALSE(d.Enabled(kUpButton));
        d.ClickBesideRows();
        ExpectNewFunctionState(d);
    });
}

TEST_F(SetupFunctionsTest, DeletingTheMiddleOfThreeClosesTheGap)
{
    StoreThree();
    Run([&](DialogDriver& d) {
        d.ClickRow(1);
        d.Click(kDeleteButton);
        // The former position 2 has to move down to 1, since positions are the rows of the list
        // and run without gaps.
        EXPECT_EQ(kvtest::StoredFunctions(), (std::vector<StoredFunction>{m_three[0], m_three[2]}));
        EXPECT_EQ(d.Rows(), RowsOf({m_three[0], m_three[2]}));
        // The following function is chosen: the former third, now at 1 and the last.
        EXPECT_EQ(d.SelectedRow(), 1);
        EXPECT_EQ(d.Text(kNameEdit), "Dritte");
        EXPECT_TRUE(d.Enabled(kUpButton));
        EXPECT_FALSE(d.Enabled(kDownButton));

        d.Click(kDeleteButton);  // the last: the previous one is chosen
        EXPECT_EQ(kvtest::StoredFunctions(), (std::vector<StoredFunction>{m_three[0]}));
        EXPECT_EQ(d.SelectedRow(), 0);
        EXPECT_EQ(d.Text(kNameEdit), "Erste");
        d.Click(kDeleteButton);
        EXPECT_TRUE(kvtest::StoredFunctions().empty());
        EXPECT_TRUE(d.Rows().empty());
        ExpectNewFunctionState(d);
    });
}

TEST_F(SetupFunctionsTest, UpAndDownSwapPositionsButNotBeyondTheEnds)
{
    StoreThree();
    Run([&](DialogDriver& d) {
        d.ClickRow(0);
        EXPECT_FALSE(d.Enabled(kUpButton));
        // The click on the disabled button is made on purpose: the comparison below shows that it
        // moves nothing, as does the one on Down at the last row.
        d.Click(kUpButton);
        d.ClickRow(2);
        EXPECT_FALSE(d.Enabled(kDownButton));
        d.Click(kDownButton);
        EXPECT_EQ(kvtest::StoredFunctions(), m_three) << "nothing moves beyond the ends";

        d.ClickRow(0);
        d.Click(kDownButton);
        const std::vector<StoredFunction> swapped{m_three[1], m_three[0], m_three[2]};
        EXPECT_EQ(kvtest::StoredFunctions(), swapped);
        EXPECT_EQ(d.Rows(), RowsOf(swapped));
        EXPECT_EQ(d.SelectedRow(), 1) << "the moved function stays chosen";
        EXPECT_EQ(d.Text(kNameEdit), "Erste");
        EXPECT_TRUE(d.Enabled(kUpButton));
        EXPECT_TRUE(d.Enabled(kDownButton));

        // No row is clicked in between, so this works only if the selection follows the function.
        // "Erste" goes from 1 to 2, then back to 1 and to 0, which restores the original order.
        d.Click(kDownButton);
        d.Click(kUpButton);
        d.Click(kUpButton);
        EXPECT_EQ(kvtest::StoredFunctions(), m_three);
        EXPECT_EQ(d.Rows(), RowsOf(m_three));
        EXPECT_EQ(d.SelectedRow(), 0);
        EXPECT_FALSE(d.Enabled(kUpButton));
    });
}

// A write the database refuses changes no stored function, and the list shows the table again
// (here also a function stored behind the dialog's back).
TEST_F(SetupFunctionsTest, ARefusedWriteLeavesEveryFunctionAndShowsTheTable)
{
    struct Case {
        const char* refused;
        int row;
        int button;  // 0: a new name for the row's first language
    };
    // The two UPDATE cases move a function in either direction, and a swap touches two records, so
    // neither may be left changed. The rename is refused at its INSERT, and the record under the
    // old name must still be there afterwards.
    const Case cases[] = {
        {"DELETE", 1, kDeleteButton},
        {"UPDATE", 0, kDownButton},
        {"UPDATE", 2, kUpButton},
        {"INSERT", 1, 0},
    };
    const StoredFunction fourth{{"Vierte", "Fourth", "Quatrieme"}, 9, ModuleType_TEMP, 0, 0, 0};
    std::vector<StoredFunction> four = m_three;
    four.push_back(fourth);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refused) + " " + std::to_string(c.button));
        ClearFunctions();
        StoreThree();
        Run([&](DialogDriver& d) {
            d.ClickRow(c.row);
            // Stored after the dialog has read the table and before writes are refused. The list
            // still shows three rows at this point, so four rows below prove that it was read
            // anew.
            Store(3, fourth);
            Refuse(c.refused);
            if (c.button != 0)
                d.Click(c.button);
            else
                d.SetText(kNameEdit, "Neu");
            EXPECT_EQ(kvtest::StoredFunctions(), four);
            EXPECT_EQ(d.Rows(), RowsOf(four));
            ExpectNewFunctionState(d);
        });
        // Lifts the refusal so that the next case can clear and fill the table.
        AllowAgain();
    }
}

// Functions deleted behind the dialog's back: choosing one of them shows the table again.
TEST_F(SetupFunctionsTest, AFunctionThatCannotBeReadShowsTheTableAgain)
{
    StoreThree();
    Run([&](DialogDriver& d) {
        // The list still shows three rows while the table now holds one function, at position 0.
        // Clicking row 1 asks for a position that no longer exists.
        ClearFunctions();
        Store(0, m_three[2]);
        d.ClickRow(1);
        EXPECT_EQ(d.Rows(), RowsOf({m_three[2]}));
        ExpectNewFunctionState(d);
    });
}

}  // namespace

}  // namespace setup_functions_dlg_test
