// The NC items of pre-balancing against the simulated NC: the result item's element count and
// text, the conversions by item, callbacks on the creating thread, the page's writes, and
// failures.
#include "NcbridgeTestSupport.h"
#include "vqdll/ncbridge/PreBalItems.h"

#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <string>
#include <vector>

namespace {

CLogComponent* g_pLogTest = nullptr;
CLogComponent g_componentTest("ncbridge_tests", &g_pLogTest);

// Runs during static initialisation for its side effect alone. It must stay below the two
// definitions above, since objects of one source file are initialised in the order they are
// written.
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogTest);

// Fixture that ties six link cells to NC paths and gives each path a starting value. The tests
// rely on these values: items report them first, before a change made by the test.
class PreBalItems : public ncbridgetest::ConnectedTest {
protected:
    void SetUp() override
    {
        ncbridgetest::Install();
        kvtest::SetOpcLinkCells({
            {"trimpageInterfaceFromNC", "/NC/Request", "I4"},
            {"trimpageInterfaceToNC", "/NC/Result", "BSTR"},
            {"trimpageInterfaceToNCWarnings", "/NC/Warning", "UI4"},
            {"trimpageInterfaceFromNcTargetUnbalance", "/NC/Target", "UI4"},
            {"trimpageInterfaceFromNcRotationDirection", "/NC/Direction", "BSTR"},
            {"trimpageInterfaceFromNcTestWeight", "/NC/TestWeight", "UI4"},
        });
        ConnectedTest::SetUp();
        m_pNC->Set("/NC/Request", COleVariant(0));
        // Fourteen zero fields between the braces: the element count that the result item is
        // expected to take over.
        m_pNC->Set("/NC/Result", COleVariant("{0|0|0|0|0|0|0|0|0|0|0|0|0|0}"));
        m_pNC->Set("/NC/Warning", COleVariant(0, VT_UI4));
        m_pNC->Set("/NC/Target", COleVariant(5, VT_UI4));
        m_pNC->Set("/NC/Direction", COleVariant("0"));
        m_pNC->Set("/NC/TestWeight", COleVariant(100, VT_UI4));
        m_pGroup = &Group();
    }

    // Borrowed, not owned. The group goes away with its last item, so a test that destroys all its
    // items must fetch a new pointer before making more.
    COPCGroup* m_pGroup = nullptr;
};

// Takes the callbacks of three items into one list, so the order across items can be compared too.
// A failure is noted with the value 0 and its own text, which keeps it apart from a delivered 0.
struct Recorder : CPreBalFromNCInterface, CPreBalRotationDirectionInterface, CPreBalTargetUnbalanceInterface {
    void OnValueFromNCChanged(int value, const FILETIME&, WORD) override { Note("request", value); }
    void OnValueFromNCFailure() override { Note("request failure", 0); }
    void OnValueFromNCRotationDirectionChanged(int value, const FILETIME&, WORD) override { Note("direction", value); }
    void OnValueFromNCRotationDirectionFailure() override { Note("direction failure", 0); }
    void OnValueFromNCTargetUnbalanceChanged(int value, const FILETIME&, WORD) override { Note("target", value); }
    void OnValueFromNCTargetUnbalanceFailure() override { Note("target failure", 0); }
    // Adds one entry to each list per call, so threads[i] is the thread on which calls[i] arrived.
    void Note(const char* what, int value)
    {
        calls.emplace_back(what, value);
        threads.push_back(kvtest::ThisThread());
    }
    std::vector<std::pair<std::string, int>> calls;
    std::vector<DWORD> threads;
};

TEST_F(PreBalItems, ResultItemTakesItsElementCountFromTheNC)
{
    CPreBalInterfaceToNC item(m_pGroup, "ToNC");
    // There is no pumping between construction and this check, so the count must be known as soon
    // as the item exists.
    EXPECT_EQ(item.GetNumberOfElements(), 14u);
    CArray<int, int const&> data;
    const int values[14] = {3, 4, 10, 1, 20, 2, 30, 3, 0, 0, 0, 0, 0, -5};
    for (int v : values)
        data.Add(v);
    EXPECT_EQ(item.SetNCData(data), 1);
    // The leading 8 is the variant type VT_BSTR: the array goes out as one text, in order, with
    // the minus sign of the last element kept.
    EXPECT_EQ(m_pNC->Shown("/NC/Result"), "8:{3|4|10|1|20|2|30|3|0|0|0|0|0|-5}");

    // Thirteen values no longer match the fourteen elements. The item must refuse before it
    // writes, which is why the number of writes stays at the 1 of the first call.
    data.RemoveAt(13);
    EXPECT_EQ(item.SetNCData(data), 0);
    EXPECT_TRUE(m_Log.Contains("Number of Elements:14 != NCData count:13"));
    EXPECT_EQ(m_pNC->Nc().Writes().size(), 1u);
}

