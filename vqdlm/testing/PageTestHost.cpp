/*
 * Hosts one page plug-in under a popup window, so a test can drive it by window messages. Both
 * constructors end in one creation step, which loads the page through a module view and adds its
 * window to the module class's shared list. When loading fails, no view is kept. The parent window
 * records the messages that reach it from WM_USER up.
 */
#include "vqdlm/testing/PageTestHost.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UserApi.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqlib/vqbas/PageMessages.h"

namespace pagetest {

namespace {

LPCTSTR ViewClass()
{
    return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace

void Pump()
{
    kvtest::ui::Pump();
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    // The condition is tried once more after a timeout, so one that came true at the very end
    // still counts.
    return kvtest::ui::PumpUntil(condition, bound) || condition();
}

CViewWindow::CViewWindow(int accessLevel) : m_accessLevel(accessLevel)
{
    CreateEx(0, ViewClass(), "Page test view", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 20, 30, 800, 600, nullptr,
             nullptr);
}

CViewWindow::~CViewWindow()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

LRESULT CViewWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Recorded before the default handling, so messages nested in it follow in order of arrival;
    // system messages such as WM_PAINT lie below WM_USER.
    if (message >= WM_USER)
        received.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

CPageTestHost::CPageTestHost(const char* dllName, int address, int accessLevel) : m_viewWindow(accessLevel)
{
    Create(dllName, address, nullptr);
}

CPageTestHost::CPageTestHost(const char* dllName, int address, InitParameter parameter)
{
    Create(dllName, address, &parameter);
}

void CPageTestHost::Create(const char* dllName, int address, const InitParameter* parameter)
{
    auto* view = new CModuleView(&m_views);
    const int made = parameter != nullptr
                         ? view->CreateViewWithParameter(dllName, address, &m_viewWindow, parameter->value)
                         : view->CreateView(dllName, address, &m_viewWindow);
    if (made != 1) {
        delete view;  // unloads what was loaded
        return;
    }
    m_view = view;
    CModule::m_wndList.AddTail(m_view->m_pWnd);
}

CPageTestHost::~CPageTestHost()
{
    DeleteView();
}

HWND CPageTestHost::PageHandle() const
{
    return Page() != nullptr ? Page()->GetSafeHwnd() : nullptr;
}

void CPageTestHost::Configure(LPARAM configuration)
{
    // Posted, not sent: the page handles it only once the queue is pumped.
    if (Created())
        ::PostMessage(PageHandle(), WM_CONFIGWINDOW, 0, configuration);
}

LRESULT CPageTestHost::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Created() ? ::SendMessage(PageHandle(), message, wParam, lParam) : 0;
}

platform::ImageData CPageTestHost::Picture()
{
    Pump();
    platform::ImageData image;
    if (Created())
        platform::RenderWindowToImageData(PageHandle(), image);
    return image;
}

CString CPageTestHost::ChildTextAt(int x, int y) const
{
    for (CWnd* child = Page()->GetWindow(GW_CHILD); child != nullptr; child = child->GetWindow(GW_HWNDNEXT)) {
        CRect rect;
        child->GetWindowRect(&rect);
        // Turns screen into page client coordinates, the ones x and y are given in.
        Page()->ScreenToClient(&rect);
        if (rect.left == x && rect.top == y) {
            CString text;
            child->GetWindowText(text);
            return text;
        }
    }
    return "<none>";
}

void CPageTestHost::DeleteView()
{
    if (m_view == nullptr)
        return;
    CModuleView* const view = m_view;
    // Cleared before the deletion, so a second call, such as the destructor's after a test's own,
    // returns early.
    m_view = nullptr;
    view->DeleteView();
}

}  // namespace pagetest
