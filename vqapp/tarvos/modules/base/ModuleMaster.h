// CModuleMaster: the module list's entry for another master on the bus (a control-center PC or a
// remote controller, addresses 100 and up). It stays while that master's command-4 telegrams
// arrive; at the first 2500 ms watchdog tick without one it has the control remove it from the
// module list, which deletes it.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/Module.h"

class CModuleMaster : public CModule {
public:
    // Builds the module (type 0, device type 0, online) and creates its hidden tile window at
    // once as child 1 of `parent` (the control window), 0,0 to 65,19.
    CModuleMaster(CWnd* parent, int address, const CString& name);
    ~CModuleMaster() override;

    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kWatchdogTimer = 1;

    int m_bSpare;     // unused; 0
    int m_bReceived;  // a command-4 telegram arrived since the last watchdog tick

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
