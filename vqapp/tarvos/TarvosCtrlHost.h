// CTarvosCtrl::CHost: the control as the classes it owns see it. Each owned class names what it
// needs of the control in a small interface of its own (CUserFunctionHost, ...); this object
// carries them out on the control. Made by the control before the classes that use it, gone with it.
#pragma once

#include "vqapp/tarvos/TarvosCtrl.h"

class CTarvosCtrl::CHost final : public CUserFunctionHost {
public:
    explicit CHost(CTarvosCtrl& control) : m_control(control) {}

    // CUserFunctionHost
    void SwitchModuleSet(int address, int set) override { m_control.SwitchModuleSet(address, set); }
    void ShowPage(int page, int parameter) override
    {
        m_control.ShowDisplayLayer(page, parameter, CAccessLevel::SecurityOf(m_control.m_access.Level()));
    }
    void SelectModule(int address) override { m_control.SelectModule(address); }
    int PreviousPage() const override { return m_control.m_nPreviousPage; }
    void ReturnToPreviousPage() override
    {
        m_control.m_systemConfiguration.SelectPage(m_control.m_nPreviousPage);
        m_control.m_nCurrentPage = m_control.m_nPreviousPage;
    }

private:
    CTarvosCtrl& m_control;
};
