// CNodesetupDeviceView: the picture of the selected connection (top right pane): the PC, the
// device and the dotted line between them, the serial port or the adapter's addresses, and one
// line per local interface address of the search, the one the adapter answered through in
// black, the others in grey.
// UI thread. The view deletes itself with its window; it owns its font and pictures.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/DocView.h"
#include "platform/ui/ImageList.h"

class CNodesetupDeviceView : public CView {
public:
    static constexpr COLORREF kOtherInterfaceColour = RGB(0x80, 0x80, 0x80);

    CNodesetupDeviceView();
    ~CNodesetupDeviceView() override;

    void SetEntry(int index) { m_Entry = index; }
    int GetEntry() const { return m_Entry; }
    void OnDraw(CDC* dc) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    void DrawPicture(CDC* dc, UINT bitmapId, int x, int y, int width, int height);
    void DrawConnection(CDC* dc, int width, int a, COLORREF colour);

    CFont m_Font;
    CImageList m_ErrorMark;
    int m_Entry = -1;
};
