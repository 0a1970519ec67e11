/*
 * Pins the shared GUI font helper to the Arial face.
 */
#include "vqlib/vqgui/bargraph/ArialFont.h"

#include "vqlib/vqbas/BaseGuiHelpers.h"

BOOL CreateArialFontEx(CFont* font, int height, int weight)
{
    return Base::CreateGuiFont(font, "Arial", height, weight);
}
