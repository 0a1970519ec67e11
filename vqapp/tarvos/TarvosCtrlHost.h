// CTarvosCtrl::CHost: the control as the classes it owns see it. Each owned class names what it
// needs of the control in a small interface of its own (CUserFunctionHost, CNcCouplingHost,
// CControlKeyHost, CGagingKeyHost, CPageNavigatorHost);
// this object carries them out on the control. Made by the control before the classes that use
// it, gone with it. The control's user-interface thread.
#pragma once

#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/GagingKeys.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/PageNavigator.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/UserFunctions.h"

class CTarvosCtrl::CHost final : public CUserFunctionHost,
                                 public CNcCouplingHost,
                                 public CControlKeyHost,
                                 public CGagingKeyHost,
                                 public CPageNavigatorHost {
public:
    explicit CHost(CTarvosCtrl& control) : m_control(control) {}

    // CUserFunctionHost
    void SwitchModuleSet(int address, int set) override;
    void ShowPage(int page, int parameter) override;
    void SelectModule(int address) override;
    int PreviousPage() const override;
    void ReturnToPreviousPage() override;

    // CNcCouplingHost
    void FollowNcLanguage(const char* name) override;
    void FollowNcAccessLevel(int level) override;
    void StartNcAccessLevel() override;
    void SwitchToNcScreen(int screen) override;

    // CControlKeyHost
    CWnd& DialogParent() override { return m_control; }
    void AnnounceAccessLevel(int level) override;
    void ShowDiagnosis() override;
    void SendPrebalancingEnd(int address) override;
    void ModulePageLeft(bool keepFocus) override;

    // CGagingKeyHost
    int CurrentPage() const override;
    void StartScreenTimer(UINT milliseconds) override;
    void StopScreenTimer() override;
    void ModuleKeysChanged(CModule& module) override;

    // CPageNavigatorHost
    bool HasWindow() const override { return m_control.GetSafeHwnd() != nullptr; }
    void Redraw() override { m_control.Invalidate(FALSE); }
    void StartGagingSequence(LONG parameter) override { m_control.ChangeModuleSettings(parameter, 1); }
    void DisplayLayerLoaded(int page) override { m_control.FireDisplayLayerLoaded(page); }
    void PrebalancingStateChanged(LONG address, LONG state, LONG info) override
    {
        m_control.FirePrebalancingStateChanged(address, state, info);
    }

    // The control's own choice of a language (TarvosLanguage.cpp): selects it in the language
    // library and reads every caption again; 1 done, 0 the library refused it (the texts stay).
    int ChangeLanguage(const char* language);

private:
    CTarvosCtrl& m_control;
};
