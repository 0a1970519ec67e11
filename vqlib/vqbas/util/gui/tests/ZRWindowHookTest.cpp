// Window hooks on real windows: the chain order (newest first), leaving from the middle or the
// front, the window's own procedure back after the last, the chain gone before the window's last
// message, Default passing the current message on; and the tool-tip hook's tool and its relay.
#include "UtilGuiTestSupport.h"

#include "platform/core/Window.h"
#include "vqlib/vqbas/util/gui/ZRToolTipHook.h"
#include "vqlib/vqbas/util/gui/ZRWindowHook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZRWindowHookTest {

using namespace guitest;
using kvtest::ui::Pump;

namespace {

constexpr UINT kHookProbe = WM_APP + 45;  // a message only these tests send

// Notes each message it sees in a shared log; answers kHookProbe itself when `consume` is set.
class CLoggingHook : public CZRWindowHook {
public:
    // The log is kept by reference and a window still writes to it while it is destroyed, so the
    // tests declare the log before windows and hooks.
    CLoggingHook(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
    bool consume = false;
    bool useDefault = false;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kHookProbe || message == WM_NCDESTROY)
            m_log.push_back(m_name);
        if (message == kHookProbe && consume)
            return 100;
        // Default takes no arguments and sends on the message being handled, where the call below
        // hands its parameters over itself.
        if (message == kHookProbe && useDefault)
            return Default();
        return CZRWindowHook::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// A window that answers kHookProbe with wParam + 1 and notes it saw the message.
class CProbeWnd : public CWnd {
public:
    explicit CProbeWnd(std::vector<std::string>& log) : m_log(log)
    {
        CreateEx(0, AfxRegisterWndClass(0), "hooked", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr);
    }
    ~CProbeWnd() override
    {
        // A test may have destroyed the window already. Destroying it here, before the base
        // destructor runs, lets the override below still see WM_NCDESTROY.
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kHookProbe) {
            m_log.push_back("window");
            // The added 1 shows that the parameter came through the chain and the result went
            // back: 41 sent gives 42.
            return static_cast<LRESULT>(wParam) + 1;
        }
        if (message == WM_NCDESTROY)
            m_log.push_back("window");
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<std::string>& m_log;
};

using HookLog = std::vector<std::string>;

TEST(ZRWindowHook, ChainsNewestFirstAndLeavesInAnyOrder)
{
    HookLog log;
    CProbeWnd wnd(log);
    const LONG_PTR ownProc = ::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
    CLoggingHook older("older", log);
    CLoggingHook newer("newer", log);
    EXPECT_TRUE(older.HookWindow(&wnd));
    // Taken after the first hook. The steps expect the same value with both hooks in place, so a
    // second hook joins the chain without replacing the procedure again.
    const LONG_PTR hookedProc = ::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
    EXPECT_NE(hookedProc, ownProc);
    EXPECT_TRUE(newer.HookWindow(wnd.m_hWnd));
    EXPECT_EQ(CZRWindowHookMap::GetMap().Lookup(wnd.m_hWnd), &newer);

    struct Step {
        const char* name;
        CLoggingHook* unhook;  // before sending
        HookLog seen;
        LONG_PTR proc;
    };
    // Each step builds on the one before. Taking out older leaves newer in front of the window;
    // once newer goes too, the window's own procedure must be back.
    const Step steps[] = {
        {"both", nullptr, {"newer", "older", "window"}, hookedProc},
        {"older left", &older, {"newer", "window"}, hookedProc},
        {"newer left too", &newer, {"window"}, ownProc},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.unhook != nullptr) {
            step.unhook->UnhookWindow();
            EXPECT_FALSE(step.unhook->IsHooked());
        }
        log.clear();
        EXPECT_EQ(wnd.SendMessage(kHookProbe, 41), 42);
        EXPECT_EQ(log, step.seen);
        EXPECT_EQ(::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), step.proc);
    }
    EXPECT_EQ(CZRWindowHookMap::GetMap().Lookup(wnd.m_hWnd), nullptr);
}

TEST(ZRWindowHook, TheFrontHookLeavingHandsTheChainOn)
{
    HookLog log;
    CProbeWnd wnd(log);
    CLoggingHook older("older", log);
    CLoggingHook newer("newer", log);
    older.HookWindow(&wnd);
    newer.HookWindow(&wnd);
    newer.UnhookWindow();
    EXPECT_EQ(CZRWindowHookMap::GetMap().Lookup(wnd.m_hWnd), &older);
    log.clear();
    // From here older answers 100 itself; had the message reached the window, the result would be
    // 2.
    older.consume = true;
    EXPECT_EQ(wnd.SendMessage(kHookProbe, 1), 100);
    EXPECT_EQ(log, HookLog({"older"})) << "a hook may keep a message from the window";
}

TEST(ZRWindowHook, DefaultPassesTheCurrentMessageOn)
{
    HookLog log;
    CProbeWnd wnd(log);
    CLoggingHook hook("hook", log);
    hook.useDefault = true;
    hook.HookWindow(&wnd);
    // The hook passes 6 on through Default and returns the window's 7. A single "hook" entry shows
    // that Default does not call the hook again.
    EXPECT_EQ(wnd.SendMessage(kHookProbe, 6), 7);
    EXPECT_EQ(log, HookLog({"hook", "window"}));
}

