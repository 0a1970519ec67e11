// The frame keeps the theme colour table current for its bars: it is refilled when the frame's
// window is made and whenever the system colours or the visual styles change (sent to the frame,
// or seen by its message pre-translation).
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRFrameWnd.h"
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kFrameThemeStale = RGB(1, 2, 3);

class ZRFrameWndTheme : public testing::Test {
protected:
    void SetUp() override { saved = ThemeColors(); }
    void TearDown() override
    {
        if (frame != nullptr && frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();  // the frame deletes itself
        kvtest::ui::Pump();
        ThemeColors() = saved;
    }

    // Marks the table stale; true when `action` refilled it.
    template <typename Action>
    bool Refills(Action action)
    {
        ThemeColors().m_crBarLine = kFrameThemeStale;
        ThemeColors().m_crBarBackground = kFrameThemeStale;
        action();
        return ThemeColors().m_crBarLine == ::GetSysColor(COLOR_BTNSHADOW) &&
               ThemeColors().m_crBarBackground == ::GetSysColor(COLOR_BTNFACE);
    }

    CZRThemeColors saved;
    CZRFrameWnd* frame = nullptr;
};

TEST_F(ZRFrameWndTheme, CreationAndColourOrStyleChangesRefillTheTable)
{
    EXPECT_TRUE(Refills([&] {
        frame = new CZRFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "theme", WS_OVERLAPPEDWINDOW));
    }));
    ASSERT_NE(frame->GetSafeHwnd(), nullptr);
    for (UINT message : {static_cast<UINT>(WM_SYSCOLORCHANGE), static_cast<UINT>(WM_THEMECHANGED)}) {
        EXPECT_TRUE(Refills([&] { frame->SendMessage(message); })) << message;
        EXPECT_TRUE(Refills([&] {
            MSG msg{frame->m_hWnd, message, 0, 0, 0, POINT{0, 0}};
            EXPECT_FALSE(frame->PreTranslateMessage(&msg));
        })) << message;
    }
    // Other messages leave the table alone.
    EXPECT_FALSE(Refills([&] {
        MSG msg{frame->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, POINT{0, 0}};
        frame->PreTranslateMessage(&msg);
        frame->SendMessage(WM_NULL);
    }));
}

}  // namespace
