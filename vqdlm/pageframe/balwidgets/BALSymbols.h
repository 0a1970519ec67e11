// CBALSymbols: the red state-symbol box of a balancer live page: "Error" and a 30 x 29 symbol per
// flag bit 0, 1, 2, 3, 4 and 6 (bit 3 in three variants chosen by bits 12 and 13); the box is
// drawn only while a bit of 0x5F is set.
// Thread: the page's user-interface thread. Owned by its page window.
#pragma once

#include "vqdlm/pageframe/balwidgets/BalWidget.h"

class CBALSymbols : public CBalWidget {
public:
    static constexpr WORD kErrorBits = 0x5F;
    enum Picture { kBit0, kBit1, kBit2, kBit3, kBit3VariantA, kBit3VariantB, kBit4, kBit6, kPictures };

    CBALSymbols();

    // The live pages' identifiers: 5021, 5019, 5002, 5004, 5006, 5005, 5012, 5014.
    void SetDefaultBitmaps();
    // Another library's identifiers, in the order of Picture.
    void SetBitmaps(const WORD (&ids)[kPictures]);
    void SetFlags(WORD flags);
    WORD GetFlags() const { return m_flags; }
    // The picture that bit 3 shows under the flags.
    WORD SpeedSymbol() const;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    WORD m_flags = 0;
    WORD m_lastFlags = 0xFFFF;
    WORD m_bitmaps[kPictures] = {};
    CFont m_font;
};