TEST(ZRWindowHook, DestroyingTheWindowUnhooksTheWholeChainFirst)
{
    HookLog log;
    // Declared outside the block, so the hooks outlive the window and can be asked about their
    // state after it is gone.
    CLoggingHook first("first", log);
    CLoggingHook second("second", log);
    {
        CProbeWnd wnd(log);
        first.HookWindow(&wnd);
        second.HookWindow(&wnd);
        log.clear();
        // Both hooks would write their names on WM_NCDESTROY, so a log without them shows that
        // they left earlier.
        wnd.DestroyWindow();
    }
    // The hooks left before the window's last message; only the window saw it.
    EXPECT_EQ(log, HookLog({"window"}));
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    first.UnhookWindow();  // nothing to do
    EXPECT_FALSE(first.IsHooked());
}

TEST(ZRWindowHook, NullWindowsAndObjectsWithoutWindow)
{
    CZRWindowHook hook;
    // TRUE does not mean hooked: a null handle or an object without a window counts as success
    // with nothing to do, so IsHooked has to be asked. The cast picks the HWND overload.
    EXPECT_TRUE(hook.HookWindow(static_cast<HWND>(nullptr)));
    EXPECT_FALSE(hook.IsHooked());
    CWnd noWindow;
    EXPECT_TRUE(hook.HookWindow(&noWindow));
    EXPECT_FALSE(hook.IsHooked());
    hook.UnhookWindow();
}

TEST(ZRWindowHook, AHookGoingLeavesItsWindow)
{
    HookLog log;
    CProbeWnd wnd(log);
    const LONG_PTR ownProc = ::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC);
    {
        // The inner block ends the hook's life while the window lives on; UnhookWindow is not
        // called here, so the hook's destructor has to bring the procedure back.
        CLoggingHook scoped("scoped", log);
        scoped.HookWindow(&wnd);
    }
    EXPECT_EQ(::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC), ownProc);
    log.clear();
    EXPECT_EQ(wnd.SendMessage(kHookProbe, 1), 2);
    EXPECT_EQ(log, HookLog({"window"}));
}

TEST(ZRToolTipHook, CreateOnceAndTheToolOfTheClientArea)
{
    HookLog log;
    CProbeWnd wnd(log);
    wnd.MoveWindow(0, 0, 80, 30);
    CZRToolTipHook tip;
    // Unlike HookWindow, Create reports failure when there is no window, and the same object can
    // still be attached afterwards.
    EXPECT_FALSE(tip.Create(nullptr));
    CWnd noWindow;
    EXPECT_FALSE(tip.Create(&noWindow));
    ASSERT_TRUE(tip.Create(&wnd, TRUE));
    EXPECT_TRUE(tip.IsCreated());
    EXPECT_TRUE(tip.GetToolTipCtrl().IsActive());
    const HWND tipWindow = tip.GetToolTipCtrl().GetSafeHwnd();
    // A refused second call must change nothing: despite the FALSE the control stays active and
    // keeps its window.
    EXPECT_FALSE(tip.Create(&wnd, FALSE)) << "attached already";
    EXPECT_EQ(tip.GetToolTipCtrl().GetSafeHwnd(), tipWindow);
    EXPECT_TRUE(tip.GetToolTipCtrl().IsActive());

    const auto id = reinterpret_cast<UINT_PTR>(wnd.m_hWnd);
    struct ToolStep {
        const char* name;
        const char* text;
        // Null stands for the whole client area, here 80 by 30.
        const RECT* rect;
        const char* shown;
        CRect area;
    };
    const RECT half{0, 0, 40, 30};
    const ToolStep steps[] = {
        {"added for the client area", "Open the log", nullptr, "Open the log", CRect(0, 0, 80, 30)},
        {"the same again", "Open the log", nullptr, "Open the log", CRect(0, 0, 80, 30)},
        {"a new text", "Open the file", nullptr, "Open the file", CRect(0, 0, 80, 30)},
        {"a new rectangle", "Open the file", &half, "Open the file", CRect(0, 0, 40, 30)},
    };
    // The steps run on one tool: each call updates it, so the count stays 1 whether the text, the
    // rectangle or nothing changed.
    for (const ToolStep& step : steps) {
        SCOPED_TRACE(step.name);
        tip.SetToolTip(step.text, step.rect);
        EXPECT_EQ(tip.GetToolTipCtrl().GetToolCount(), 1);
        CToolInfo info{};
        ASSERT_TRUE(tip.GetToolTipCtrl().GetToolInfo(info, &wnd, id));
        EXPECT_STREQ(info.lpszText, step.shown);
        EXPECT_EQ(CRect(info.rect), step.area);
    }

    // Mouse messages still reach the window through the hook.
    log.clear();
    EXPECT_EQ(wnd.SendMessage(kHookProbe, 2), 3);
    EXPECT_EQ(log, HookLog({"window"}));

    // Takes the tool away but keeps the control; its window goes with Destroy, which is checked
    // through the handle saved earlier.
    tip.RemoveToolTip();
    EXPECT_EQ(tip.GetToolTipCtrl().GetToolCount(), 0);
    tip.Destroy();
    EXPECT_FALSE(tip.IsCreated());
    EXPECT_FALSE(::IsWindow(tipWindow));
    Pump();
}

}  // namespace

}  // namespace ZRWindowHookTest
