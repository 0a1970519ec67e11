/*
 * Turns method calls into IDispatch invocations of the bound control. InvokeHelper gets the
 * dispatch id, the type of the result, a place for it and a string with one type code per
 * argument; the arguments follow untyped, so codes, order and widths must agree with what is
 * passed. Results start at 0, so a call that delivers nothing returns 0.
 */
#include "vqapp/cockpit/Tarvos.h"

#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "vqlib/vqbas/config/TarvosDispatchIds.h"

#include <optional>

namespace {

// The VTS_ macros are string literals that the compiler joins into one text, a code per argument,
// while InvokeHelper takes it as bytes.
const BYTE* Params(const char* text)
{
    return reinterpret_cast<const BYTE*>(text);
}

// A text out-parameter as a CString; the system string is freed.
CString TakeText(BSTR& text)
{
    // The text is copied before the system string is freed; the cleared pointer keeps the caller
    // from freeing it again.
    CString result(platform::BstrToUtf8(text).c_str());
    SysFreeString(text);
    text = nullptr;
    return result;
}

}  // namespace

BOOL CTarvos::Create(LPCTSTR, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id, void*)
{
    const std::optional<GUID> clsid = platform::GuidFromString(kTarvosControlClassId);
    return clsid ? CreateControl(*clsid, windowName, style, rect, parent, id) : FALSE;
}

short CTarvos::SoftkeyEvent(short execState, long eventID, short softkeyState)
{
    short result = 0;
    // The casts to LONG matter where long is wider than 32 bits: VTS_I4 stands for a 32-bit value
    // in the untyped argument list.
    InvokeHelper(kDispSoftkeyEvent, DISPATCH_METHOD, VT_I2, &result, Params(VTS_I2 VTS_I4 VTS_I2), execState,
                 static_cast<LONG>(eventID), softkeyState);
    return result;
}

short CTarvos::DeleteSelectedElements()
{
    short result = 0;
    InvokeHelper(kDispDeleteSelectedElements, DISPATCH_METHOD, VT_I2, &result, Params(VTS_NONE));
    return result;
}

short CTarvos::SelectLanguage(LPCTSTR lpszLanguageName)
{
    short result = 0;
    InvokeHelper(kDispSelectLanguage, DISPATCH_METHOD, VT_I2, &result, Params(VTS_BSTR), lpszLanguageName);
    return result;
}

short CTarvos::SelectCommMedia(long pcAddress, long mediaID, LPCTSTR lpszParam1, LPCTSTR lpszParam2)
{
    short result = 0;
    InvokeHelper(kDispSelectCommMedia, DISPATCH_METHOD, VT_I2, &result, Params(VTS_I4 VTS_I4 VTS_BSTR VTS_BSTR),
                 static_cast<LONG>(pcAddress), static_cast<LONG>(mediaID), lpszParam1, lpszParam2);
    return result;
}

long CTarvos::EnableActiveX(short bEnable)
{
    // LONG, not long: VT_I4 stands for a 32-bit result written through the pointer, and the local
    // must be exactly that wide.
    LONG result = 0;
    InvokeHelper(kDispEnableActiveX, DISPATCH_METHOD, VT_I4, &result, Params(VTS_I2), bEnable);
    return result;
}

long CTarvos::SelectPage(long pageID, long functID, long instID, long part, long cycle, short bNavigation,
                         long security, long pageParam)
{
    LONG result = 0;
    // Eight codes for eight arguments; only the sixth, for bNavigation, is VTS_I2.
    InvokeHelper(kDispSelectPage, DISPATCH_METHOD, VT_I4, &result,
                 Params(VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I2 VTS_I4 VTS_I4), static_cast<LONG>(pageID),
                 static_cast<LONG>(functID), static_cast<LONG>(instID), static_cast<LONG>(part),
                 static_cast<LONG>(cycle), bNavigation, static_cast<LONG>(security), static_cast<LONG>(pageParam));
    return result;
}

long CTarvos::OnlineHelp(CString& helpFile, CString& topic)
{
    LONG result = 0;
    // Null at the start, so that freeing is harmless when the control sets no text; a text it does
    // set belongs to this method, and TakeText frees it.
    BSTR file = nullptr;
    BSTR page = nullptr;
    InvokeHelper(kDispOnlineHelp, DISPATCH_METHOD, VT_I4, &result, Params(VTS_PBSTR VTS_PBSTR), &file, &page);
    helpFile = TakeText(file);
    topic = TakeText(page);
    return result;
}

short CTarvos::GetModuleType(short moduleID)
{
    short result = 0;
    InvokeHelper(kDispGetModuleType, DISPATCH_METHOD, VT_I2, &result, Params(VTS_I2), moduleID);
    return result;
}

CString CTarvos::GetModuleName(short moduleID)
{
    CString name;
    // As a result, VT_BSTR is delivered straight into a CString, unlike the raw system strings
    // that OnlineHelp receives as out-parameters.
    InvokeHelper(kDispGetModuleName, DISPATCH_METHOD, VT_BSTR, &name, Params(VTS_I2), moduleID);
    return name;
}

short CTarvos::CreateSeriesStartup(LPCTSTR strXMLFile)
{
    short result = 0;
    InvokeHelper(kDispCreateSeriesStartup, DISPATCH_METHOD, VT_I2, &result, Params(VTS_BSTR), strXMLFile);
    return result;
}

short CTarvos::ImportSeriesStartup(LPCTSTR strFileName, short dbImport, short* moduleConfiguration,
                                   long numberOfModules)
{
    short result = 0;
    // A pointer to short carries no length, so the number of modules goes along as an argument of
    // its own.
    InvokeHelper(kDispImportSeriesStartup, DISPATCH_METHOD, VT_I2, &result, Params(VTS_BSTR VTS_I2 VTS_PI2 VTS_I4),
                 strFileName, dbImport, moduleConfiguration, static_cast<LONG>(numberOfModules));
    return result;
}

short CTarvos::SelectCommMedia2(long mediaID, LPCTSTR lpszParam1, LPCTSTR lpszParam2)
{
    short result = 0;
    InvokeHelper(kDispSelectCommMedia2, DISPATCH_METHOD, VT_I2, &result, Params(VTS_I4 VTS_BSTR VTS_BSTR),
                 static_cast<LONG>(mediaID), lpszParam1, lpszParam2);
    return result;
}

long CTarvos::IsEnabled()
{
    LONG result = 0;
    InvokeHelper(kDispIsEnabled, DISPATCH_METHOD, VT_I4, &result, Params(VTS_NONE));
    return result;
}

long CTarvos::GetSelectedPage()
{
    LONG result = 0;
    InvokeHelper(kDispGetSelectedPage, DISPATCH_METHOD, VT_I4, &result, Params(VTS_NONE));
    return result;
}

void CTarvos::SetStartPage(short moduleID, short Page)
{
    // VT_EMPTY with a null result pointer marks a call without a result.
    InvokeHelper(kDispSetStartPage, DISPATCH_METHOD, VT_EMPTY, nullptr, Params(VTS_I2 VTS_I2), moduleID, Page);
}
