// The dispatch methods on the state and the settings of the selected module, and ShowScreen
// (CModuleSettings).
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

// Passes the container's calls on module state, settings and screen to the module-settings part of
// the implementation and returns its answers unchanged. Nothing is checked, logged or stored here,
// so a change to ranges or results belongs in that part.
SHORT CTarvosCtrl::ShowScreen(SHORT nScreen)
{
    return m_impl->ModuleSettings().ShowScreen(nScreen);
}

LONG CTarvosCtrl::GetModuleState()
{
    return m_impl->ModuleSettings().GetModuleState();
}

// Takes the state as a SHORT although GetModuleState returns a LONG, so a value above 32767 does
// not fit back in.
SHORT CTarvosCtrl::SetModuleState(SHORT state)
{
    return m_impl->ModuleSettings().SetModuleState(state);
}

SHORT CTarvosCtrl::SwitchToSet(SHORT set)
{
    return m_impl->ModuleSettings().SwitchToSet(set);
}

LONG CTarvosCtrl::ChangeModuleSettings(LONG parameter, LONG value)
{
    return m_impl->ModuleSettings().ChangeModuleSettings(parameter, value);
}

LONG CTarvosCtrl::GetModuleSettings(LONG parameter)
{
    return m_impl->ModuleSettings().GetModuleSettings(parameter);
}

LONG CTarvosCtrl::SaveModuleSettings(LONG set)
{
    return m_impl->ModuleSettings().SaveModuleSettings(set);
}
