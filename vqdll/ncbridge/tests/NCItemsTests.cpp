// The NC items against the simulated NC: each class's accepted types, conversions and callbacks,
// the language codes, operating modes outside the table, values of types a class does not
// accept, the checks of overrides that skip the base body, the getters and the axis position
// whose path its user names.
#include "NcbridgeTestSupport.h"
#include "vqdll/ncbridge/NCItems.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using ncbridgetest::ConnectedTest;

// Drives NC items through the simulated NC and checks what arrives in their callbacks; the type
// lists are checked first, without a connection. Small subclasses forward a callback to the base
// body and then append its arguments as text to a list owned by the test. The usual order is to
// write the link cell, set the value at the path, construct the item in a group and pump messages
// until the callback has run. The fixture connects in the test's own thread, so a check made
// without pumping first may come before the value.
struct TypeTable {
    const char* item;
    int (*count)();
    VARTYPE (*at)(int);
    std::vector<VARTYPE> expected;
};

TEST(NCItemTypes, EachClassListsItsTypesInOrderAndEmptyBeyond)
{
    // Two lists serve seven of the classes. Their differences matter further down: the integer
    // list has no VT_R8, so an access level of that type is dropped, and the real list has no
    // VT_I1, so a spindle speed of that type is dropped.
    const std::vector<VARTYPE> integers = {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_UI1, VT_UI2, VT_UI4};
    const std::vector<VARTYPE> reals = {VT_BSTR, VT_I2, VT_I4, VT_R4, VT_R8, VT_UI2, VT_UI4};
    const TypeTable cases[] = {
        {"CAccessRights", CAccessRights::GetNumberVarTypes, CAccessRights::GetVarTypeAt, integers},
        {"CLanguageSelection", CLanguageSelection::GetNumberVarTypes, CLanguageSelection::GetVarTypeAt, integers},
        {"COperatingModeItem", COperatingModeItem::GetNumberVarTypes, COperatingModeItem::GetVarTypeAt, integers},
        {"CScreenSwitch", CScreenSwitch::GetNumberVarTypes, CScreenSwitch::GetVarTypeAt, integers},
        {"CActualSpindleSpeed", CActualSpindleSpeed::GetNumberVarTypes, CActualSpindleSpeed::GetVarTypeAt, reals},
        {"CCmdSpindleSpeed", CCmdSpindleSpeed::GetNumberVarTypes, CCmdSpindleSpeed::GetVarTypeAt, reals},
        {"CCurrentAxisPosition", CCurrentAxisPosition::GetNumberVarTypes, CCurrentAxisPosition::GetVarTypeAt, reals},
        {"CSpindleDriveLoad",
         CSpindleDriveLoad::GetNumberVarTypes,
         CSpindleDriveLoad::GetVarTypeAt,
         {VT_BSTR, VT_I1, VT_I2, VT_I4, VT_R4, VT_R8, VT_UI1, VT_UI2, VT_UI4}},
        {"CSpindleName", CSpindleName::GetNumberVarTypes, CSpindleName::GetVarTypeAt, {VT_BSTR}},
    };
    for (const TypeTable& c : cases) {
        SCOPED_TRACE(c.item);
        std::vector<VARTYPE> listed;
        for (int i = 0; i < c.count(); ++i)
            listed.push_back(c.at(i));
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(c.at(c.count()), VT_EMPTY);
        EXPECT_EQ(c.at(-1), VT_EMPTY);
    }
    // Index 7 separates the list lengths: it is the eighth of the nine drive load types, but the
    // first index past the seven types of the access rights.
    EXPECT_EQ(CSpindleDriveLoad::GetVarTypeAt(7), VT_UI2);
    EXPECT_EQ(CAccessRights::GetVarTypeAt(7), VT_EMPTY);
}

// What reached a callback, as text.
using Calls = std::vector<std::string>;

// Records "language/number", with the enum value as its integer. The base body runs before the
// call is recorded; RudeSpeed below shows what the log says when an override leaves it out.
struct Language : CLanguageSelection {
    Language(COPCGroup* g, Calls& c) : CLanguageSelection(g, "Language"), calls(c) {}
    void OnLanguageSelectionChanged(eLanguage language, int number, const FILETIME& t, WORD q) override
    {
        CLanguageSelection::OnLanguageSelectionChanged(language, number, t, q);
        calls.push_back(std::to_string(language) + "/" + std::to_string(number));
    }
    // Held by reference, so the list must outlive the item. The tests declare the list first,
    // which makes the item go first at the end of the scope.
    Calls& calls;
};

