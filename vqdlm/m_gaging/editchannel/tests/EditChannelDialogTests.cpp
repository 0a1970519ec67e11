// The channel editing dialog offscreen as the child of a stand-in page: the properties it shows
// (and that refilling them is never taken for the operator's change), the marker's moves, steps
// of the marked field by arrow key (repeating while held) and by a click on the release's
// up-down, the partial editability that follows the typed identification, a refused value, and
// the proportional resize.
#include "vqdlm/m_gaging/editchannel/EditChannelDialog.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"

#include <gtest/gtest.h>

#include <chrono>

namespace EditChannelDialogTests {

namespace {

using namespace GagingDialogs;
using namespace std::chrono_literals;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("editchannel_tests");

class StandInPage : public CWnd, public CEditChannelOwner {
public:
    void ToggleFreigebe() override { ++toggles; }
    int toggles = 0;
};

Merlin::CDigitalSensorProperies Sensor(BYTE identification, int release)
{
    Merlin::CDigitalSensorProperies p;
    p.SetKurzbezeichnung("P1");
    p.SetIdentifikation(identification);
    p.SetFreigabe(release);
    p.SetMesskopftyp("DIG\xE4");  // a Latin-1 byte from the bus
    p.SetSoftwareversion("V1.02");
    for (int i = 0; i < 4; ++i)
        p.SetStatus(i, static_cast<BYTE>(i == 3 ? 200 : i));
    return p;
}

class ChannelDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        ASSERT_TRUE(page.CreateEx(0, cls, "Page", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr));
        ASSERT_TRUE(dialog.Create(CEditChannelDialog::IDD, &page));
        dialog.SetBackgroundColor(RGB(236, 233, 216));
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        page.DestroyWindow();
        kvtest::ui::Pump();
    }
    CString Text(int id)
    {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text;
    }
    bool ReadOnly(int id) { return (dialog.GetDlgItem(id)->GetStyle() & ES_READONLY) != 0; }
    bool Enabled(int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    bool Visible(int id) { return dialog.GetDlgItem(id)->IsWindowVisible() != FALSE; }

    StandInPage page;
    CEditChannelDialog dialog{&page};
};

TEST_F(ChannelDialog, ShowsThePropertiesAndTakesTheRefillForNoChange)
{
    dialog.SetReadOnly(false);  // armed, as the page does on attach
    dialog.SetProperties(Sensor(5, 0));
    EXPECT_STREQ(Text(kIdentificationEdit).GetString(), "5");
    EXPECT_STREQ(Text(kReleaseValueEdit).GetString(), "0");
    EXPECT_STREQ(Text(kProbeTypeLabel).GetString(), "DIG\xC3\xA4");
    EXPECT_STREQ(Text(kSoftwareVersionLabel).GetString(), "V1.02");
    EXPECT_STREQ(Text(kStatus1Label + 3).GetString(), "200");  // unsigned
    // Another sensor with the other release: shown, and not reported as the operator's toggle.
    dialog.SetProperties(Sensor(7, 1));
    EXPECT_STREQ(Text(kIdentificationEdit).GetString(), "7");
    EXPECT_STREQ(Text(kReleaseValueEdit).GetString(), "1");
    EXPECT_EQ(dialog.GetFreigabe(), 1);
    EXPECT_EQ(page.toggles, 0);
    ASSERT_NE(dialog.GetProperties(), nullptr);
    EXPECT_EQ(dialog.GetProperties()->GetIdentifikation(), 7);
}

TEST_F(ChannelDialog, TheMarkerWrapsAndEditabilityFollowsTheFullOrPartialCall)
{
    dialog.SetEditable(false);
    EXPECT_TRUE(Visible(kArrow0Icon));
    const HICON marker = reinterpret_cast<HICON>(dialog.SendDlgItemMessage(kArrow0Icon, STM_GETICON, 0, 0));
    EXPECT_NE(marker, nullptr);
    EXPECT_EQ(marker, platform::LoadIconResource(kArrowIcon));
    EXPECT_FALSE(ReadOnly(kIdentificationEdit));
    EXPECT_TRUE(Enabled(kReleaseUpDown));
    const int ups[] = {2, 1, 0, 2};
    for (int expected : ups) {
        dialog.Up();
        EXPECT_EQ(dialog.GetArrowPos(), expected);
        EXPECT_TRUE(Visible(kArrow0Icon + expected));
        EXPECT_FALSE(Visible(kArrow0Icon + (expected + 1) % 3));
    }
    dialog.Down();
    EXPECT_EQ(dialog.GetArrowPos(), 0);  // down from the release goes to the identification
    dialog.SetReadOnly(true);
    EXPECT_FALSE(ReadOnly(kIdentificationEdit));
    EXPECT_TRUE(ReadOnly(kActionEdit));
    EXPECT_FALSE(Enabled(kActionUpDown));
    EXPECT_TRUE(Visible(kArrow0Icon));
    dialog.SetReadOnly(false);
    EXPECT_TRUE(ReadOnly(kIdentificationEdit));
    EXPECT_FALSE(Enabled(kIdentificationUpDown));
    EXPECT_FALSE(Visible(kArrow0Icon));
}

TEST_F(ChannelDialog, AHeldStepRepeatsUntilItStopsAndWrapsAtTheEnd)
{
    dialog.SetEditable(false);
    dialog.SetProperties(Sensor(125, 0));
    dialog.StepUp();
    EXPECT_EQ(dialog.GetIdentifikation(), 126);
    // Held: the timer steps every 100 ms; 127 wraps to 0.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return dialog.GetIdentifikation() == 0; }));
    dialog.StopStep();
    const BYTE stopped = dialog.GetIdentifikation();
    // Three periods of the step timer: a step still running would have shown by now.
    kvtest::ui::PumpFor(350ms);
    EXPECT_EQ(dialog.GetIdentifikation(), stopped);

    // Another identification than the sensor's locks the action; the sensor's own unlocks it.
    EXPECT_TRUE(ReadOnly(kActionEdit));
    dialog.SetProperties(Sensor(stopped, 0));
    dialog.SetEditable(false);
    EXPECT_FALSE(ReadOnly(kActionEdit));
    // The action field steps down, from 0 to 255.
    dialog.Down();
    dialog.StepDown();
    dialog.StopStep();
    EXPECT_EQ(dialog.GetAktion(), 255);
}

TEST_F(ChannelDialog, StepsOfTheReleaseAreTheOperatorsAndReachThePage)
{
    dialog.SetProperties(Sensor(5, 1));
    dialog.SetEditable(false);  // armed
    dialog.Up();                // the release
    ASSERT_EQ(dialog.GetArrowPos(), 2);
    dialog.StepUp();  // 1 wraps to 0
    EXPECT_STREQ(Text(kReleaseValueEdit).GetString(), "0");
    EXPECT_EQ(page.toggles, 1);
    dialog.StepDown();  // 0 wraps to 1
    EXPECT_STREQ(Text(kReleaseValueEdit).GetString(), "1");
    EXPECT_EQ(page.toggles, 2);
    dialog.StopStep();  // nothing held at the release
    // A disabled release up-down takes no click.
    dialog.SetReadOnly(true);
    dialog.StepUp();
    EXPECT_EQ(page.toggles, 2);
}

TEST_F(ChannelDialog, ATypedIdentificationOfAnotherSensorLocksActionAndRelease)
{
    dialog.SetProperties(Sensor(5, 0));
    dialog.SetEditable(false);
    ::SetDlgItemText(dialog.m_hWnd, kIdentificationEdit, "9");
    EXPECT_EQ(dialog.GetIdentifikation(), 9);
    EXPECT_TRUE(ReadOnly(kActionEdit));
    EXPECT_FALSE(Enabled(kReleaseUpDown));
    ::SetDlgItemText(dialog.m_hWnd, kIdentificationEdit, "5");
    EXPECT_FALSE(ReadOnly(kActionEdit));
    EXPECT_TRUE(Enabled(kReleaseUpDown));
    // A value outside 0..127 is refused with a message; the field shows the value before.
    platform::ScopedMessageBoxAnswer answer(IDOK);
    ::SetDlgItemText(dialog.m_hWnd, kIdentificationEdit, "200");
    EXPECT_EQ(answer.Count(), 1u);
    EXPECT_EQ(dialog.GetIdentifikation(), 5);
    EXPECT_STREQ(Text(kIdentificationEdit).GetString(), "5");
}

TEST_F(ChannelDialog, TheFirstSizeIsTheReferenceAndLaterOnesMoveTheControls)
{
    CRect before;
    dialog.GetDlgItem(kIdentificationEdit)->GetWindowRect(&before);
    dialog.ScreenToClient(&before);
    CRect group;
    dialog.GetDlgItem(kSensorDataGroup)->GetWindowRect(&group);
    dialog.ScreenToClient(&group);
    CRect client;
    dialog.GetClientRect(&client);
    dialog.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width(), client.Height()));  // the reference
    CRect unchanged;
    dialog.GetDlgItem(kIdentificationEdit)->GetWindowRect(&unchanged);
    dialog.ScreenToClient(&unchanged);
    EXPECT_EQ(unchanged, before);
    dialog.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.Width() + 40, client.Height() + 24));
    CRect after;
    dialog.GetDlgItem(kIdentificationEdit)->GetWindowRect(&after);
    dialog.ScreenToClient(&after);
    EXPECT_EQ(after,
              CRect(before.left + 10, before.top + 1, before.right + 10, before.bottom + 1));  // 24/12 = 1.99..: 1
    CRect grown;
    dialog.GetDlgItem(kSensorDataGroup)->GetWindowRect(&grown);
    dialog.ScreenToClient(&grown);
    EXPECT_EQ(grown.left, group.left + 10);
    EXPECT_EQ(grown.top, group.top + 7);  // 24 / 3 = 7.99..: 7
    EXPECT_EQ(grown.Width(), group.Width() + 20);
    EXPECT_EQ(grown.Height(), group.Height() + 12);
}

}  // namespace

}  // namespace EditChannelDialogTests
