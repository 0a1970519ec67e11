// CSpinWnd: the rotation indicator of the OPC data page, a 24 x 24 child window that shows one
// bitmap resource (spindle standing, turning forward, turning backward), none while its bitmap
// number is 0.
// Thread: the page's user-interface thread. Owned by the page window.
#pragma once

#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

class CSpinWnd : public CWnd {
public:
    static constexpr int kSide = 24;

    CSpinWnd() = default;
    ~CSpinWnd() override;

    // Shows bitmap `bitmapId` (0: none); repaints when it changes.
    void SetBitmap(UINT bitmapId);
    UINT Bitmap() const { return m_bitmapId; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_bitmapId = 0;
};
