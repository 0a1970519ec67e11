/*
 * Paints a red error box with one symbol for each recognised flag that is set. SetFlags keeps the
 * flags and invalidates the window when they change; OnPaint then derives everything from the
 * stored flags, using the identifiers that a bitmap setter must have supplied beforehand.
 */
#include "vqdlm/pageframe/balwidgets/BALSymbols.h"

#include "platform/ui/DeviceContext.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"

BEGIN_MESSAGE_MAP(CBALSymbols, CBalWidget)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBALSymbols::CBALSymbols()
{
    Base::CreateBoldGuiFont(&m_font);
}

void CBALSymbols::SetDefaultBitmaps()
{
    const WORD ids[kPictures] = {5021, 5019, 5002, 5004, 5006, 5005, 5012, 5014};
    for (int i = 0; i < kPictures; ++i)
        m_bitmaps[i] = ids[i];
}

void CBALSymbols::SetBitmaps(const WORD (&ids)[kPictures])
{
    for (int i = 0; i < kPictures; ++i)
        m_bitmaps[i] = ids[i];
}

void CBALSymbols::SetFlags(WORD flags)
{
    m_flags = flags;
    if (flags == m_lastFlags)
        return;
    // With no error bit left, OnPaint draws nothing, so the old box has to be erased here;
    // otherwise OnPaint fills the whole client area itself and erasing would be wasted.
    if (GetSafeHwnd() != nullptr)
        Invalidate((flags & kErrorBits) == 0 ? TRUE : FALSE);
    m_lastFlags = flags;
}

WORD CBALSymbols::SpeedSymbol() const
{
    // Bit 13 is tested first and wins when bit 12 is set too: 0x3008 shows variant B, 0x1008
    // variant A.
    if (m_flags & 0x2000)
        return m_bitmaps[kBit3VariantB];
    if (m_flags & 0x1000)
        return m_bitmaps[kBit3VariantA];
    return m_bitmaps[kBit3];
}

void CBALSymbols::OnPaint()
{
    CPaintDC dc(this);
    if ((m_flags & kErrorBits) == 0)
        return;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CFont* previous = dc.SelectObject(&m_font);
    dc.TextOut(40, 0, CString("Error"));
    dc.SelectObject(previous);
    struct Place {
        WORD bit;
        WORD picture;
        int x;
        int y;
    };
    const Place places[] = {{0x08, SpeedSymbol(), 0, 15},     {0x04, m_bitmaps[kBit2], 30, 15},
                            {0x02, m_bitmaps[kBit1], 60, 15}, {0x01, m_bitmaps[kBit0], 90, 15},
                            {0x10, m_bitmaps[kBit4], 0, 44},  {0x40, m_bitmaps[kBit6], 30, 44}};
    for (const Place& place : places) {
        if (m_flags & place.bit)
            DrawPicture(dc, place.picture, place.x, place.y, false);
    }
}
