// The screen-layout editor against the simulated Merlin module: the start-up requests and their
// repeat, the form filled from the module's block, writes of the whole block (labels and header
// as read), nothing written before the basic settings or before a layout, restore, a new screen,
// the display unit of the scale fields, and every receive slot given back.
#include "LayoutEditorFixture.h"

#include "platform/testing/ui/UiTestKit.h"

#include <chrono>

namespace layouteditor {
namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("measurelayout_tests");

using simmodule::Bytes;

constexpr size_t kEntry = 1 + kLinesOffset;  // the first line in a write payload

using pagetest::WithoutRepeats;

TEST_F(LayoutEditorPage, ReadsStateLayoutAndSettingsInTurnAndShowsTheBlock)
{
    Open();
    const std::vector<Bytes> requests = WithoutRepeats(Requests());
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(std::vector<Bytes>(requests.begin(), requests.begin() + 3), (std::vector<Bytes>{{8}, {17, 0}, {16, 5}}));
    Flush();
    EXPECT_TRUE(Writes().empty()) << "showing the module's block writes nothing";

    // Row 0: numeric view of M0 with 3 digits; row 1: bar graph of M1, centred, scale 400 counts
    // shown in mm with 4 decimals (the module's unit 'M').
    EXPECT_EQ(List(0, 0)->GetCurSel(), 1);
    EXPECT_EQ(FieldText(0, 2), "0");
    EXPECT_EQ(FieldText(0, 3), "3");
    EXPECT_FALSE(Shown(0, 4));
    EXPECT_FALSE(Shown(0, 5));
    EXPECT_EQ(List(1, 0)->GetCurSel(), 3);
    EXPECT_EQ(FieldText(1, 2), "1");
    EXPECT_FALSE(Shown(1, 3));
    CString alignment;
    List(1, 4)->GetLBText(List(1, 4)->GetCurSel(), alignment);
    EXPECT_EQ(alignment, "M");
    EXPECT_EQ(FieldText(1, 5), "0.0100");
    for (int column = 1; column < CConfigDlg::kColumns; ++column)
        EXPECT_FALSE(Shown(2, column)) << "an empty view shows its kind only";
}

TEST_F(LayoutEditorPage, ASilentModuleIsAskedForItsStateEveryHalfSecond)
{
    merlin->SilenceFor(8);
    const auto start = std::chrono::steady_clock::now();
    Open(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 3; }));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << "two repeats 500 ms apart";
    for (const Bytes& r : Requests())
        EXPECT_EQ(r, Bytes{8});
    EXPECT_EQ(page->GetState(), CConfigWindow::kWaitModuleState);
}

TEST_F(LayoutEditorPage, AScaleOfFortyCountsShowsOneHundredthInMicrometresWithTwoDecimals)
{
    ChangeState([](simmodule::MerlinState& s) { s.layout = Block(1, 0, {Line('B', 'M', 1, "Taper", 0, 'L', 40)}); });
    SetUnit(0xAC);
    Open();
    EXPECT_EQ(FieldText(0, 5), "1.00");
    EXPECT_EQ(page->Unit().Decimals(), 2);
    Flush();
    EXPECT_TRUE(Writes().empty()) << "the new unit shows the same counts";
}

TEST_F(LayoutEditorPage, NothingIsWrittenBeforeTheBasicSettingsArrive)
{
    merlin->SilenceFor(16, 5);
    Open(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetState() == CConfigWindow::kWaitBasicSettings; }));
    Key(CConfigDlg::kStepUp);  // the kind of row 0 becomes a double numeric view
    Action(CConfigWindow::kApply);
    Flush();
    EXPECT_EQ(List(0, 0)->GetCurSel(), 2) << "the form changes";
    EXPECT_TRUE(Writes().empty());
}

TEST_F(LayoutEditorPage, RestoreWritesNothingBeforeALayoutWasRead)
{
    merlin->SilenceFor(17, 0);
    Open(false);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetState() == CConfigWindow::kWaitLayout; }));
    Action(CConfigWindow::kRestore);
    Flush();
    EXPECT_TRUE(Writes().empty()) << "an all-zero block would wipe the module's screen";
}

