// Owner-drawn buttons (BS_OWNERDRAW): every paint asks the parent with WM_DRAWITEM (ODT_BUTTON,
// the button's id and window, its client rectangle, the pushed state as ODS_SELECTED); a parent
// that leaves the message to the default handling has the button's own class draw it, also for
// a button subclassed after it was made. The mouse pushes the button while it is held over it
// and clicks it when let go there; the space bar, BM_CLICK and BM_SETSTATE work as on a push
// button; a disabled button says so and takes no clicks.
#include "UiTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/GdiObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace OwnerDrawButtonTests {

using namespace uitest;

namespace {

constexpr UINT kButtonId = 61;
constexpr COLORREF kUp = RGB(0, 0, 200);
constexpr COLORREF kDown = RGB(200, 0, 0);
constexpr COLORREF kClassUp = RGB(10, 120, 10);
constexpr COLORREF kClassDown = RGB(120, 10, 120);

// A button whose own class draws it, in one colour up and another while pushed.
class CClassDrawnButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override
    {
        states.push_back(drawItem->itemState);
        FillRecord(*drawItem, (drawItem->itemState & ODS_SELECTED) != 0 ? kClassDown : kClassUp);
    }
    std::vector<UINT> states;
};

class OwnerDrawButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(parent.CreateTopLevel("buttons", CRect(0, 0, 200, 120), WS_POPUP | WS_VISIBLE));
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
            if (message != WM_DRAWITEM || !parentDraws)
                return false;
            const auto* record = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            records.push_back(*record);
            FillRecord(*record, (record->itemState & ODS_SELECTED) != 0 ? kDown : kUp);
            result = TRUE;
            return true;
        };
    }
    // The BN_CLICKED notifications of the button the parent got.
    int Clicks(HWND button) const
    {
        int clicks = 0;
        for (const Seen& seen : parent.Of(WM_COMMAND)) {
            if (HIWORD(seen.wParam) == BN_CLICKED && LOWORD(seen.wParam) == kButtonId &&
                reinterpret_cast<HWND>(seen.lParam) == button)
                ++clicks;
        }
        return clicks;
    }
    COLORREF Middle(HWND button)
    {
        Pump();
        return Picture(button).Pixel(30, 15);
    }

    RecordingWnd parent;
    bool parentDraws = true;
    std::vector<DRAWITEMSTRUCT> records;
};

TEST_F(OwnerDrawButton, TheParentDrawsItAndSeesItPushedWhileTheMouseHoldsItOverTheButton)
{
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(10, 10, 70, 40), &parent,
                              kButtonId));
    EXPECT_EQ(Middle(button.m_hWnd), kUp);
    ASSERT_FALSE(records.empty());
    const DRAWITEMSTRUCT first = records.back();
    EXPECT_EQ(first.CtlType, ODT_BUTTON);
    EXPECT_EQ(first.CtlID, kButtonId);
    EXPECT_EQ(first.hwndItem, button.m_hWnd);
    EXPECT_EQ(first.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(CRect(first.rcItem), CRect(0, 0, 60, 30));
    EXPECT_EQ(first.itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(button.SendMessage(WM_GETDLGCODE), static_cast<LRESULT>(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON));

    Press(button.m_hWnd, POINT{30, 15});
    EXPECT_EQ(Middle(button.m_hWnd), kDown);
    EXPECT_EQ(records.back().itemState, ODS_SELECTED | ODS_FOCUS) << "a pressed button takes the focus";
    EXPECT_EQ(button.GetState() & BST_PUSHED, static_cast<UINT>(BST_PUSHED));
    Move(button.m_hWnd, POINT{90, 15}, Qt::LeftButton);
    EXPECT_EQ(Middle(button.m_hWnd), kUp) << "held outside it";
    Move(button.m_hWnd, POINT{40, 20}, Qt::LeftButton);
    EXPECT_EQ(Middle(button.m_hWnd), kDown) << "back over it";
    EXPECT_EQ(Clicks(button.m_hWnd), 0);
    Release(button.m_hWnd, POINT{40, 20});
    EXPECT_EQ(Middle(button.m_hWnd), kUp);
    EXPECT_EQ(button.GetState() & BST_PUSHED, 0u);
    EXPECT_EQ(Clicks(button.m_hWnd), 1);

    // Let go outside: no click.
    Press(button.m_hWnd, POINT{30, 15});
    Move(button.m_hWnd, POINT{90, 50}, Qt::LeftButton);
    Release(button.m_hWnd, POINT{90, 50});
    EXPECT_EQ(Middle(button.m_hWnd), kUp);
    EXPECT_EQ(Clicks(button.m_hWnd), 1);
}

TEST_F(OwnerDrawButton, KeysStateMessagesAndTheDisabledState)
{
    CButton button;
    ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(10, 10, 70, 40), &parent,
                              kButtonId));
    Pump();
    button.SetFocus();
    KeyClick(button.m_hWnd, Qt::Key_Space);
    Pump();
    EXPECT_EQ(Clicks(button.m_hWnd), 1) << "the space bar";
    button.Click();
    EXPECT_EQ(Clicks(button.m_hWnd), 2) << "BM_CLICK";

    button.SetState(TRUE);
    EXPECT_EQ(Middle(button.m_hWnd), kDown);
    EXPECT_EQ(button.GetState() & BST_PUSHED, static_cast<UINT>(BST_PUSHED));
    button.SetState(FALSE);
    EXPECT_EQ(Middle(button.m_hWnd), kUp);

    button.EnableWindow(FALSE);
    records.clear();
    EXPECT_EQ(Middle(button.m_hWnd), kUp);
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records.back().itemState & ODS_DISABLED, 0u);
    Click(button.m_hWnd, POINT{30, 15});
    button.Click();
    Pump();
    EXPECT_EQ(Clicks(button.m_hWnd), 2) << "a disabled button takes no clicks";

    // The picture is kept for the drawing code, which asks for it.
    const HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    EXPECT_EQ(button.SetIcon(icon), nullptr);
    EXPECT_EQ(button.GetIcon(), icon);
    EXPECT_EQ(button.GetBitmap(), nullptr);
}

TEST_F(OwnerDrawButton, AButtonSubclassedByItsClassIsDrawnByItWhenTheParentDoesNot)
{
    parentDraws = false;
    const HWND made =
        ::CreateWindowEx(0, WC_BUTTON, "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60, 30, parent.m_hWnd,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kButtonId)), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    CClassDrawnButton button;
    ASSERT_TRUE(button.SubclassDlgItem(kButtonId, &parent));
    button.Invalidate();
    EXPECT_EQ(Middle(button.m_hWnd), kClassUp);
    Press(button.m_hWnd, POINT{30, 15});
    EXPECT_EQ(Middle(button.m_hWnd), kClassDown);
    ASSERT_FALSE(button.states.empty());
    EXPECT_NE(button.states.back() & ODS_SELECTED, 0u);
    Release(button.m_hWnd, POINT{30, 15});
    EXPECT_EQ(Middle(button.m_hWnd), kClassUp);
    EXPECT_EQ(Clicks(button.m_hWnd), 1);
}

}  // namespace

}  // namespace OwnerDrawButtonTests
