// The variant types that the NC links of the OPC settings page accept, by link name: what the
// OPC client's typed item behind each link takes, in the item's own order. A link the client has
// no typed item for accepts none.
// Pure data; any thread.
#pragma once

#include "platform/core/CString.h"

#include <vector>

typedef unsigned short VARTYPE;

std::vector<VARTYPE> OpcItemVarTypes(const CString& linkName);
