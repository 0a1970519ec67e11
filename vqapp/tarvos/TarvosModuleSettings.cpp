// The dispatch methods on the state and the settings of the selected module, and ShowScreen
// (CModuleSettings).
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::ShowScreen(SHORT nScreen)
{
    return m_impl->ShowScreen(nScreen);
}

SHORT CTarvosCtrl::CImpl::ShowScreen(SHORT nScreen)
{
    return m_settings.ShowScreen(nScreen);
}

LONG CTarvosCtrl::GetModuleState()
{
    return m_impl->GetModuleState();
}

LONG CTarvosCtrl::CImpl::GetModuleState()
{
    return m_settings.GetModuleState();
}

SHORT CTarvosCtrl::SetModuleState(SHORT state)
{
    return m_impl->SetModuleState(state);
}

SHORT CTarvosCtrl::CImpl::SetModuleState(SHORT state)
{
    return m_settings.SetModuleState(state);
}

SHORT CTarvosCtrl::SwitchToSet(SHORT set)
{
    return m_impl->SwitchToSet(set);
}

SHORT CTarvosCtrl::CImpl::SwitchToSet(SHORT set)
{
    return m_settings.SwitchToSet(set);
}

LONG CTarvosCtrl::ChangeModuleSettings(LONG parameter, LONG value)
{
    return m_impl->ChangeModuleSettings(parameter, value);
}

LONG CTarvosCtrl::CImpl::ChangeModuleSettings(LONG parameter, LONG value)
{
    return m_settings.ChangeModuleSettings(parameter, value);
}

LONG CTarvosCtrl::GetModuleSettings(LONG parameter)
{
    return m_impl->GetModuleSettings(parameter);
}

LONG CTarvosCtrl::CImpl::GetModuleSettings(LONG parameter)
{
    return m_settings.GetModuleSettings(parameter);
}

LONG CTarvosCtrl::SaveModuleSettings(LONG set)
{
    return m_impl->SaveModuleSettings(set);
}

LONG CTarvosCtrl::CImpl::SaveModuleSettings(LONG set)
{
    return m_settings.SaveModuleSettings(set);
}