TEST_F(LayoutEditorPage, SteppingACounterNumberUpFromSevenGivesZeroAndWritesTheBlockOnce)
{
    const Bytes original = Block(4, 0x5A,
                                 {Line('N', 'M', 0, "Diameter", 3, 'R', 0), Line('T', 'M', 2, "Time", 0, 'L', 0),
                                  Line('C', 'C', 7, "Parts", 0, 'M', 0)});
    ChangeState([&](simmodule::MerlinState& s) { s.layout = original; });
    Open();
    Key(CConfigDlg::kRowDown);
    Key(CConfigDlg::kRowDown);
    Key(CConfigDlg::kColumnRight);  // the type is hidden: on to the number
    ASSERT_EQ(page->Form().CursorRow(), 2);
    ASSERT_EQ(page->Form().CursorColumn(), 2);
    ASSERT_EQ(FieldText(2, 2), "7");
    Key(CConfigDlg::kStepUp);
    EXPECT_EQ(FieldText(2, 2), "0");
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    Flush();  // every change notice of the step is handled and its write arrived by now
    const std::vector<Bytes> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].size(), 171u);
    Bytes expected{0};
    expected.insert(expected.end(), original.begin(), original.end());
    expected[kEntry + 2 * kLineSize + 2] = 0;
    EXPECT_EQ(writes[0], expected) << "labels and header as read, only the number changed";
    EXPECT_TRUE(sim.WaitUntil([&] { return merlin->State().layout == Bytes(expected.begin() + 1, expected.end()); },
                              pagetest::kBound));

    // Changing it back to its old value writes the old block; Restore writes the block as read.
    Key(CConfigDlg::kStepDown);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Writes().size() == 2; }));
    Action(CConfigWindow::kRestore);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Writes().size() == 3; }));
    const Bytes restored = Writes()[2];
    EXPECT_EQ(Bytes(restored.begin() + 1, restored.end()), original);
}

TEST_F(LayoutEditorPage, AKindChangeHidesFieldsWhoseBytesKeepTheirValues)
{
    const Bytes original = Block(1, 0, {Line('N', 'S', 9, "Diameter", 3, 'R', 1234)});
    ChangeState([&](simmodule::MerlinState& s) { s.layout = original; });
    Open();
    Key(CConfigDlg::kStepDown);  // the cursor is on row 0's kind: numeric -> empty view
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    for (int column = 1; column < CConfigDlg::kColumns; ++column)
        EXPECT_FALSE(Shown(0, column));
    Bytes expected{0};
    expected.insert(expected.end(), original.begin(), original.end());
    expected[kEntry] = '0';
    EXPECT_EQ(Writes().back(), expected);
}

TEST_F(LayoutEditorPage, AZeroViewChoosesItsAlignmentAmongNumbersAndWritesTheNumber)
{
    const Bytes original = Block(1, 0, {Line('Z', 'M', 2, "Zero", 2, 5, 800)});
    ChangeState([&](simmodule::MerlinState& s) { s.layout = original; });
    Open();
    ASSERT_EQ(List(0, 4)->GetCount(), 32);
    CString shown;
    List(0, 4)->GetLBText(List(0, 4)->GetCurSel(), shown);
    EXPECT_EQ(shown, "5");
    for (int i = 0; i < 4; ++i)
        Key(CConfigDlg::kColumnRight);  // type, number, digits, alignment
    ASSERT_EQ(page->Form().CursorColumn(), 4);
    Key(CConfigDlg::kStepUp);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    EXPECT_EQ(Writes().back()[kEntry + 16], 6);
}

TEST_F(LayoutEditorPage, ANewScreenIsReadAndShownAndBecomesTheRestoreCopy)
{
    Open();
    const Bytes second = Block(2, 0, {Line('X', 'M', 4, "Text", 0, 'L', 0)});
    ChangeState([&](simmodule::MerlinState& s) {
        s.layout = second;
        s.moduleState[1] = 2;
    });
    sim.ClearReceived();
    ASSERT_TRUE(merlin->IndicateState());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return List(0, 0)->GetCurSel() == 13; }));
    EXPECT_EQ(FieldText(0, 2), "4");
    EXPECT_EQ(Requests().front(), (Bytes{17, 0}));
    EXPECT_EQ(Bytes(page->RestoreBlock() + 1, page->RestoreBlock() + 171), second);
    Action(CConfigWindow::kRestore);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    const Bytes restored = Writes().back();
    EXPECT_EQ(Bytes(restored.begin() + 1, restored.end()), second);
}

TEST_F(LayoutEditorPage, TheFormFollowsThePageAndFramesTheCursor)
{
    Open();
    host->Send(WM_SELECTVIEW, 1);
    const platform::ImageData picture = host->Picture();
    auto pixel = [&](int x, int y) { return picture.pixels[static_cast<size_t>(y * picture.width + x)] & 0xFFFFFFu; };
    // The selection frame (orange) at the edge, the form 4 pixels inside the 600 x 300 page.
    EXPECT_EQ(pixel(1, 150), 0xFF8000u);
    // The form of 592 x 292 pixels: rows 30 apart from y 42, the kind list (592 - 80) / 4 wide.
    const CRect kind = page->Form().CellRect(0, 0);
    EXPECT_EQ(kind, CRect(10, 42, 138, 63));
    EXPECT_EQ(page->Form().CellRect(1, 1), CRect(148, 72, 214, 93));
    // The cursor frame: two black rectangles just outside the kind cell of row 0.
    EXPECT_EQ(pixel(4 + kind.left - 1, 4 + kind.top + 10), 0u);
    EXPECT_EQ(pixel(4 + kind.left - 2, 4 + kind.top + 10), 0u);
}

}  // namespace
}  // namespace layouteditor
