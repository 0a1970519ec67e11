// The control's soft-key menus: fifteen menus of eight key codes and nine captions (the ninth is
// never used), built from the language texts at construction and again when the language
// changes. A code's top byte is the access level a key needs, bit 28 shows it disabled, the low
// 24 bits are the event code; 0x1000 is the empty key. A caption starting with "IDI" names an
// icon, any other caption is the key's text.
// Owned by the control; its user-interface thread.
#pragma once

#include "platform/core/CString.h"

class CCaptionSource;

inline constexpr int kMenuKeyCount = 8;
inline constexpr int kMenuCount = 15;
inline constexpr int kMenuCaptionCount = 9;
inline constexpr int kEmptySoftkey = 0x1000;
inline constexpr int kSoftkeyDisabledBit = 0x10000000;

// Menu numbers the control uses by name.
inline constexpr int kMenuMain = 0;
inline constexpr int kMenuModule = 1;
inline constexpr int kMenuSettings = 2;
inline constexpr int kMenuAccess = 3;
inline constexpr int kMenuPrebalancing = 4;
inline constexpr int kMenuEmissionSetup = 5;
inline constexpr int kMenuSpectrum = 7;
inline constexpr int kMenuFunctions = 8;
inline constexpr int kMenuManagement = 9;
inline constexpr int kMenuEnvelopeEditor = 12;
inline constexpr int kMenuSensorConfiguration = 13;
inline constexpr int kMenuGagingPages = 14;

// The key of the main menu that opens the function menu when user functions exist.
inline constexpr int kFunctionsKey = 1;
inline constexpr int kFunctionsCode = 0x8;
inline constexpr char kFunctionsCaptionKey[] = "FUNCTIONS";
// The event of the pre-balancing menu's key "END_PREBALANCING", which a page can also send.
inline constexpr int kEndPrebalancingEvent = 4141;

class CMenuTable {
public:
    // Every key empty.
    CMenuTable();

    // Fills every menu with its codes and reads the captions from `captions`.
    void Build(const CCaptionSource& captions);
    // Reads the text captions again (icon captions stay).
    void ReloadCaptions(const CCaptionSource& captions);

    int Code(int menu, int key) const { return m_codes[menu][key]; }
    const CString& Caption(int menu, int key) const { return m_captions[menu][key]; }
    void SetKey(int menu, int key, int code, const CString& caption);
    // Changes only the code (the caption follows the language) or only the caption.
    void SetCode(int menu, int key, int code) { m_codes[menu][key] = code; }
    void SetCaption(int menu, int key, const CString& caption) { m_captions[menu][key] = caption; }

private:
    int m_codes[kMenuCount][kMenuKeyCount];
    CString m_captions[kMenuCount][kMenuCaptionCount];
    const char* m_captionKeys[kMenuCount][kMenuKeyCount];  // text key or icon name; null for none
};
