// The gauging pages' dialog templates made into child dialogs offscreen: the controls of 4005 at
// their places in dialog units with the buddies of their up-downs (the release up-down drives the
// hidden field), and the 64 controls of 1000 with the edit-field buddies of its up-downs.
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

namespace GagingDialogTemplatesTests {

namespace {

using namespace GagingDialogs;

// The initialiser runs before main, so the application is set up before the first test; the
// variable itself is never read.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("gagingdialogtemplates_tests");

class Templates : public ::testing::Test {
protected:
    void SetUp() override
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        // A visible owner matters for the IsWindowVisible checks below: that call is also false
        // when a parent is hidden, so a field could pass as hidden for the wrong reason.
        ASSERT_TRUE(owner.CreateEx(0, cls, "Page", WS_POPUP | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr));
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        owner.DestroyWindow();
        kvtest::ui::Pump();
    }
    // Window rectangles come in screen coordinates; converting them to the dialog's client area
    // makes them comparable with mapped dialog units. The id must exist, as the pointer is used
    // unchecked.
    CRect PlaceOf(int id)
    {
        CRect rect;
        dialog.GetDlgItem(id)->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        return rect;
    }
    HWND BuddyOf(int upDown) { return reinterpret_cast<HWND>(dialog.SendDlgItemMessage(upDown, UDM_GETBUDDY, 0, 0)); }

    CWnd owner;
    CDialog dialog;
};

TEST_F(Templates, TheChannelDialogHasItsControlsInPlace)
{
    RegisterChannelDialogTemplate();
    ASSERT_TRUE(dialog.Create(kChannelDialogId, &owner));
    EXPECT_EQ(dialog.GetStyle() & (WS_CHILD | WS_VISIBLE), static_cast<DWORD>(WS_CHILD | WS_VISIBLE));
    struct Place {
        int id;
        int x, y, cx, cy;  // dialog units
    };
    // Sums reach the ids that the enum leaves unnamed: kStatus1Label + 3 is 4015, kArrow0Icon + 2
    // is 4018.
    const Place places[] = {
        {kIdentificationEdit, 111, 2, 40, 14}, {kActionEdit, 111, 17, 40, 14},   {kReleaseTextEdit, 111, 32, 40, 14},
        {kReleaseValueEdit, 129, 103, 16, 14}, {kProbeTypeLabel, 81, 51, 62, 8}, {kStatus1Label + 3, 50, 114, 35, 8},
        {kSensorDataGroup, 5, 45, 157, 83},    {kArrow0Icon + 2, 0, 29, 20, 20},
    };
    for (const Place& p : places) {
        // Right and bottom hold width and height here, so the far corner is added up only after
        // mapping. At 1.5 pixels a unit with halves rounded up, x 5 and width 157 give 8 + 236 =
        // 244, while mapping 162 at once gives 243.
        CRect units(p.x, p.y, p.cx, p.cy);  // each of the four mapped on its own, as templates are
        dialog.MapDialogRect(&units);
        const CRect expected(units.left, units.top, units.left + units.right, units.top + units.bottom);
        const CRect actual = PlaceOf(p.id);
        EXPECT_EQ(actual, expected) << p.id << ": " << actual.left << "," << actual.top << "," << actual.right << ","
                                    << actual.bottom << " for " << expected.left << "," << expected.top << ","
                                    << expected.right << "," << expected.bottom;
    }
    EXPECT_EQ(BuddyOf(kIdentificationUpDown), dialog.GetDlgItem(kIdentificationEdit)->GetSafeHwnd());
    EXPECT_EQ(BuddyOf(kActionUpDown), dialog.GetDlgItem(kActionEdit)->GetSafeHwnd());
    // The up-down counts 0 and 1 in the hidden field; the text field the operator sees holds a
    // word instead.
    EXPECT_EQ(BuddyOf(kReleaseUpDown), dialog.GetDlgItem(kReleaseValueEdit)->GetSafeHwnd());
    EXPECT_FALSE(dialog.GetDlgItem(kReleaseValueEdit)->IsWindowVisible());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(dialog.GetDlgItem(kArrow0Icon + i)->IsWindowVisible());
    CString caption;
    dialog.GetDlgItem(kProbeTypeCaption)->GetWindowText(caption);
    EXPECT_STREQ(caption.GetString(), "Messkopftyp:");
}

TEST_F(Templates, TheLayoutFormHasEightRowsOfEightControls)
{
    RegisterLayoutDialogTemplate();
    ASSERT_TRUE(dialog.Create(kLayoutDialogId, &owner));
    CRect client;
    dialog.GetClientRect(&client);
    CRect size(0, 0, 403, 204);
    dialog.MapDialogRect(&size);
    EXPECT_EQ(client.Size(), size.Size());
    for (int row = 0; row < kLayoutRows; ++row) {
        for (int control = 0; control < kLayoutControlsPerRow; ++control)
            EXPECT_NE(dialog.GetDlgItem(LayoutControlId(row, control)), nullptr) << row << " " << control;
        // A missing up-down and a missing edit would both give null and compare equal, so the
        // existence check above has to cover them first.
        EXPECT_EQ(BuddyOf(LayoutControlId(row, kVarNumberUpDown)),
                  dialog.GetDlgItem(LayoutControlId(row, kVarNumberEdit))->GetSafeHwnd());
        EXPECT_EQ(BuddyOf(LayoutControlId(row, kDigitsUpDown)),
                  dialog.GetDlgItem(LayoutControlId(row, kDigitsEdit))->GetSafeHwnd());
    }
    // 1002 + 8 * 7 + 7 = 1065: the ids run without a gap from 1002, 64 in all.
    EXPECT_EQ(LayoutControlId(7, kScaleEdit), 1065);
}

}  // namespace

}  // namespace GagingDialogTemplatesTests
