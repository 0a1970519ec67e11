// CWrenPageWindow: what the Wren pre-balancer's data pages (planebal1, planebal2, vectorplot)
// share, of which each page holds a copy. The window is itself the module's Wren protocol object:
// on WM_INITWINDOW it registers for every telegram message of its module (0x3F0), becomes the
// protocol's owner for that address and lets the page send its first request (OnAttach); every
// delivered telegram other than the keep-alive goes to the protocol and its slot goes back with
// FreeBuffer; the keep-alive goes to OnKeepAlive. Requests leave through SendRawData.
// Thread: the host's user-interface thread (telegrams and protocol time-outs arrive there).
// Owner: the page library's window list (DeleteDllWindow), through the page class.
#pragma once

#include "platform/ui/MessageMap.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqprt/wren/WrenProtocol.h"

class CLogComponent;

class CWrenPageWindow : public PageFrame::CPageWindow, public Wren::CWrenProtocol {
public:
    // Every telegram message of the module (WM_USER+11 to WM_USER+16).
    static constexpr DWORD kNotifyMask = 0x3F0;
    // Time-out (ms) and retries of the three request machines.
    static constexpr int kRequestTimeoutMs = 500;
    static constexpr int kRequestRetries = 3;

    ~CWrenPageWindow() override;
    CWrenPageWindow(const CWrenPageWindow&) = delete;
    CWrenPageWindow& operator=(const CWrenPageWindow&) = delete;

    int GetAttachedModule() const { return m_moduleAddress; }

    int SendDataToModule(const BYTE* data, UINT length) override;

protected:
    // `protocolName` names the module in the protocol's log lines ("planebal1").
    explicit CWrenPageWindow(const char* protocolName);

    // The page's own log component (that of its library).
    static CLogComponent* Log();
    // Answers and indications carry data; time-outs and errors do not.
    static bool IsReported(int reason);

    // After the attach: the page's first request.
    virtual void OnAttach() = 0;
    // A keep-alive telegram of the module.
    virtual void OnKeepAlive() {}

    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    int m_moduleAddress = -1;  // -1 until attached
};
