// CModuleDummy: the module object of a device whose type code the module factory does not know.
// Its tile shows the module online while command-4 telegrams arrive (a 2500 ms watchdog) and
// asks the module for its identification each time it comes back, so that an identification
// answer lets the factory replace it by a module of the right class.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/Module.h"

class CModuleDummy : public CModule {
public:
    // Builds the module (type 0, device type 0) and creates its hidden tile window at once as
    // child 1 of `parent` (the control window), 0,0 to 65,19.
    CModuleDummy(CWnd* parent, int address, const CString& name);
    ~CModuleDummy() override;

    // Watchdog period (ms) of timer 1.
    static constexpr UINT kWatchdogMs = 2500;
    static constexpr UINT_PTR kWatchdogTimer = 1;

    int m_bTileOnline;  // the tile's own online flag; 0 after construction
    int m_bSpare;       // unused; 0
    int m_bReceived;    // a command-4 telegram arrived since the last watchdog tick

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
