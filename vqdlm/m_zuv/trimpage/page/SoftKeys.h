// CPreBalSoftKeys: the pre-balancing page's side of the balancer module's soft keys. The control
// shows the keys; the page tells it which menu to show (WM_USER+51 to the page's parent, wParam
// the menu) and which of the menu's keys are enabled (WM_USER+41, wParam the key mask), and keeps
// the mask it sent last, which it sends again when the module unlocks its keys.
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow (one per page window, made
// with it); the messages go to whatever window is the page's parent at the time of the call, and
// without a parent the mask is only kept.
#pragma once

#include "platform/ui/Wnd.h"

#include <cstdint>

namespace Trimpage {

class CPreBalSoftKeys {
public:
    explicit CPreBalSoftKeys(CWnd& page);
    CPreBalSoftKeys(const CPreBalSoftKeys&) = delete;
    CPreBalSoftKeys& operator=(const CPreBalSoftKeys&) = delete;

    // The menu (lParam 0), then the keys as EnableKeys sends them.
    void SetPrebalMenu(int menu, uint64_t keys);
    // Keeps `keys` as the mask and sends it (lParam 0).
    void EnableKeys(uint64_t keys);
    // The menu message alone, with `lParam` as the step asks; the kept mask stays.
    void SendMenu(int menu, LPARAM lParam);
    // The kept mask sent again.
    void SendKeysAgain();
    uint64_t GetKeyMask() const { return m_nKeyMask; }

private:
    uint64_t m_nKeyMask = 0;  // the soft-key mask last sent to the control
    CWnd& m_page;
};

}  // namespace Trimpage
