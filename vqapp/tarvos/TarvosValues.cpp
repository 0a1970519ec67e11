// The values a container passes and asks for by identifier: SetStringValue (the language by a
// two-letter code, or the fallback language for unknown codes) and the six Get/Set value
// methods, of which only GetValueString knows identifiers (the ctrl folder and its icons
// folder). CContainerValues decides; the control selects and hands out the texts.
#include "vqapp/tarvos/InterfaceCallLog.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "platform/com/Bstr.h"

namespace {

// The result of the value methods for an identifier they do not know.
constexpr LONG kValuesUnknownId = 1;

}  // namespace

LONG CTarvosCtrl::SetStringValue(LONG valueID, LPCSTR stringValue, LONG* retVal)
{
    return m_impl->SetStringValue(valueID, stringValue, retVal);
}

LONG CTarvosCtrl::CImpl::SetStringValue(LONG valueID, LPCSTR stringValue, LONG* retVal)
{
    const char* const code = stringValue != nullptr ? stringValue : "";
    CInterfaceCallLog call("SetStringValue", "valueID=%ld, stringValue=%s, retVal=%d", static_cast<long>(valueID), code,
                           retVal != nullptr ? static_cast<int>(*retVal) : 0);
    const CContainerValues::StringValueAnswer answer = m_values.SetStringValue(valueID, code);
    if (!answer.language.IsEmpty())
        m_parts.Language().SelectLanguage(answer.language.GetString());
    if (answer.retVal && retVal != nullptr)
        *retVal = *answer.retVal;
    return call.Returns(0);
}

LONG CTarvosCtrl::GetValueString(LONG valueID, BSTR* pValue)
{
    CInterfaceCallLog call("GetValueString", "valueID=%ld, pValue=%p", static_cast<long>(valueID),
                           static_cast<const void*>(pValue));
    CString value;
    const bool known = CContainerValues::ValueString(valueID, value);
    if (pValue != nullptr) {
        SysFreeString(*pValue);
        *pValue = platform::BstrFromUtf8(value.GetString());
    }
    return call.Returns(known ? 0 : kValuesUnknownId);
}

LONG CTarvosCtrl::SetValueString(LONG valueID, LPCSTR lpszValue)
{
    CInterfaceCallLog call("SetValueString", "valueID=%ld, lpszValue=%s", static_cast<long>(valueID),
                           lpszValue != nullptr ? lpszValue : "");
    return call.Returns(kValuesUnknownId);
}

LONG CTarvosCtrl::GetValueLong(LONG valueID, LONG* pValue)
{
    CInterfaceCallLog call("GetValueLong", "valueID=%ld, pValue=%p", static_cast<long>(valueID),
                           static_cast<const void*>(pValue));
    if (pValue != nullptr)
        *pValue = 0;
    return call.Returns(kValuesUnknownId);
}

LONG CTarvosCtrl::SetValueLong(LONG valueID, LONG lValue)
{
    CInterfaceCallLog call("SetValueLong", "valueID=%ld, lValue=%ld", static_cast<long>(valueID),
                           static_cast<long>(lValue));
    return call.Returns(kValuesUnknownId);
}

LONG CTarvosCtrl::GetValueDouble(LONG valueID, DOUBLE* pValue)
{
    CInterfaceCallLog call("GetValueDouble", "valueID=%ld, pValue=%p", static_cast<long>(valueID),
                           static_cast<const void*>(pValue));
    if (pValue != nullptr)
        *pValue = 0.0;
    return call.Returns(kValuesUnknownId);
}

LONG CTarvosCtrl::SetValueDouble(LONG valueID, DOUBLE dblValue)
{
    CInterfaceCallLog call("SetValueDouble", "valueID=%ld, dblValue=%f", static_cast<long>(valueID), dblValue);
    return call.Returns(kValuesUnknownId);
}
