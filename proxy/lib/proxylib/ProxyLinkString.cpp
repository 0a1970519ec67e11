#include "proxy/lib/proxylib/ProxyLinkString.h"

#include <cstdlib>

namespace Proxy {

CProxyLinkString ParseProxyLinks(const CString& text)
{
    CProxyLinkString result;
    int listStart = 1;  // without a flag section the list begins at the second character
    const int bar = text.Find('|');
    if (bar >= 0) {
        const CString flags = text.Left(bar);
        // Each piece followed by a comma is one flag, counted from 0, empty ones included;
        // text after the last comma is ignored.
        int start = 0;
        int index = 0;
        int lastComma = -1;
        for (int comma = flags.Find(','); comma >= 0; comma = flags.Find(',', start), ++index) {
            CString piece = flags.Mid(start, comma - start);
            piece.Trim();
            lastComma = comma;
            start = comma + 1;
            if (piece.IsEmpty())
                continue;
            const int value = std::atoi(piece.GetString()) != 0 ? 1 : 0;
            switch (index) {
            case 0:
                result.m_DataToAllControlCenters = value;
                break;
            case 1:
                result.m_ReflectDataToOtherModules = value;
                break;
            case 2:
                result.m_AlwaysConnectToModules = value;
                break;
            default:
                result.m_bValid = false;
                break;
            }
        }
        // The list begins at the second character after the last comma of the flag section,
        // which in a well-formed string is the one after "|".
        if (lastComma >= 0)
            listStart = lastComma + 2;
    }
    if (!result.m_bValid)
        return result;
    int start = listStart;
    for (int semicolon = text.Find(';', start); semicolon >= 0 && start <= text.GetLength();
         semicolon = text.Find(';', start)) {
        result.m_Links.push_back(text.Mid(start, semicolon - start));
        start = semicolon + 1;
    }
    return result;
}

}  // namespace Proxy
