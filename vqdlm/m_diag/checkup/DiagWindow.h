// CDiagWindow (diagnosis text page, checkup): shows the debug texts that a module sends in
// telegrams of command 27 as a growing read-only text in its information window, writes each
// text to the log ("ModuleDebugInfo"), prints the text page by page into the host's printer
// context and writes it to the file of the host's export command. A telegram whose first data
// byte is 0 clears the text first; the text also starts over once the window holds more than
// 1000 lines. Telegrams of no or more than 1173 data bytes are dropped; every slot is returned.
//
// Thread: the host's user-interface thread. Made by the library's GetWindow, deleted through
// DeleteDllWindow.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/pageframe/infownd/InfoWnd.h"
#include "vqdlm/pageframe/PageWindow.h"

class CDiagWindow : public PageFrame::CPageWindow {
public:
    static constexpr UINT kTextId = 101;
    static constexpr int kMaxDataBytes = 1173;  // data bytes after the addresses
    static constexpr int kMaxLines = 1000;      // more lines and the next text starts over
    static constexpr DWORD kDebugInfoLevel = 0x200;

    CDiagWindow();
    ~CDiagWindow() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleDebugText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrintView(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnExportData(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // One page into the printer context: -1 when it was filled, 1 when the text ended on it.
    LRESULT PrintPage(CDC* dc, int page);

    int m_nModuleAddress = -1;                      // -1 until the host assigns one
    COLORREF m_InactiveColor = RGB(236, 233, 216);  // also the page background
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    CFont m_TextFont;  // "Courier", height 12, normal weight
    CInfoWnd m_InfoWnd;
};
