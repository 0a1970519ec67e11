/*
 * Makes fonts from the stock GUI font's description. LoadMerlin8Font fetches the program and
 * control directories and passes them to LoadMerlin8FontFrom, which registers the first font file
 * it finds before it creates the font, because Windows can match the face only once it is
 * registered. CreateLineFont builds the description in the same way but needs no file.
 */
#include "vqdlm/m_gaging/gaginglines/Merlin8Font.h"

#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstring>

namespace Merlin {

namespace {

// The stock GUI font's description with the face, height and weight set.
LOGFONT LineLogFont(const char* face, int height, int weight)
{
    LOGFONT description{};
    const HGDIOBJ guiFont = ::GetStockObject(DEFAULT_GUI_FONT);
    // Attributes such as the character set come from the stock font, or stay zero when it cannot
    // be read; height and weight come from the arguments in both cases.
    if (guiFont == nullptr || ::GetObject(guiFont, sizeof description, &description) == 0) {
        description = LOGFONT{};
        description.lfHeight = 11;
        description.lfWeight = FW_NORMAL;
    }
    // strncpy leaves the last byte untouched, so the old name is cleared first to guarantee a
    // terminator.
    std::memset(description.lfFaceName, 0, sizeof description.lfFaceName);
    std::strncpy(description.lfFaceName, face, sizeof description.lfFaceName - 1);
    description.lfHeight = height;
    description.lfWeight = weight;
    return description;
}

// The font file's path in the directory; empty when the directory holds no such file.
CZRPath FontFileIn(const char* directory)
{
    if (directory == nullptr || *directory == '\0')
        return CZRPath();
    CZRPath path(directory);
    path.Append(kMerlin8FontFile);
    return path.IsFile() ? path : CZRPath();
}

}  // namespace

bool LoadMerlin8FontFrom(CFont* font, int height, int weight, const char* firstDirectory, const char* secondDirectory)
{
    if (font == nullptr || font->GetSafeHandle() != nullptr)
        return false;
    const LOGFONT description = LineLogFont(kMerlin8Face, height, weight);
    const char* const directories[] = {firstDirectory, secondDirectory};
    for (const char* directory : directories) {
        const CZRPath file = FontFileIn(directory);
        if (file.IsEmpty())
            continue;
        // Read once per process by the layer; the face is then known to CreateFont.
        ::AddFontResource(file);
        // The first file found settles the result: the second directory is not tried after it,
        // even if the creation fails.
        return font->CreateFontIndirect(&description) != FALSE;
    }
    font->CreateFontIndirect(&description);
    return false;
}

bool LoadMerlin8Font(CFont* font, int height, int weight)
{
    // The local strings keep both paths alive during the call, which receives only pointers to
    // their characters.
    const CString programDirectory = static_cast<const char*>(GetModuleDirectory(nullptr));
    const CString controlDirectory = GetControlDirectory();
    return LoadMerlin8FontFrom(font, height, weight, programDirectory, controlDirectory);
}

bool CreateLineFont(CFont* font, const char* face, int height, int weight)
{
    if (font == nullptr || font->GetSafeHandle() != nullptr)
        return false;
    const LOGFONT description = LineLogFont(face, height, weight);
    return font->CreateFontIndirect(&description) != FALSE;
}

}  // namespace Merlin
