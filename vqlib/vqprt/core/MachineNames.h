// The names the request machines of the device families log: their states, from each family's
// own list of names, and the four reasons their callbacks report (0 eSuccess, 1 eIndication,
// 2 eTimeout, 3 eError), which every family numbers alike.
// Functions only; callable from any thread.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#include <cstddef>
#include <initializer_list>

namespace MachineNames {

// The name of `state` in the family's list (its states from 0 on); any other value is the check
// `invalidText` (with the box) and gives that text.
inline const char* StateName(int state, std::initializer_list<const char*> names, const char* invalidText)
{
    if (state >= 0 && static_cast<size_t>(state) < names.size())
        return names.begin()[state];
    PROTOCOL_CHECK_FALSE("%s", invalidText);
    return invalidText;
}

// "eSuccess", "eIndication", "eTimeout", "eError"; any other value is the check "unknown Reason"
// (with the box) and gives "unknown Reason !?!".
inline const char* ReasonName(int reason)
{
    static const char* const kNames[] = {"eSuccess", "eIndication", "eTimeout", "eError"};
    if (reason >= 0 && static_cast<size_t>(reason) < sizeof kNames / sizeof kNames[0])
        return kNames[reason];
    PROTOCOL_CHECK_FALSE("unknown Reason");
    return "unknown Reason !?!";
}

}  // namespace MachineNames
