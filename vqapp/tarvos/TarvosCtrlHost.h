// CTarvosCtrl::CHost: the control as the classes it owns see it. Each owned class names what it
// needs of the control in a small interface of its own (CUserFunctionHost, CNcCouplingHost,
// CControlKeyHost, CGagingKeyHost);
// this object carries them out on the control. Made by the control before the classes that use
// it, gone with it. The control's user-interface thread.
#pragma once

#include "vqapp/tarvos/TarvosCtrl.h"

class CTarvosCtrl::CHost final : public CUserFunctionHost,
                                 public CNcCouplingHost,
                                 public CControlKeyHost,
                                 public CGagingKeyHost {
public:
    // The control window's timer of the gauging module's pending screen key.
    static constexpr UINT_PTR kGagingScreenTimer = 2;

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
    int CurrentPage() const override { return m_control.m_nCurrentPage; }
    void StartScreenTimer(UINT milliseconds) override;
    void StopScreenTimer() override;
    void ModuleKeysChanged(CModule& module) override;

private:
    CTarvosCtrl& m_control;
};
