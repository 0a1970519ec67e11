// CZRDlgStartProcessEx: an empty modal dialog that keeps the caller's message loop running while
// a started program runs; it ends (IDCANCEL) at the first one-second tick after the program
// ended, or at the first tick at which the whole seconds counted exceed the time-out.
// ShellStartProcess starts a program (or opens a file or folder with the desktop's handler) and,
// when asked, waits for it inside that dialog. The tool starters of the installation use it.
//
// UI thread. The dialog borrows the process handle; ShellStartProcess owns the handle it gets
// and closes it before it returns.
#pragma once

#include "vqlib/vqbas/util/gui/ZRDlgEmptyResource.h"

class CZRDlgStartProcessEx : public CZRDlgEmptyResource {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTickMs = 1000;

    // timeoutMs: ms; 0 or less waits until the program ends.
    CZRDlgStartProcessEx(HANDLE process, int timeoutMs, CWnd* parent);

    BOOL OnInitDialog() override;
    // Ticks counted while the program ran (only with a positive time-out).
    DWORD GetElapsedTicks() const { return m_nTicks; }

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg void OnTimer(UINT_PTR id);

private:
    HANDLE m_hProcess;   // borrowed
    int m_nTimeoutMs;    // ms; <= 0: none
    DWORD m_nTicks = 0;  // whole seconds counted
};

// Starts `file` with the parameters (one command line, split by the Windows rules) as the
// calling user; "elevated" asks for no more rights on Linux. A file that is no program (a
// document, a folder) is opened with the desktop's handler (xdg-open) instead. With `wait`, the
// wait cursor shows and a CZRDlgStartProcessEx (timeoutMs, parent) runs until the program ends
// or the time-out passed. TRUE when the program (or the handler) was started.
BOOL ShellStartProcess(CWnd* parent, const char* file, const char* parameters, BOOL wait, BOOL elevated, int timeoutMs);
