// CModuleConfigParams: the record of a module's own settings (serial baud rate, temperature
// threshold, test flags, assigned slave module and two further bytes), shown on the module-
// parameters tab of the settings pages. Its members are used directly through the descriptor
// operations.
// Threads: the page's GUI thread. Ownership: owned by the page's data object.
#pragma once

#include "vqlib/vqgui/gridctrl/Parameter.h"

class CModuleConfigParams {
public:
    CModuleConfigParams();

    CByteParameter m_baudRate{0, 19, 5};                // choice index: "1200 bd/2 sb" ... (texts added by the owner)
    CByteParameter m_temperatureThreshold{0, 200, 60};  // caption "TEMPERATURE_THRESHOLD"
    CByteParameter m_testFlags{0, 255, 0};              // caption "TESTFLAGS"
    CByteParameter m_assignedSlave{0, 99, 0};           // caption "ASSIGNED_SLAVE_MODULE"
    CByteParameter m_further1{0, 255, 0};               // travels with the others, not shown
    CByteParameter m_further2{0, 255, 0};

    // The 22 choice texts of the baud rate in index order (even: two stop bits, odd: one).
    static const char* const kBaudRateTexts[22];
    // Adds those texts to the baud-rate member.
    void AddBaudRateTexts();
    // Whether the baud-rate index is 18 (a rate some modules do not offer).
    bool IsBaudRateIndex18() const { return m_baudRate.GetValue() == 18; }
    // An index of 18 becomes 19 when 19 lies within the module limits and the minimum is below 20.
    void SkipBaudRateIndex18();
};
