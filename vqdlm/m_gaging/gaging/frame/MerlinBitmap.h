// CMerlinBitmap: the sequence picture of the gauging settings page: a framed 210 x 90 bitmap
// resource chosen by the sequence's bitmap number.
// Thread: the page's user-interface thread. Owned by the page window, which creates the window.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

namespace Gaging {

class CMerlinBitmap : public CWnd {
public:
    static constexpr UINT kNoPicture = 14087;
    static constexpr UINT kFirstPicture = 14088;  // picture 0; pictures 1 to 22 follow (not 9)
    static constexpr UINT kPictureNine = 14018;
    static constexpr int kWidth = 210;
    static constexpr int kHeight = 90;

    CMerlinBitmap() = default;
    ~CMerlinBitmap() override;

    // Chooses the resource of the picture number and repaints.
    void SetPicture(int number);
    UINT GetResourceId() const { return m_nResourceId; }
    // The resource of a picture number: 0 to 8 and 10 to 22 in order, 9 its own, else none.
    static UINT ResourceOf(int number);

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    UINT m_nResourceId = kNoPicture;
    int m_nPicture = -1;
};

}  // namespace Gaging
