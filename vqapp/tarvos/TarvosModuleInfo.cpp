// What the control knows of a bus address: the module type and the name of its module object.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "platform/com/Bstr.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

// Answers two container queries about a bus address by looking the module up in the model's
// modules. Each public method only forwards to its namesake in the implementation, which logs the
// call with argument and result and reads one field of the module found. An address without a
// module is no error: it gives type 0 or an empty name.
SHORT CTarvosCtrl::GetModuleType(SHORT moduleID)
{
    return m_impl->GetModuleType(moduleID);
}

SHORT CTarvosCtrl::CImpl::GetModuleType(SHORT moduleID)
{
    CInterfaceCallLog call("GetModuleType", "moduleID=%d", static_cast<int>(moduleID));
    const CModule* const module = m_model.Modules().FindModule(moduleID);
    return static_cast<SHORT>(call.Returns(module != nullptr ? module->m_nModuleType : 0));
}

BSTR CTarvosCtrl::GetModuleName(SHORT moduleID)
{
    return m_impl->GetModuleName(moduleID);
}

BSTR CTarvosCtrl::CImpl::GetModuleName(SHORT moduleID)
{
    CInterfaceCallLog call("GetModuleName", "moduleID=%d", static_cast<int>(moduleID));
    const CModule* const module = m_model.Modules().FindModule(moduleID);
    // A local copy, so that the log and the returned string are made from the same text.
    const CString name = module != nullptr ? module->m_strLabel : CString();
    call.ReturnsText(name.GetString());
    return platform::BstrFromUtf8(name.GetString());
}
