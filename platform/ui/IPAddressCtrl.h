// IP address controls (CIPAddressCtrl): windows of the built-in class "SysIPAddress32" holding
// four number fields (child edit windows, ids 1 to 4, three digits each) with a dot drawn in
// each gap. They answer IPM_* and pass the fields' EN_CHANGE on to their parent as their own.
// A read-only control is one whose fields got EM_SETREADONLY.
//
// Threads: UI thread. Ownership: as CWnd; the fields are the control's child windows.
#pragma once

#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_IPADDRESS "SysIPAddress32"

#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)

#define MAKEIPADDRESS(b1, b2, b3, b4)                                                                                  \
    ((static_cast<DWORD>(b1) << 24) + (static_cast<DWORD>(b2) << 16) + (static_cast<DWORD>(b3) << 8) +                 \
     static_cast<DWORD>(b4))
#define FIRST_IPADDRESS(x) ((static_cast<DWORD>(x) >> 24) & 0xFF)
#define SECOND_IPADDRESS(x) ((static_cast<DWORD>(x) >> 16) & 0xFF)
#define THIRD_IPADDRESS(x) ((static_cast<DWORD>(x) >> 8) & 0xFF)
#define FOURTH_IPADDRESS(x) (static_cast<DWORD>(x) & 0xFF)

class PLATFORM_API CIPAddressCtrl : public CWnd {
public:
    ~CIPAddressCtrl() override;  // out of line: this library holds the class's virtual table
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL IsBlank() const;
    void ClearAddress();
    // The number of fields that are not blank (a blank field reads 0).
    int GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3);
    int GetAddress(DWORD& address);
    void SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3);
    void SetAddress(DWORD address);
    void SetFieldFocus(WORD field);
};
