// CModuleConfigParams: construction and the baud-rate choice texts.
#include "vqlib/vqgui/gridctrl/ModuleConfigParams.h"

// Fills the baud-rate choice list and moves the setting off index 18. A text's place here is its
// choice index, so reordering the array relabels stored settings: index 5 reads "4800 bd/1 sb".
// Indexes 20 and 21 lie above the built-in maximum of 19.
const char* const CModuleConfigParams::kBaudRateTexts[22] = {
    "1200 bd/2 sb",   "1200 bd/1 sb",   "2400bd/2 sb",    "2400bd/1 sb",    "4800 bd/2 sb",   "4800 bd/1 sb",
    "9600 bd/2 sb",   "9600 bd/1 sb",   "19200 bd/2 sb",  "19200 bd/1 sb",  "38400 bd/2 sb",  "38400 bd/1 sb",
    "57600 bd/2 sb",  "57600 bd/1 sb",  "125000 bd/2 sb", "125000 bd/1 sb", "156250 bd/2 sb", "156250 bd/1 sb",
    "208333 bd/2 sb", "208333 bd/1 sb", "312500 bd/2 sb", "312500 bd/1 sb",
};

CModuleConfigParams::CModuleConfigParams() = default;

// Appends without clearing, so a second call would double the list.
void CModuleConfigParams::AddBaudRateTexts()
{
    for (const char* text : kBaudRateTexts)
        m_baudRate.AddText(CString(text));
}

void CModuleConfigParams::SkipBaudRateIndex18()
{
    // An unknown minimum (255) fails this test and leaves index 18 in place.
    if (IsBaudRateIndex18() && m_baudRate.GetMin() < 20 && m_baudRate.GetMin() <= 19 && m_baudRate.GetMax() >= 19)
        m_baudRate.SetValue(19);
}
