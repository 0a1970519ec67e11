// GUI helpers shared by the base library's areas.
#include "vqlib/vqbas/BaseGuiHelpers.h"

#include "platform/ui/GdiObjects.h"

#include <cstring>

namespace Base {

CWnd* GetCockpitWindow()
{
    return CWnd::FindWindow(nullptr, kCockpitWindowTitle);
}

BOOL CreateBoldGuiFont(CFont* pFont)
{
    if (!pFont || pFont->GetSafeHandle())
        return FALSE;
    LOGFONT logFont{};
    const HGDIOBJ guiFont = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!guiFont || ::GetObject(guiFont, sizeof(logFont), &logFont) == 0) {
        logFont = LOGFONT{};
        std::strncpy(logFont.lfFaceName, "MS Sans Serif", sizeof(logFont.lfFaceName) - 1);
        logFont.lfHeight = 11;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfItalic = FALSE;
    }
    logFont.lfWeight = FW_BOLD;
    logFont.lfHeight = 16;
    return pFont->Attach(reinterpret_cast<HGDIOBJ>(::CreateFontIndirect(&logFont)));
}

void SelectAllText(CEdit* pEdit)
{
    if (!pEdit || !pEdit->GetSafeHwnd())
        return;
    pEdit->SetSel(0, -1);
    pEdit->SendMessage(EM_SCROLLCARET);
}

}  // namespace Base
