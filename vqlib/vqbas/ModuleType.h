// Module type numbers and their names. Inside the program a device module's type is a number of
// _ModuleType_; XML files, database columns named ModuleType and the configuration keys of page
// lists write it as a short upper-case name. Pure functions, callable from any thread.
#pragma once

#include "platform/core/CString.h"

enum _ModuleType_ {
    ModuleType_Unknown = 0,  // no known type
    ModuleType_ZUV = 1,      // mechanical balancer
    ModuleType_DUZ = 2,      // hydro balancer
    ModuleType_AE = 3,       // acoustic-emission module (Osprey)
    ModuleType_VUVERI = 4,   // gauging module
    ModuleType_TEMP = 5,     // temperature module
    ModuleType_DA = 6,       // data storage unit
    ModuleType_HARRIER = 7,  // extended acoustic-emission module (Harrier)
    ModuleType_PALOMIR = 8,  // acoustic-emission sensor module (Palomir)
    ModuleType_ZAZ = 9,      // pre-balancer (Wren)
    ModuleType_Q5 = 10,      // process-control unit (Q5)
};

// The name of a type number; "UNKNOWN" for any number outside 1..10.
CString GetModuleTypeName(int moduleType);

// The type number whose name equals `name` exactly (case-sensitive); 0 for any other text,
// "UNKNOWN" included.
int GetModuleTypeFromName(CString name);
