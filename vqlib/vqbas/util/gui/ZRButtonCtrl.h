// CZRButtonCtrl: a push button that can show a small drop-down arrow at its right edge. The
// button paints itself first; with the arrow flag set and an arrow list filled, picture 2 of
// that list is drawn over it, see-through, 1.5 picture widths left of the right edge and
// centred vertically. The owner fills the arrow list and sets the flags directly.
//
// SetImage gives the button one picture of the program's button strip (bitmap resource 520,
// magenta see-through) as its state pictures (BCM_SETIMAGELIST): eight copies on magenta, the
// fourth (disabled) greyed; alone in the middle, or left of the text with a margin of half the
// picture's width.
//
// UI thread. The object belongs to its dialog or window and owns both image lists.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MessageMap.h"

class CZRButtonCtrl : public CButton {
public:
    CZRButtonCtrl();
    ~CZRButtonCtrl() override;

    // The picture `index` of bitmap 520 on the button; 0 takes the picture away. With
    // `imageOnly` the text goes and the picture stands in the middle. False when the bitmap
    // cannot be loaded.
    bool SetImage(int index, BOOL imageOnly);
    // The state pictures made of picture `index` of `list`; without a list the button gets an
    // empty one (no picture).
    void SetImageList(HIMAGELIST list, int index, BOOL imageOnly);

    // The button strip's resource and see-through colour.
    static constexpr UINT kButtonImagesBitmap = 520;
    static constexpr COLORREF kButtonImagesMask = RGB(255, 0, 255);
    static constexpr int kStateImages = 8;

    CImageList m_imageList;  // the button's state pictures (SetImageList)
    int m_nOptions = 1;      // kept for the owner; the button does not use it
    int m_bArrow = 0;        // draw the arrow (picture 2 of m_arrowImages)
    CImageList m_arrowImages;

    // Picture index of the arrow in m_arrowImages.
    static constexpr int kArrowImage = 2;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