// The NC's writes arrive from another thread; the item calls back on the thread that made it.
TEST_F(PreBalItems, NCValuesReachTheCallbacksOnTheCreatingThreadConvertedByItem)
{
    Recorder recorder;
    CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
    CPreBalInterfaceFromNcRotationDirection direction(m_pGroup, "Direction", &recorder);
    CPreBalInterfaceFromNcTargetUnbalance target(m_pGroup, "Target", &recorder);
    CPreBalInterfaceFromNcTestWeight weight(m_pGroup, "TestWeight");

    // Waits for the starting values to pass: three callbacks, and the weight, which has no
    // callback and is watched through m_Value. Clearing the list afterwards leaves only the
    // changes made below.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() == 3 && weight.m_Value != 0; }));
    recorder.calls.clear();
    m_pNC->Set("/NC/Request", COleVariant(2));
    m_pNC->Set("/NC/Direction", COleVariant("1"));
    m_pNC->Set("/NC/Target", COleVariant(12, VT_UI4));
    m_pNC->Set("/NC/TestWeight", COleVariant(250, VT_UI4));
    // The starting weight 100 reads as 1.0, so a value other than 1 shows that the change to 250
    // has arrived.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() >= 3 && weight.m_Value != 1; }));
    // Leaves time for surplus callbacks; the comparison below accepts exactly three, in the order
    // of the Set calls.
    kvtest::PumpFor(std::chrono::milliseconds(150));
    const std::vector<std::pair<std::string, int>> expected = {{"request", 2}, {"direction", 1}, {"target", 12}};
    EXPECT_EQ(recorder.calls, expected);
    for (DWORD thread : recorder.threads)
        EXPECT_EQ(thread, kvtest::ThisThread());
    EXPECT_TRUE(m_Log.Contains("OnItemChanged: RotationDirection: 1, (1)"));

    // The NC holds the weight in hundredths: 250 becomes 2.5, and its text has three decimals.
    EXPECT_DOUBLE_EQ(weight.m_Value, 2.5);
    EXPECT_EQ(weight.m_ValueText, "2.500");
    // The same value must also be available on request, as a number and as text, without a further
    // change from the NC.
    double read = 0;
    ASSERT_TRUE(weight.GetValueFromNC(read));
    EXPECT_DOUBLE_EQ(read, 2.5);
    CString text;
    ASSERT_TRUE(weight.GetValueFromNC(text));
    EXPECT_EQ(text, "2.500");
    int value = 0;
    ASSERT_TRUE(target.GetValueFromNC(value));
    EXPECT_EQ(value, 12);
}

TEST_F(PreBalItems, PageWritesAreRecordedAndTheirEchoIsIgnoredByThePagesOwnItems)
{
    Recorder recorder;
    CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
    CPreBalInterfaceToNCWarnings warnings(m_pGroup, "Warnings");
    CPreBalInterfaceToNC result(m_pGroup, "ToNC");
    EXPECT_EQ(request.SetValueFromNC(-1), 1);
    EXPECT_EQ(warnings.SetWarningMode(3), 1);
    // Changes from the NC side on the two paths that the page writes to. Neither item has a
    // recorder, so they must leave no trace in the calls.
    m_pNC->Set("/NC/Warning", COleVariant(9, VT_UI4));
    m_pNC->Set("/NC/Result", COleVariant("{1}"));
    // The page's own answer comes back as a change of the request item.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !recorder.calls.empty() && recorder.calls.back().second == -1; }));
    kvtest::PumpFor(std::chrono::milliseconds(150));
    EXPECT_EQ(recorder.calls.back(), (std::pair<std::string, int>{"request", -1}));
    // Only writes made through the items are listed; the values placed with Set, such as 9 and
    // {1}, do not appear. Both entries start with 3, so the warning is sent as VT_I4 although its
    // cell is declared UI4.
    const std::vector<simnc::SimWrite> expectedWrites = {{"/NC/Request", "3:-1"}, {"/NC/Warning", "3:3"}};
    EXPECT_EQ(m_pNC->Nc().Writes(), expectedWrites);
}

TEST_F(PreBalItems, FailuresReachOwnAndInterfaceCallbacksAndItemsLeaveTheServer)
{
    Recorder recorder;
    {
        CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
        CPreBalInterfaceFromNcTargetUnbalance target(m_pGroup, "Target", &recorder);
        EXPECT_EQ(m_pNC->Nc().ItemCount("/NC/Request"), 1);
        // Both starting values must have arrived before the scope ends, so that the list cleared
        // below can only fill with failures.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() == 2; }));
    }
    // Destroying the item at the end of the scope is enough to take its path off the server.
    EXPECT_EQ(m_pNC->Nc().ItemCount("/NC/Request"), 0);
    // Paths the NC refuses reach the items' failure callbacks.
    recorder.calls.clear();
    // The paths are made to fail before the new items exist, so these never see a value and the
    // failure is their first callback.
    m_pNC->Fail("/NC/Request");
    m_pNC->Fail("/NC/Target");
    // The group went with its last item; a new one takes the new items.
    m_pGroup = &Group();
    CPreBalInterfaceFromNC request(m_pGroup, "FromNC", &recorder);
    CPreBalInterfaceFromNcTargetUnbalance target(m_pGroup, "Target", &recorder);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return recorder.calls.size() == 2; }));
    EXPECT_EQ(recorder.calls,
              (std::vector<std::pair<std::string, int>>{{"request failure", 0}, {"target failure", 0}}));
}

// A result item whose NC value cannot be read: "impossible" and an element count of 0, so no
// result array fits it.
TEST_F(PreBalItems, ResultItemWithoutAReadableTextTakesNoResults)
{
    // Must come before the item is made, because its element count is checked directly after
    // construction.
    m_pNC->Fail("/NC/Result");
    CPreBalInterfaceToNC item(m_pGroup, "ToNC");
    EXPECT_EQ(item.GetNumberOfElements(), 0u);
    EXPECT_TRUE(m_Log.Contains("impossible"));
    CArray<int, int const&> data;
    // A single element is already too many: 1 does not equal 0, so the call is refused and nothing
    // is written.
    data.Add(1);
    EXPECT_EQ(item.SetNCData(data), 0);
    EXPECT_TRUE(m_pNC->Nc().Writes().empty());
}

}  // namespace
