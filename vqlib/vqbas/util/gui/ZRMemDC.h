// CZRMemDC: a memory device context for flicker-free drawing. Drawing goes into a bitmap the
// size of a rectangle of the target, in the target's coordinates; when the object goes, the
// bitmap is copied to that rectangle 1:1, or shrunk by the scale divisor (2: half width and
// height, averaged) to the rectangle's top-left corner. A printing target is drawn into directly.
//
// UI thread (the thread that draws into the target). Lives on the stack of one drawing
// operation; owns its memory context and bitmap, never the target, which must outlive it.
#pragma once

#include "platform/ui/AfxGdi.h"

class CZRMemDC : public CDC {
public:
    // `fillColor` 0 leaves the bitmap unfilled; any other colour fills the rectangle with it.
    // A scale divisor below 2 copies 1:1.
    CZRMemDC(CDC* target, const CRect& rect, COLORREF fillColor = 0, int scaleDivisor = 1);
    // The same over the target's clip box, copied back 1:1.
    CZRMemDC(CDC* target, COLORREF fillColor);
    // For a drawing that paints every pixel of the rectangle itself, copied back 1:1: the bitmap
    // is neither filled nor made black first (a bitmap kept from an earlier context still holds
    // what was drawn into it).
    struct Covered {};
    CZRMemDC(CDC* target, const CRect& rect, Covered);
    ~CZRMemDC() override;
    CZRMemDC(const CZRMemDC&) = delete;
    CZRMemDC& operator=(const CZRMemDC&) = delete;

    // Whether the drawing goes through the memory bitmap (false for a printing target or when
    // the memory context could not be made).
    bool IsMemory() const { return m_bMemDC != 0; }

private:
    // What a new bitmap starts with: `fillColor` (0: black, or what a kept bitmap holds when
    // `clear` is false).
    CZRMemDC(CDC* target, const CRect& rect, COLORREF fillColor, int scaleDivisor, bool clear);
    static CRect ClipBoxOf(CDC* target);

    CBitmap m_bitmap;
    HGDIOBJ m_hOldBitmap = nullptr;  // what the memory context held before the bitmap
    CDC* m_pDC;                      // the target
    CRect m_rect;                    // the covered area, target coordinates
    int m_bMemDC = 0;                // 1: drawing goes through memory; 0: directly into a printing target
    int m_nScaleDivisor = 1;
    int m_nSavedState = 0;  // SaveDC of the memory context
};
