// CZRStcSimple: an owner-drawn label over a dialog's static, on one of nine backgrounds (none,
// solid, six three-band gradients of its background colour, or a round lamp in that colour)
// with its own text colour and an optional bold font. Attached by SubclassDlgItem like every
// CZRStcBasic.
//
// UI thread. The object belongs to its dialog or window.
#pragma once

#include "vqlib/vqbas/util/gui/ZRStcBasic.h"

class CZRStcSimple : public CZRStcBasic {
public:
    enum Background {
        kBackNone = 0,
        kBackSolid = 1,
        // Three bands: the upper and lower third fade between the colour and a lighter or darker
        // shade, the middle is solid (2: darker edges, 3: lighter edges, 4: lighter top and darker
        // bottom, 5: the other way round, 6: lighter middle, 7: darker middle).
        kBackBandsFirst = 2,
        kBackBandsLast = 7,
        kBackLamp = 8,  // a round lamp in the colour, grey rim, on the parent's background
    };

    CZRStcSimple();
    ~CZRStcSimple() override;

    int m_nBackStyle = kBackNone;
    COLORREF m_crBack = 0;  // 0: the button face colour
    COLORREF m_crText = 0;  // 0: the window text colour
    int m_bBold = 0;
    int m_bPrefix = 0;  // 0: '&' is drawn as it is

    void DrawThemed(CDC* dc, CRect rect) override;
    void DrawClassic(CDC* dc, CRect rect) override;

protected:
    void DrawSimple(CDC* dc, CRect rect);
    void DrawBands(CDC* dc, const CRect& rect, COLORREF color) const;
    // Drawn at twice the size and shrunk onto the target, for a smooth rim.
    void DrawLamp(CDC* dc, const CRect& rect, COLORREF color);
};
