// CPageTestHost: a page plug-in loaded as the control loads it, for the tests of page libraries.
// The control's page host (CModuleView) loads the library by its bare name, has it make a page
// window, creates that window as a visible child of a top-level view window at the page's
// preferred rectangle and posts WM_INITWINDOW (module address, access level); the test host then
// posts WM_CONFIGWINDOW when asked and records every message of the host range (WM_USER and up)
// that the page sends or posts to its parent. Deleting the view goes the host's way
// (WM_DESTROYPENDING, unregistration, DeleteDllWindow, unload).
//
// Thread: the test's thread, which is the user-interface thread (the program runs a
// QApplication: kvtest::ui::UseApplication). Owned by the test; the page window belongs to its
// library.
#pragma once

#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqapp/tarvos/modules/pagehost/ModuleView.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"

#include <chrono>
#include <functional>
#include <vector>

namespace pagetest {

constexpr std::chrono::milliseconds kBound = std::chrono::seconds(10);

// Lets Qt and the message core deliver what is pending.
void Pump();
// Pumps until the condition holds (true) or the bound passes (false).
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBound);

// A message the page sent or posted to its parent.
struct ParentMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The top-level window that stands for the view's screen window: visible, 800 x 600, answering
// the access level the page host asks the control for.
class CViewWindow : public CWnd, public CTarvosControlInterface {
public:
    explicit CViewWindow(int accessLevel = 0);
    ~CViewWindow() override;

    int GetValidAccessLevel() const override { return m_accessLevel; }
    void RemoveModule(CModule* /*module*/) override {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<ParentMessage> received;  // WM_USER and up, in order

private:
    int m_accessLevel;
};

// The parameter a page's WM_INITWINDOW carries instead of the access level, as the control loads
// the pre-balancing page (the slave module's address).
struct InitParameter {
    LPARAM value;
};

class CPageTestHost {
public:
    // Loads `dllName` ("emitbasic2.dll") for the module at `address` and creates its view.
    CPageTestHost(const char* dllName, int address, int accessLevel = 0);
    // The same, with `parameter` in WM_INITWINDOW (CreateViewWithParameter).
    CPageTestHost(const char* dllName, int address, InitParameter parameter);
    // Deletes the view the host's way when it still exists.
    ~CPageTestHost();
    CPageTestHost(const CPageTestHost&) = delete;
    CPageTestHost& operator=(const CPageTestHost&) = delete;

    // True when the library loaded and the page window exists.
    bool Created() const { return m_view != nullptr && m_view->HasWindow(); }
    CWnd* Page() const { return m_view != nullptr ? m_view->m_pWnd : nullptr; }
    HWND PageHandle() const;
    CModuleView* View() const { return m_view; }
    CViewWindow& ViewWindow() { return m_viewWindow; }

    // Posts WM_CONFIGWINDOW with the view's configuration word.
    void Configure(LPARAM configuration);
    // Sends a host message to the page and answers its result.
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // What the page sent or posted to its parent so far.
    const std::vector<ParentMessage>& ParentMessages() const { return m_viewWindow.received; }
    // The page's pixels as drawn now (pending paints are pumped first).
    platform::ImageData Picture();
    // The text of the page's child window whose top left corner is at (x, y) of the page;
    // "<none>" when no child starts there.
    CString ChildTextAt(int x, int y) const;
    // The host's deletion: WM_DESTROYPENDING, DeleteDllWindow, unload.
    void DeleteView();

private:
    void Create(const char* dllName, int address, const InitParameter* parameter);

    CViewWindow m_viewWindow;
    CModuleViewList m_views;
    CModuleView* m_view = nullptr;  // deletes itself in DeleteView
};

}  // namespace pagetest
