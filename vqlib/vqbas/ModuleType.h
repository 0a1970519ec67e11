// The table of module types: type numbers, their names and what the control, the module classes
// and the pages do differently per type. Inside the program a device module's type is a number of
// _ModuleType_; XML files, database columns named ModuleType and the configuration keys of page
// lists write it as a short upper-case name. Code asks a type's facts here instead of comparing
// type numbers. Constant data and pure functions, callable from any thread.
//
// The numbers and the facts are data: one entry per type in module-types.txt beside this file, from
// which the build writes the enumerators below and the rows of ModuleType.cpp
// (cmake/KvModuleTypes.cmake).
#pragma once

#include "platform/core/CString.h"

// ModuleType_Unknown = 0 (no known type), ModuleType_ZUV = 1 (mechanical balancer), ... as the
// entries of module-types.txt number them.
enum _ModuleType_ {
#include "vqlib/vqbas/ModuleTypeNumbers.inc"
};

// The name of a type number; "UNKNOWN" for any number without a row of the table.
CString GetModuleTypeName(int moduleType);

// The type number whose name equals `name` exactly (case-sensitive); 0 for any other text,
// "UNKNOWN" included.
int GetModuleTypeFromName(CString name);

// How the XML transfer reads and writes a type's parameter sets.
enum class ESetTransfer {
    kPlain,        // the set number in the set command; the record in its answer
    kEmission,     // set number and envelope block in the set command; a refusal bit in the answer
    kHarrier,      // sub-coded set records, then the envelope in fragments of its own command
    kPreBalancer,  // sub-coded set records, one record a set
    kImage,        // no sets: the configuration image, in blocks
};

// The special functions the user-function set-up offers for a type.
enum class ESpecialFunctions {
    kNone,
    kBalancer,  // settings, pre-balancing, spectrum
    kEmission,  // settings, the acoustic-emission set-up
};

// Which envelope files the envelope transfer window exchanges with a type's modules.
enum class EEnvelopeTransfer {
    kNone,
    kEmission,  // the acoustic-emission module's envelopes
    kHarrier,   // the Harrier module's envelopes
};

// Where the control turns soft key 7 into "back" for a type's modules.
enum class EMenuBack {
    kNone,
    kMenuPage,             // on the module's menu page
    kMenuAndLanguagePage,  // on the menu page and the language menu
};

// The soft-key menu the control shows with a type's settings page or its special page.
enum class EModulePageMenu {
    kNone,                 // the page is refused for the type
    kPrebalancing,         // the balancers' pre-balancing menu
    kEmissionSetup,        // the acoustic-emission set-up menu
    kSettings,             // the settings menu
    kSpectrum,             // the balancers' spectrum menu
    kEnvelopeEditor,       // the envelope editor's menu
    kSensorConfiguration,  // the gauging module's sensor configuration menu
};

// The facts of one module type.
struct CModuleTypeFacts {
    int type;                 // _ModuleType_ number
    const char* name;         // the name files, columns and keys write
    const char* pageListKey;  // the key of its page lists (System_4700\DLL\<key>, the table of pages); "" none
    const char* labelPrefix;  // its modules' short labels ("M" of "M:07"); null: it has none
    bool userFunctions;       // its modules are offered in the user-function set-up
    int setTelegramLength;    // bytes of its set telegram (command 16); 0: it takes none
    bool planeBalancer;       // balances through the plane handler (mechanical and hydro balancer)
    bool hydroSettings;       // has the settings only the hydro balancer has
    bool optionHighBits;      // its settings' option byte keeps the module's own high bits
    bool emissionSettings;    // its settings are the acoustic-emission module's
    bool speaksWren;          // pre-balances through the Wren protocol
    bool switchesSets;        // user functions may switch its sets
    ESpecialFunctions specialFunctions;
    ESetTransfer setTransfer;
    int parameter1Bytes;          // bytes of configuration block 0 an XML file keeps as "parameter1"
    int configurationTail;        // bytes of block 0 behind the file's that go back as the module answered
    bool quickMenuMasks;          // a series start-up document carries its quick-menu masks
    bool cyclesViews;             // selecting it steps through its views one at a time
    bool takesPrebalancingState;  // its pages take the control's pre-balancing state
    bool gagingControl;           // the control's gauging handling: its help file, its state half and
                                  // state telegram, its page menus
    bool settingsRefused;         // the control's set and settings methods refuse it (check "not implemented")
    bool selectsActiveSet;        // a user function switches its set by selecting the active set
    EEnvelopeTransfer envelopeTransfer;
    const char* curveEditorPage;       // the curve-editor page an end of the curve editor tears down; null: none
    EModulePageMenu settingsPageMenu;  // the menu of its settings page
    EModulePageMenu specialPageMenu;   // the menu of its special page
    EMenuBack menuBack;
    bool measurementBlocks;  // its modules send the measurement blocks the control hands to the container
};

// The facts of `moduleType`; a number without a row of its own gets the facts of ModuleType_Unknown.
const CModuleTypeFacts& GetModuleTypeFacts(int moduleType);