struct Mode : COperatingModeItem {
    Mode(COPCGroup* g, Calls& c) : COperatingModeItem(g, "Mode"), calls(c) {}
    void OnOperationModeItemChanged(eOperatingMode mode, const CString& text, const FILETIME& t, WORD q) override
    {
        COperatingModeItem::OnOperationModeItemChanged(mode, text, t, q);
        calls.push_back(std::to_string(mode) + " " + text.GetString());
    }
    Calls& calls;
};

// The text comes before the number here, the other way round from Language: a level of 3 is
// recorded as "3/3".
struct Access : CAccessRights {
    Access(COPCGroup* g, Calls& c) : CAccessRights(g, "Access"), calls(c) {}
    void OnAccessRightsChanged(const CString& text, int level, const FILETIME& t, WORD q) override
    {
        CAccessRights::OnAccessRightsChanged(text, level, t, q);
        calls.push_back(std::string(text.GetString()) + "/" + std::to_string(level));
    }
    Calls& calls;
};

// Records the text alone, which carries the value with three decimals: 2.5 arrives as "2.500".
struct Speed : CActualSpindleSpeed {
    Speed(COPCGroup* g, Calls& c) : CActualSpindleSpeed(g, "Speed"), calls(c) {}
    void OnActualSpindleSpeedItemChanged(const double& v, const CString& text, const FILETIME& t, WORD q) override
    {
        CActualSpindleSpeed::OnActualSpindleSpeedItemChanged(v, text, t, q);
        calls.push_back(text.GetString());
    }
    Calls& calls;
};

struct Load : CSpindleDriveLoad {
    Load(COPCGroup* g, Calls& c) : CSpindleDriveLoad(g, "Load"), calls(c) {}
    void OnSpindleDriveLoadItemChanged(const double& v, const CString& text, const FILETIME& t, WORD q) override
    {
        CSpindleDriveLoad::OnSpindleDriveLoadItemChanged(v, text, t, q);
        calls.push_back(text.GetString());
    }
    Calls& calls;
};

struct Screen : CScreenSwitch {
    Screen(COPCGroup* g, Calls& c) : CScreenSwitch(g, "Screen"), calls(c) {}
    void OnScreenChanged(const CString& text, int screen, const FILETIME& t, WORD q) override
    {
        CScreenSwitch::OnScreenChanged(text, screen, t, q);
        calls.push_back(std::string(text.GetString()) + "/" + std::to_string(screen));
    }
    Calls& calls;
};

struct Name : CSpindleName {
    Name(COPCGroup* g, Calls& c) : CSpindleName(g, "Name"), calls(c) {}
    void OnSpindleNameItemChanged(const CString& text, const FILETIME& t, WORD q) override
    {
        CSpindleName::OnSpindleNameItemChanged(text, t, q);
        calls.push_back(text.GetString());
    }
    Calls& calls;
};

// A speed item whose override forgets the base body.
struct RudeSpeed : CCmdSpindleSpeed {
    explicit RudeSpeed(COPCGroup* g) : CCmdSpindleSpeed(g, "Rude") {}
    // Counts the calls and ignores the arguments, so whatever the item holds afterwards was stored
    // outside this body.
    void OnCmdSpindleSpeedItemChanged(const double&, const CString&, const FILETIME&, WORD) override { ++calls; }
    int calls = 0;
};

class NCItems : public ConnectedTest {
protected:
    // Points the link column at the simulated path with the type the item requests.
    static void Link(const char* column, const char* type, const char* path)
    {
        // The cell takes the path before the type, while Link takes the type before the path. All
        // three are plain strings, so a mix-up would still compile.
        kvtest::SetOpcLinkCells({{column, path, type}});
    }
    // Sets the values one after the other and waits until each reached `calls`.
    void Feed(const std::vector<COleVariant>& values, const char* path, Calls& calls, size_t perValue = 1)
    {
        // Waiting after each set keeps a later value from replacing an earlier one before the
        // group, which runs at 100 ms by default, has delivered it.
        for (const COleVariant& value : values) {
            const size_t before = calls.size();
            m_pNC->Set(path, value);
            // A failed ASSERT leaves Feed only; the calling test goes on and then fails at its own
            // comparison of the recorded calls.
            ASSERT_TRUE(kvtest::PumpUntil([&] { return calls.size() >= before + perValue; })) << path;
        }
    }
};

