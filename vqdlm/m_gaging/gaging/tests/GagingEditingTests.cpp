// Editing on the gauging settings page against the simulated Merlin module: stepping the probe
// factor and the secto rate, a typed length with a decimal comma, and the record telegrams that
// carry each change.
#include "GagingPageFixture.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_gaging/gaging/frame/CockpitGrid.h"
#include "vqdlm/m_gaging/gaging/records/GagingRecords.h"
#include "vqlib/vqbas/PageMessages.h"

namespace gagingpage::editingtests {

using namespace Gaging;

namespace {

using simmodule::Bytes;

// Both sizes count one leading record number and then the record's own bytes, 23 for the channel
// and 37 for the calibration. That is why the offsets into a write below are spelled as 1 plus the
// position in the record.
constexpr size_t kChannelWrite = 24;
constexpr size_t kCalibrationWrite = 38;

TEST_F(PageFixture, ProbeFactorOneSteppedUpIsWrittenAs65543AndShownAs1_0001)
{
    Open(kExpert);
    ASSERT_EQ(Cell(1, 1), "1.0000");
    Action(GRIDACT_SELECTROW, 1);
    Action(2, 1);  // soft key plus
    Action(3);     // released
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    const Bytes write = Writes().front();
    ASSERT_EQ(write.size(), kChannelWrite);
    EXPECT_EQ(write[0], 1);
    // The factor is a fixed-point number in which 65536 stands for 1.0: 65543 / 65536 is about
    // 1.000107, which the cell shows as 1.0001.
    EXPECT_EQ(Int32At(write, 1 + 17), 65543);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(1, 1) == "1.0001"; })) << Cell(1, 1).GetString();
    EXPECT_EQ(Writes().size(), 1u);
}

TEST_F(PageFixture, SectoRateStepsByTheTimeBase)
{
    struct Case {
        BYTE timeBase;
        int expected;
    };
    // Starting from 250, one step adds 50 with time base 0 and 10 with time base 1. Both results
    // exceed 255, so the check also covers the carry into the high byte: 300 arrives as 44 and 1.
    for (const Case& c : {Case{0, 300}, Case{1, 260}}) {
        SCOPED_TRACE(c.timeBase);
        ChangeState([&](simmodule::MerlinState& state) {
            Bytes& channel = state.records[{1, 0, 0}];
            channel[21] = 250;
            channel[22] = 0;
            state.records[{5, 0, 0}][4] = c.timeBase;
        });
        // Writes() reads whatever was received so far, so without this the second round would find
        // the first round's telegram at the front.
        sim.ClearReceived();
        Open(kExpert);
        Action(GRIDACT_SELECTROW, 2);
        Action(2, 1);
        Action(3);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
        const Bytes write = Writes().front();
        ASSERT_EQ(write.size(), kChannelWrite);
        EXPECT_EQ(write[1 + 21] | (write[1 + 22] << 8), c.expected);
        host->DeleteView();
        host.reset();
        pagetest::Pump();
    }
}

TEST_F(PageFixture, ATypedLengthWithADecimalCommaIsWrittenInRawCounts)
{
    ChangeState([](simmodule::MerlinState& state) { state.records[{5, 0, 0}][5] = 171; });  // µm, 1 decimal
    Open(kExpert);
    Action(1);  // the calibration view
    ASSERT_EQ(page->GetCurrentView(), CGagingWindow::kCalibrationView);
    Action(GRIDACT_SELECTROW, 2);  // master 0
    CGridEdit* editor = page->ParameterGrid().GetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->IsWindowVisible());
    // Selecting the whole text makes the typed characters replace the old value instead of being
    // inserted into it.
    editor->SetSel(0, -1);
    kvtest::ui::TypeText(editor->m_hWnd, "1,5");
    EXPECT_EQ(page->ParameterGrid().GetEditText(), "1.5");
    kvtest::ui::KeyClick(editor->m_hWnd, Qt::Key_Return);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return !Writes().empty(); }));
    const Bytes write = Writes().back();
    ASSERT_EQ(write.size(), kCalibrationWrite);
    EXPECT_EQ(write[0], 2);
    // One count is 0.025 µm, so the typed length gives 1.5 / 0.025 = 60 counts.
    EXPECT_EQ(Int32At(write, 1 + 21), 60);
    EXPECT_TRUE(page->IsModified());
}

TEST_F(PageFixture, LeavingAChangedViewAsksAndNoWritesTheOldValuesBack)
{
    Open(kExpert);
    Action(GRIDACT_SELECTROW, 1);
    Action(2, 1);
    Action(3);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(1, 1) == "1.0001"; }));
    answer = IDNO;
    // Taken before the tab change, so that the loop below looks only at parent messages that
    // arrive from then on.
    const size_t before = host->ParentMessages().size();
    Action(1);  // next tab
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().caption, "Korvel Cockpit");
    // The first write is the step itself, the second the restoring one that follows the answer No.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Writes().size() == 2; }));
    EXPECT_EQ(Int32At(Writes().back(), 1 + 17), 0x10000) << "the value of the undo point";
    std::vector<WPARAM> doNotDisturb;
    for (size_t i = before; i < host->ParentMessages().size(); ++i) {
        if (host->ParentMessages()[i].message == WM_DONOTDISTURB)
            doNotDisturb.push_back(host->ParentMessages()[i].wParam);
    }
    EXPECT_EQ(doNotDisturb, (std::vector<WPARAM>{1, 0}));
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(page->GetCurrentView(), CGagingWindow::kCalibrationView);
}

TEST_F(PageFixture, BelowExpertNothingIsSteppedOrWritten)
{
    // The access level sits in bits 24 to 31, so this is level 1, against level 2 in kExpert.
    Open(0x01000000);  // operator
    Action(GRIDACT_SELECTROW, 1);
    Action(2, 1);
    Action(3);
    pagetest::Pump();
    EXPECT_TRUE(Writes().empty());
    // The record held by the page is checked too, since a step could change it without any
    // telegram being sent.
    EXPECT_EQ(page->Records().Channel().m_ProbeFactor.GetValue(), 0x10000);
}

}  // namespace
}  // namespace gagingpage::editingtests
