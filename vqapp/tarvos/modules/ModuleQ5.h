// CQ5Module: the module object through which free screens show the page hosting the group's HMI
// control (q5page). It stands for no bus device: the control creates it at bus address 242. It
// registers for no telegrams, runs no timer and is always online. Its six keys belong to the Q5
// page: the page hands its key menu over (SetMenu), and the module passes presses and releases
// back to the page as WM_SOFTKEYDOWN / WM_SOFTKEYUP. It keeps the page parameters the page
// reports per view so that a screen's views come back with the same HMI pages.
// Ownership and thread: as every module (Module.h).
#pragma once

#include "vqapp/tarvos/modules/base/DeviceModule.h"

class CQ5Menu;

class CQ5Module : public CDeviceModule {
public:
    static constexpr int kAddress = 242;
    static constexpr int kFirstKeyCode = 0x1166;

    CQ5Module(CWnd* parent, const CString& name);
    ~CQ5Module() override;

    // Takes the Q5 page's key menu; null changes nothing.
    void SetMenu(CQ5Menu* menu);

    void DeleteView(CModuleView* view, int save) override;
    void SetCurrentMenu(int menu, int* codes, CString* captions, CModule** owners) override;
    void GetMenu(int* codes, CString* captions, CModule** owners) override;
    void ProcessEvent(short execState, int event, short softkeyState) override;
    void UpdateMenuTexts() override;
    int GetHelpContext() override { return -1; }

protected:
    bool DropsOverlap(int previousPage, int page) const override;
    void RestoreView(CModuleView* view) override;

    // WM_VIEWPARAM0..3 (a page parameter of the view whose page window is wParam) and
    // WM_SAVEVIEWS; everything else goes on to the frame.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ResetMenu();
};