TEST_F(NCItems, LanguageCodesAndNumbersReachTheCallback)
{
    Link("Language", "BSTR", "/Sim/Language");
    m_pNC->Set("/Sim/Language", COleVariant("uk"));
    Calls calls;
    Language item(&Group(), calls);
    // The value set before the item was made arrives as the first call. Without this wait, Feed
    // could count that call as the answer to its own first value.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return calls.size() == 1; }));
    Feed({COleVariant("ES"), COleVariant("12"), COleVariant("xx")}, "/Sim/Language", calls);
    // "uk" and "ES" are found as codes, in small and capital letters, and report the code's
    // number. "12" is a number without a language, so the enum is -1 and the number is kept. "xx"
    // is neither and arrives as 0/0.
    EXPECT_EQ(calls, (Calls{"1/1", "4/4", "-1/12", "0/0"}));
    EXPECT_TRUE(m_Log.Contains("language selection from OPC: 12"));
    // Both variables start with values other than the expected ones, so the results must come from
    // the getters.
    int number = -5;
    CLanguageSelection::eLanguage language = CLanguageSelection::uk;
    ASSERT_EQ(item.GetLanguage(number), 1);
    EXPECT_EQ(number, 0) << "the getter reads the number only";
    ASSERT_EQ(item.GetLanguage(language), 1);
    EXPECT_EQ(language, CLanguageSelection::gr);
}

TEST_F(NCItems, OperatingModesOutsideTheTableAreUnknownAfterAShownCheck)
{
    Link("OperatingMode", "I4", "/bag/state/opmode");
    m_pNC->Set("/bag/state/opmode", COleVariant(0));
    Calls calls;
    Mode item(&Group(), calls);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return calls.size() == 1; }));
    Feed({COleVariant(2), COleVariant(3)}, "/bag/state/opmode", calls);
    // Mode 3 has no entry in the table, so the callback gets 255 with the text "Unknown" instead
    // of the raw number.
    EXPECT_EQ(calls, (Calls{"0 JOG", "2 AUTO", "255 Unknown"}));
    EXPECT_TRUE(m_Log.Contains("unknown type"));
    CString text;
    ASSERT_EQ(item.GetOperatingMode(text), 1);
    EXPECT_EQ(text, "Unknown");
}

TEST_F(NCItems, ValuesOfTypesAClassDoesNotAcceptAreDroppedAsWrongType)
{
    struct Case {
        const char* column;
        const char* type;
        const char* path;
        COleVariant value;
        // Builds the item on demand, because the link cell and the value of the row have to be in
        // place before its constructor runs.
        std::function<std::unique_ptr<COPCItem>(COPCGroup*, Calls&)> make;
        Calls expected;  // empty: dropped
    };
    const Case cases[] = {
        {"AccessLevel",
         "R8",
         "/Nck/Configuration/accessLevel",
         COleVariant(2.0),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Access>(g, c); },
         {}},
        {"AccessLevel",
         "UI2",
         "/Nck/Configuration/accessLevel",
         COleVariant(3, VT_UI2),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Access>(g, c); },
         {"3/3"}},
        {"ActualSpindleSpeed",
         "R8",
         "/Channel/Spindle/actSpeed",
         COleVariant(2.5),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Speed>(g, c); },
         {"2.500"}},
        {"ActualSpindleSpeed",
         "I1",
         "/Channel/Spindle/actSpeed",
         COleVariant(7, VT_I1),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Speed>(g, c); },
         {}},
        {"DriveLoad",
         "R4",
         "/Channel/Spindle/driveLoad",
         COleVariant(12.25F),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Load>(g, c); },
         {"12.250"}},
        {"ScreenSwitch",
         "I4",
         "/Sim/ScreenSwitch",
         COleVariant(7),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Screen>(g, c); },
         {"7/7"}},
        {"SpindleName",
         "BSTR",
         "/Channel/Spindle/name",
         COleVariant("S1"),
         [](COPCGroup* g, Calls& c) { return std::make_unique<Name>(g, c); },
         {"S1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.type);
        Link(c.column, c.type, c.path);
        m_pNC->Set(c.path, c.value);
        // Several rows end in the same "wrong type" message; clearing the log makes sure that the
        // one found belongs to this row.
        m_Log.Clear();
        Calls calls;
        {
            // The inner scope destroys the item before the next row changes the link cell, while
            // the list outside it stays for the final comparison.
            auto item = c.make(&Group(), calls);
            if (c.expected.empty()) {
                ASSERT_TRUE(kvtest::PumpUntil([&] { return m_Log.Contains("wrong type"); }));
                // The message alone does not prove that the value was dropped, so pumping goes on
                // for a while to let a wrongly made callback show up in the list.
                kvtest::PumpFor(std::chrono::milliseconds(50));
            } else {
                ASSERT_TRUE(kvtest::PumpUntil([&] { return !calls.empty(); }));
            }
        }
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(NCItems, OverrideWithoutTheBaseBodyIsReportedAfterEveryValue)
{
    Link("CmdSpindleSpeed", "R8", "/Channel/Spindle/cmdSpeed");
    m_pNC->Set("/Channel/Spindle/cmdSpeed", COleVariant(1.0));
    RudeSpeed item(&Group());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return item.calls == 1; }));
    m_pNC->Set("/Channel/Spindle/cmdSpeed", COleVariant(2.0));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return item.calls == 2; }));
    EXPECT_TRUE(m_Log.Contains("CCmdSpindleSpeed::OnCmdSpindleSpeedItemChanged() BaseClass not called"));
    double value = 0;
    ASSERT_EQ(item.GetCmdSpindleSpeed(value), 1);
    EXPECT_DOUBLE_EQ(value, 2.0);
    // The item holds 2.0 and "2.000" although the override stored nothing: skipping the base body
    // is reported, but does not lose the value.
    EXPECT_DOUBLE_EQ(item.m_Value, 2.0);
    EXPECT_EQ(item.m_ValueText, "2.000");
}

