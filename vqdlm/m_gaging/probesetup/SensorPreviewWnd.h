// CSensorPreviewWnd: the picture of the current sensor's probe type on the sensor configuration
// page. The picture is the file "<name>.bmp" in the control directory, else "nosensor.bmp" there,
// else bitmap resource 4004, drawn fitted and centred on white; when nothing loaded it shows its
// default picture (resource 4004) unscaled.
//
// The name comes from the bus (the probe type the module reports): only a name of letters,
// digits, '-' and '_' is made into a file name, so that no name can reach outside the control
// directory; any other name is refused (logged) and shows "nosensor.bmp".
//
// Thread: the page's user-interface thread. Owned by the page window (CProbesetupWnd), whose
// child it is; it owns both pictures.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqgui/bitmap/PaintBitmap.h"

class CSensorPreviewWnd : public CWnd {
public:
    static constexpr UINT kDefaultPicture = 4004;  // 150 x 150 pixels
    static constexpr int kDefaultSize = 150;

    // Whether a picture name may be made into a file name: one or more letters, digits, '-' or '_'.
    static bool IsSafePictureName(const CString& name);

    // Shows the picture of the probe type `name`; nothing happens when it is the one shown.
    void SetSensorType(const CString& name);

    // --- What tests read -----------------------------------------------------------------------
    const CString& GetShownName() const { return m_Name; }
    // Where the loaded picture came from: its file's path, or "#4004" for the resource; empty
    // when nothing loaded.
    const CString& GetPictureSource() const { return m_Source; }
    CPaintBitmap& Picture() { return m_Picture; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    bool LoadFile(const CString& path);

    CString m_Name;
    CString m_Source;
    CBitmap m_Default;
    CPaintBitmap m_Picture;
};
