/*
 * Builds a font from the stock GUI font's description, falling back to fixed values, then
 * overrides face, height and weight before creating it.
 */
#include "vqdlm/m_ae/emitbasic2/GuiFont.h"

#include <cstring>

namespace EmitBasic2 {

BOOL CreateGuiFontVariant(CFont* font, const char* face, LONG height, LONG weight)
{
    LOGFONT description{};
    const HGDIOBJ guiFont = ::GetStockObject(DEFAULT_GUI_FONT);
    if (guiFont == nullptr || ::GetObject(guiFont, sizeof description, &description) == 0) {
        description = LOGFONT{};
        std::strncpy(description.lfFaceName, "MS Sans Serif", sizeof description.lfFaceName - 1);
        description.lfHeight = 11;
        description.lfWeight = FW_NORMAL;
    }
    if (face != nullptr) {
        // Clearing first removes the old face's tail, and copying one byte less keeps the
        // terminating zero.
        std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
        std::strncpy(description.lfFaceName, face, sizeof description.lfFaceName - 1);
    }
    description.lfHeight = height;
    description.lfWeight = weight;
    return font->CreateFontIndirect(&description);
}

}  // namespace EmitBasic2
