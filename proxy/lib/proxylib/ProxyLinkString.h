// The proxy link string "ProxyLinks" read as the proxy reads it:
//   "<DataToAllControlCenters>,<ReflectDataToOtherModules>,<AlwaysConnectToModules>,|"
//   then per listening port "<port>,<module>,<module>,...,;"
// where a module is "a.b.c.d:port" or "n@code" (COM port n at a baud-rate code). The exact
// rules, odd cases included, are those of the proxy core's start (see the .cpp).
// Pure function; any thread.
#pragma once

#include "platform/core/CString.h"

#include <vector>

namespace Proxy {

struct CProxyLinkString {
    // -1: the string does not set the flag (it keeps its value); else 0 or 1.
    int m_DataToAllControlCenters = -1;
    int m_ReflectDataToOtherModules = -1;
    int m_AlwaysConnectToModules = -1;
    // False when the flag section holds a fourth flag: the configuration is refused.
    bool m_bValid = true;
    // One text per link, "port,module,...," without its ";".
    std::vector<CString> m_Links;
};

CProxyLinkString ParseProxyLinks(const CString& text);

}  // namespace Proxy
