// CZRStcCaption: an owner-drawn section caption over a dialog's static: bold text, plain, followed
// by an etched line, on the active or inactive caption gradient of the theme colour table, or
// above a one-pixel gradient line. Attached by SubclassDlgItem like every CZRStcBasic.
//
// UI thread. The object belongs to its dialog or window.
#pragma once

#include "vqlib/vqbas/util/gui/ZRStcBasic.h"

class CZRStcCaption : public CZRStcBasic {
public:
    enum Style {
        kCaptionPlain = 0,
        kCaptionEtched = 1,     // the text followed by an etched line
        kCaptionActive = 2,     // on the active caption gradient, in the caption text colour
        kCaptionInactive = 3,   // on the inactive caption gradient
        kCaptionUnderline = 4,  // a one-pixel active caption gradient along the bottom row
    };

    CZRStcCaption();
    ~CZRStcCaption() override;

    // Keeps the style and the prefix flag (0: '&' is drawn as it is); a number format ("%.2lf")
    // is kept without its leading '%' and trailing 'l' and 'f' (".2"); with `reapply` the shown
    // text is read as a number and shown again in that format. Repaints without erasing.
    void SetFormat(int captionStyle, int prefix, LPCTSTR numberFormat, BOOL reapply);
    int GetCaptionStyle() const { return m_nCaptionStyle; }

    void DrawThemed(CDC* dc, CRect rect) override;
    void DrawClassic(CDC* dc, CRect rect) override;

protected:
    // The background of the style, then the text.
    void DrawCaption(CDC* dc, CRect rect);

    int m_nCaptionStyle = 0;
    int m_bPrefix = 0;
};
