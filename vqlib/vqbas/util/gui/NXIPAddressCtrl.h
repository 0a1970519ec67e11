// CNXIPAddressCtrl: the IP address control with a read-only switch. Read-only fields make the
// control paint its background as a static control does; it draws its own separating dots.
//
// UI thread only. The object belongs to its dialog or window; the fields are the control's
// child windows.
#pragma once

#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/MessageMap.h"

class CNXIPAddressCtrl : public CIPAddressCtrl {
public:
    CNXIPAddressCtrl();
    ~CNXIPAddressCtrl() override;

    // True when the first field is read-only, and when there is no field.
    bool IsReadOnly();
    // Every field gets EM_SETREADONLY and the control is repainted; nothing when the state is
    // already the asked one.
    void SetReadOnly(int readOnly);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
