// CZRButtonCtrl: a push button that can show a small drop-down arrow at its right edge. The
// button paints itself first; with the arrow flag set and an arrow list filled, picture 2 of
// that list is drawn over it, see-through, 1.5 picture widths left of the right edge and
// centred vertically. The owner fills the lists and sets the flags directly.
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

    CImageList m_imageList;       // the owner's pictures for the button
    int m_nOptions = 1;           // kept for the owner; the button does not use it
    int m_bArrow = 0;             // draw the arrow (picture 2 of m_arrowImages)
    CImageList m_arrowImages;

    // Picture index of the arrow in m_arrowImages.
    static constexpr int kArrowImage = 2;

protected:
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
