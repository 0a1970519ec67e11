/*
 * Turns the second code of a proxy report into a language text and puts the report's parameters
 * into it. ProxyStateText picks the text by code; where the text takes parameters,
 * FillTextParameters scans it once from left to right and builds a new string. Nothing is kept
 * between calls.
 */
#include "vqapp/tarvos/ProxyStateText.h"

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include <cctype>
#include <cstring>

namespace {

using Types = Proxy::CLogMessageTypes;

}  // namespace

// With the single parameter "502", "Port %5ld: %s" gives "Port 502: ": "5" and "l" are skipped,
// "d" takes the parameter, and "%s" finds none left. Inserted text is not scanned again, so a "%"
// in a parameter stays.
CString FillTextParameters(const CString& format, std::initializer_list<const CString*> parameters)
{
    CString text;
    const char* next = format.GetString();
    auto parameter = parameters.begin();
    while (*next != '\0') {
        if (*next != '%') {
            text += *next++;
            continue;
        }
        ++next;
        if (*next == '%') {
            text += '%';
            ++next;
            continue;
        }
        // Flags, width, precision and length letters up to the conversion letter.
        while (*next != '\0' && std::isalpha(static_cast<unsigned char>(*next)) == 0)
            ++next;
        // The end is tested first because strchr also finds the terminating zero. A length letter
        // that ends the text counts as the conversion letter.
        while (*next != '\0' && std::strchr("hlLqjzt", *next) != nullptr && next[1] != '\0')
            ++next;
        if (*next == '\0')
            break;  // a lone "%" at the end
        ++next;
        if (parameter != parameters.end())
            text += **parameter++;
    }
    return text;
}

CString ProxyStateText(const Proxy::CProxyStateIndication& indication)
{
    const CString& first = indication.GetParameter1();
    const CString& second = indication.GetParameter2();
    switch (indication.GetSecondCode()) {
    case Types::Type_InvalidConfiguration:
        return GetText("PROXY_INVALID_CONFIGURATION");
    case Types::Type_ConfigurationNotAvailable:
        return GetText("PROXY_CONFIGURATION_NOT_AVAILABLE");
    case Types::Type_ListenFailed:
        return FillTextParameters(GetText("PROXY_LISTEN_FAILED"), {&first});
    case Types::Type_CreateFailed:
        return GetText("PROXY_CREATE_FAILED");
    case Types::Type_ProxyLoop:
        return GetText("PROXY_LOOP");
    case Types::Type_AlreadyConnected:
        return FillTextParameters(GetText("PROXY_ALREADY_CONNECTED"), {&first});
    case Types::Type_ConnectToModuleFailed:
        return FillTextParameters(GetText("PROXY_CONNECT_TO_MODULE_FAILED"), {&first});
    case Types::Type_AddressAlreadyExists:
        return FillTextParameters(GetText("PROXY_ADDRESS_ALREADY_EXISTS"), {&first, &second});
    case Types::Type_WrongBaudrate:
        // Appended, not filled in: a "%" in this language text stays as written.
        return GetText("WRONG_BAUDRATE") + " " + first;
    default:
        // The check is reported under the name CTarvosCtrl::OnModuleState, so search the log for
        // that name.
        Base::ReportFailedCheck(::Tarvos::g_pLogTarvos, __FILE__, static_cast<DWORD>(__LINE__),
                                "CTarvosCtrl::OnModuleState", "FALSE", nullptr, false,
                                "Unknown proxy state indication!");
        return CString();
    }
}
