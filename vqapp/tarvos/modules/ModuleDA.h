// CModuleDA: the module object of a data storage unit (identification code 24, label "  DA:%02d",
// reported to the container as device type 8). It keeps two soft-key menus and hands the read,
// write, update and settings keys on to the unit's two pages (acqview1, acqview2), which move the
// data themselves; it reads only the keep-alive and state telegrams. No screens of its own: its
// views live on the free screens. Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"

class CModuleDA : public CDeviceModule {
public:
    static constexpr int kMenuCount = 2;

    // Builds the module for `address`, creates its tile as child 1 of `parent` (the control
    // window) and builds the views of `currentPage` (none for -1).
    CModuleDA(CWnd* parent, int address, const CString& name, int currentPage = -1);
    ~CModuleDA() override;

    void ProcessEvent(short execState, int event, short softkeyState) override;
    void UpdateMenuTexts() override;

protected:
    void OnStateTelegram(const BYTE* slot, LPARAM length) override;
    bool DropsOverlap(int previousPage, int page) const override;
    void RestoreView(CModuleView* view) override;

private:
    // Posts the message to the first acqview1 view, then to the first acqview2 view.
    void PostToPages(UINT message, WPARAM wParam);
};
