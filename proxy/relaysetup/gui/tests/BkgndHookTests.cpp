// The background hook on a real window drawn offscreen: before it is attached the page keeps its
// button-face background; attached, the page's empty area and its static caption's background
// are white; the hook leaves with its object.
#include "proxy/relaysetup/gui/BkgndHook.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Static.h"
#include "platform/ui/Edit.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

[[maybe_unused]] const bool g_BkgndApplication = kvtest::ui::UseApplication("relaysetup_gui_tests");

constexpr COLORREF kWhite = RGB(255, 255, 255);

class CBkgndPage : public CWnd {
public:
    CBkgndPage()
    {
        LPCTSTR windowClass =
            AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
        CreateEx(0, windowClass, "page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
        m_Caption.Create("Proxy Service", WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), this, 1022);
        m_Edit.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | WS_BORDER, CRect(10, 100, 210, 130), this, 1036);
    }
    ~CBkgndPage() override
    {
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    CStatic m_Caption;
    CEdit m_Edit;
};

TEST(BkgndHook, AttachedPageIsWhite)
{
    CBkgndPage page;
    auto hook = std::make_unique<CBkgndHook>();
    EXPECT_EQ(hook->GetColor(), ::GetSysColor(COLOR_BTNFACE));
    kvtest::ui::Pump();
    const platform::ImageData before = kvtest::ui::Picture(page.GetSafeHwnd());
    ASSERT_FALSE(before.IsEmpty());
    EXPECT_NE(before.Pixel(250, 180), kWhite);
    EXPECT_NE(before.Pixel(205, 35), kWhite);

    ASSERT_TRUE(hook->Attach(&page));
    EXPECT_EQ(hook->GetColor(), kWhite);
    page.Invalidate();
    page.m_Caption.Invalidate();
    kvtest::ui::Pump();
    const platform::ImageData after = kvtest::ui::Picture(page.GetSafeHwnd());
    EXPECT_EQ(after.Pixel(250, 180), kWhite);  // the page's empty area
    EXPECT_EQ(after.Pixel(205, 35), kWhite);   // the caption's background, right of its text

    hook.reset();  // leaves the page
    EXPECT_FALSE(CZRWindowHookMap::GetMap().Lookup(page.GetSafeHwnd()));
}

TEST(BkgndHook, NoWindowNoHook)
{
    CBkgndHook hook;
    EXPECT_FALSE(hook.Attach(nullptr));
    EXPECT_EQ(hook.GetColor(), ::GetSysColor(COLOR_BTNFACE));
}

}  // namespace