TEST_F(NCItems, AxisPositionJoinsThePathItsUserNamesAndReadsWithTheTimeStamp)
{
    m_pNC->Set("/Axis/X", COleVariant(12.5));
    m_pNC->Set("/Axis/Y", COleVariant(-3.25));
    COPCGroup& group = Group();
    CCurrentAxisPosition axis(&group, "Axis");
    // No link cell is written for this item, so it belongs to no collection until EnableOpcLink
    // gives it a path.
    EXPECT_EQ(axis.GetItemCollection(), nullptr);
    EXPECT_EQ(axis.EnableOpcLink("/Axis/X", VT_R8), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.m_ValueText == "12.500"; }));
    EXPECT_EQ(axis.EnableOpcLink("/Axis/Y", VT_R8), 1);
    // Checked without pumping: the second EnableOpcLink has to take the item off the old path
    // before it returns, so that X can no longer deliver to it.
    EXPECT_EQ(m_pNC->Nc().ItemCount("/Axis/X"), 0);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.m_ValueText == "-3.250"; }));
    CString text;
    FILETIME stamp{};
    ASSERT_EQ(axis.GetCurrentAxisPosition(text, &stamp), 1);
    EXPECT_EQ(text, "-3.250");
    // The stamp started as zero, so a set bit in either half shows that the getter filled it in.
    EXPECT_NE(stamp.dwLowDateTime | stamp.dwHighDateTime, 0u);
}

TEST_F(NCItems, PathTheNCRefusesEndsInTheFailureCallback)
{
    Link("ScreenSwitch", "I4", "/Sim/ScreenSwitch");
    // The path has to fail before the item is made. In OPCConnectionTests.cpp a path that fails
    // after its item has joined only leads to a log entry, and the failure callback stays out.
    m_pNC->Fail("/Sim/ScreenSwitch");
    struct FailingScreen : CScreenSwitch {
        explicit FailingScreen(COPCGroup* g) : CScreenSwitch(g, "Screen") {}
        void OnScreenFailure() override
        {
            CScreenSwitch::OnScreenFailure();
            ++failures;
        }
        int failures = 0;
    } item(&Group());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return item.failures == 1; }));
    int screen = 0;
    // No value ever arrived, so the getter reports 0 for failure.
    EXPECT_EQ(item.GetScreen(screen), 0);
    // The counterpart to RudeSpeed: this override calls the base body, so the message must be
    // absent.
    EXPECT_FALSE(m_Log.Contains("CScreenSwitch::OnScreenFailure() BaseClass not called"));
}

}  // namespace
