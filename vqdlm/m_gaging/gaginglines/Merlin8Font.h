// The fonts of the gauging display lines: the display font Merlin8 from the font file
// "Merlin8.ttf" shipped beside the programs, and the plain "Arial" fonts, both made from the
// description of the stock GUI font with a face, a height and a weight.
// Thread: the page's user-interface thread. The caller owns the font objects.
#pragma once

#include "platform/ui/AfxGdi.h"

namespace Merlin {

// The file name of the display font in the program's and in the control directory.
constexpr const char* kMerlin8FontFile = "Merlin8.ttf";
constexpr const char* kMerlin8Face = "Merlin8";

// Makes the display font of the height (logical units) and weight into an empty font object.
// True when the font file was found (program directory first, then the control directory), added
// and the font created. Without a file the font is still made with the face Merlin8 (the system
// substitutes another face) and the answer is false. A font object that already holds a font is
// left unchanged (false).
bool LoadMerlin8Font(CFont* font, int height, int weight);

// The same with the two directories given (an empty one is skipped).
bool LoadMerlin8FontFrom(CFont* font, int height, int weight, const char* firstDirectory, const char* secondDirectory);

// Makes a font of the face, height and weight into an empty font object, without a font file;
// a font object that already holds a font is left unchanged (false).
bool CreateLineFont(CFont* font, const char* face, int height, int weight);

}  // namespace Merlin
