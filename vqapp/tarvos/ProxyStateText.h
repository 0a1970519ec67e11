// The text the control shows for a proxy state report: the language text of the report's second
// code with the report's parameters filled in. The language texts are data, so they are never
// used as printf formats: each conversion ("%s", "%d", ...) takes the next parameter as text,
// conversions beyond the parameters are dropped and "%%" gives "%".
// Free functions; the control's user-interface thread (the language library takes no lock).
#pragma once

#include "platform/core/CString.h"

#include <initializer_list>

namespace Proxy {
class CProxyStateIndication;
}

// The text of the report; empty (after the assertion "Unknown proxy state indication!") for a
// second code without a text.
CString ProxyStateText(const Proxy::CProxyStateIndication& indication);
// `format` with its conversions replaced by `parameters` in order.
CString FillTextParameters(const CString& format, std::initializer_list<const CString*> parameters);
