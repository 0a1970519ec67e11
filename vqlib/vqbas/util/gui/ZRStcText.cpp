/*
 * Translates a static's style bits into DrawText flags and prepares a font object from the
 * window's own font. The two functions are independent of each other and keep no state.
 */
#include "vqlib/vqbas/util/gui/ZRStcText.h"

#include "platform/ui/Static.h"

UINT ZRStcTextFlags(const CString& text, DWORD style, int prefix, bool honourCentre)
{
    UINT format = 0;
    if (text.FindOneOf("\r\n") < 0) {
        format = DT_SINGLELINE | DT_VCENTER;
        if (style & 0x8000u)
            format |= DT_PATH_ELLIPSIS;
        if (style & 0x4000u)
            format |= DT_END_ELLIPSIS;
        // With both bits set the two tests above have matched as well, so the result carries all
        // three ellipsis flags.
        if ((style & 0xC000u) == 0xC000u)
            format |= DT_WORD_ELLIPSIS;
    } else {
        format = DT_WORDBREAK;
    }
    // Right alignment is tested first and wins if both alignment bits are set.
    if (style & SS_RIGHT)
        format |= DT_RIGHT;
    else if (honourCentre && (style & SS_CENTER))
        format |= DT_CENTER;
    else
        format |= DT_LEFT;
    if (!prefix)
        format |= DT_NOPREFIX;
    return format;
}

std::unique_ptr<CRVFont> ZRStcSelectWindowFont(CDC* dc, CWnd* window, bool bold)
{
    const auto windowFont = reinterpret_cast<HFONT>(window->SendMessage(WM_GETFONT));
    if (windowFont == nullptr)
        return nullptr;
    LOGFONT logFont{};
    // A font that cannot be described gives null too, so callers must accept a null result as
    // "keep the context's font".
    if (::GetObject(windowFont, sizeof(logFont), &logFont) == 0)
        return nullptr;
    if (bold)
        logFont.lfWeight = FW_BOLD;
    return std::make_unique<CRVFont>(dc, &logFont);
}
