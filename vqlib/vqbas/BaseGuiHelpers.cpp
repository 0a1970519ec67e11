// GUI helpers shared by the base library's areas.
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include "platform/ui/GdiObjects.h"

#include <cstring>

namespace Base {

CWnd* GetCockpitWindow()
{
    return CWnd::FindWindow(nullptr, kCockpitWindowTitle);
}

namespace {

// The description of the default GUI font, or of "MS Sans Serif" height 11 normal weight.
LOGFONT DefaultGuiFontDescription()
{
    LOGFONT logFont{};
    const HGDIOBJ guiFont = ::GetStockObject(DEFAULT_GUI_FONT);
    // GetObject returns 0 on failure; the description is then cleared again so that the fallback
    // starts from zeros.
    if (!guiFont || ::GetObject(guiFont, sizeof(logFont), &logFont) == 0) {
        logFont = LOGFONT{};
        std::strncpy(logFont.lfFaceName, "MS Sans Serif", sizeof(logFont.lfFaceName) - 1);
        logFont.lfHeight = 11;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfItalic = FALSE;
    }
    return logFont;
}

}  // namespace

BOOL CreateBoldGuiFont(CFont* pFont)
{
    if (!pFont || pFont->GetSafeHandle())
        return FALSE;
    LOGFONT logFont = DefaultGuiFontDescription();
    logFont.lfWeight = FW_BOLD;
    // A positive height asks for the cell height, a negative one would ask for the character
    // height.
    logFont.lfHeight = 16;
    return pFont->Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirect(&logFont)));
}

BOOL CreateGuiFont(CFont* pFont, const char* face, LONG height, LONG weight)
{
    if (!pFont || pFont->GetSafeHandle())
        return FALSE;
    LOGFONT logFont = DefaultGuiFontDescription();
    if (face != nullptr) {
        // The default face is wiped first and at most size - 1 bytes are copied, so the last byte
        // stays zero and a long face name is cut but still terminated. A null face keeps the
        // default one.
        std::memset(logFont.lfFaceName, 0, sizeof(logFont.lfFaceName));
        std::strncpy(logFont.lfFaceName, face, sizeof(logFont.lfFaceName) - 1);
    }
    logFont.lfHeight = height;
    logFont.lfWeight = weight;
    return pFont->Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirect(&logFont)));
}

void SelectAllText(CEdit* pEdit)
{
    if (!pEdit || !pEdit->GetSafeHwnd())
        return;
    // 0 to -1 is the edit control's convention for the whole text.
    pEdit->SetSel(0, -1);
    pEdit->SendMessage(EM_SCROLLCARET);
}

}  // namespace Base
