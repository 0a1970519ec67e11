// What the control knows of a bus address (the module type and the name of its module object)
// and the warning when a device answers at the PC's own bus address.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"

#include "platform/com/Bstr.h"
#include "platform/core/MessageBox.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

namespace {

constexpr char kModuleInfoBoxCaption[] = "Korvel Cockpit";

}  // namespace

SHORT CTarvosCtrl::GetModuleType(SHORT moduleID)
{
    CInterfaceCallLog call("GetModuleType", "moduleID=%d", static_cast<int>(moduleID));
    const CModule* const module = m_systemConfiguration.FindModule(moduleID);
    return static_cast<SHORT>(call.Returns(module != nullptr ? module->m_nModuleType : 0));
}

BSTR CTarvosCtrl::GetModuleName(SHORT moduleID)
{
    CInterfaceCallLog call("GetModuleName", "moduleID=%d", static_cast<int>(moduleID));
    const CModule* const module = m_systemConfiguration.FindModule(moduleID);
    const CString name = module != nullptr ? module->m_strLabel : CString();
    call.ReturnsText(name.GetString());
    return platform::BstrFromUtf8(name.GetString());
}

LRESULT CTarvosCtrl::OnAddressConflict(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    if (m_bAddressConflictShown)
        return 1;
    const int pcAddress = GetTransmitAddress() & 0xFF;
    if (m_systemConfiguration.FindModule(pcAddress) == nullptr)
        return 1;
    // Set before the box: its loop may deliver the next report, which must not show another.
    m_bAddressConflictShown = 1;
    CString text;
    text.Format("%s '%d' %s", GetText("ADDRESS_CONFLICT1").GetString(), pcAddress,
                GetText("ADDRESS_CONFLICT2").GetString());
    ::MessageBox(GetSafeHwnd(), text.GetString(), kModuleInfoBoxCaption, MB_ICONWARNING);
    return 1;
}
