// The module factory of the control: which module class, internal module type and tile label a
// device type code of an identification answer stands for, and the labels of the other masters
// on the bus. A code whose class this build does not carry gets a CModuleDummy that keeps the
// row's label, internal type and device code, so that the tile reads as it will and a later
// answer of another type still replaces it.
// Constant data and free functions; the control's user-interface thread (construction makes
// windows).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CModule;
class CWnd;

// What the identification answer hands to a module constructor.
struct CModuleIdentification {
    const BYTE* record = nullptr;  // from telegram byte 23 on; null when the answer is shorter
    int length = 0;                // bytes of the record
};

// One row of the factory table.
struct CModuleFactoryRow {
    int moduleType;           // internal module type (_ModuleType_)
    const char* labelFormat;  // printf format; the address alone, or the code and the address
    bool labelShowsCode;      // the format takes the code (hexadecimal) before the address
    // Constructs the module class, or null where the class does not exist in this build.
    CModule* (*make)(CWnd* control, int address, const CString& label, int page, const CModuleIdentification& id);
};

// The row of `deviceCode`; a code without a row gets the dummy's row (type 0, "  %02X?%02d").
const CModuleFactoryRow& FindModuleFactoryRow(int deviceCode);
CString FormatModuleLabel(const CModuleFactoryRow& row, int deviceCode, int address);
// The module of the row (a CModuleDummy standing in for a class this build lacks), created as a
// child of `control`; the caller adds it to the module list.
CModule* MakeModule(CWnd* control, int deviceCode, int address, int page, const CModuleIdentification& id);

// Label of another master on the bus: " PC:%03d" for addresses 100 to 109, " RC:%03d" above.
CString MasterLabel(int address);
