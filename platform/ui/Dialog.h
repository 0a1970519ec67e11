// Dialogs: templates described in code and registered under their resource id, CDialog
// (modal with DoModal's nested loop, or modeless with Create), and dialog data exchange
// (CDataExchange with the DDX_/DDV_ helpers).
//
// Threads: dialogs live on the UI thread; the template registry may be filled from any
// thread. Ownership: the program owns its CDialog objects; a modal dialog's window exists
// from DoModal's start to its return. A modal dialog is answered without blocking when a
// test program answers message boxes (platform/testing/MessageBoxAnswer.h: the request's owner is
// the dialog window, its caption the dialog's, its type MB_OKCANCEL; IDOK runs OnOK,
// IDCANCEL OnCancel, other answers end the dialog with that value; a dialog that the answerer
// ended itself, by keys or its buttons, keeps that end) or when the UI cannot
// interact (offscreen; see platform::IsUiInteractive: the dialog is answered with IDOK).
// OnInitDialog has run in both cases, so data exchange can be checked. The program's main
// window (platform::SetMainWnd) is never answered: its loop runs on any display.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Wnd.h"

#include <string>
#include <vector>

// Dialog styles.
#define DS_ABSALIGN 0x0001u
#define DS_SYSMODAL 0x0002u
#define DS_3DLOOK 0x0004u
#define DS_FIXEDSYS 0x0008u
#define DS_NOFAILCREATE 0x0010u
#define DS_LOCALEDIT 0x0020u
#define DS_SETFONT 0x0040u
#define DS_MODALFRAME 0x0080u
#define DS_NOIDLEMSG 0x0100u
#define DS_SETFOREGROUND 0x0200u
#define DS_CONTROL 0x0400u
#define DS_CENTER 0x0800u
#define DS_CENTERMOUSE 0x1000u
#define DS_CONTEXTHELP 0x2000u
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// The window class of dialogs.
#define WC_DIALOG "#32770"

namespace platform {

// One control of a dialog template. Position and size in dialog units (a quarter of the
// font's average character width, an eighth of its height). WS_CHILD is always added; the
// named constructors add WS_VISIBLE and the styles a resource script would.
struct DialogItem {
    std::string className;  // WC_BUTTON, WC_EDIT ..., the common controls' classes, or a registered class
    std::string text;
    int id = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    DWORD style = 0;
    DWORD exStyle = 0;

    PLATFORM_API static DialogItem Control(const std::string& text, int id, const std::string& className, DWORD style,
                                           int x, int y, int cx, int cy, DWORD exStyle = 0);
    PLATFORM_API static DialogItem PushButton(const std::string& text, int id, int x, int y, int cx, int cy,
                                              DWORD style = 0);
    PLATFORM_API static DialogItem DefPushButton(const std::string& text, int id, int x, int y, int cx, int cy,
                                                 DWORD style = 0);
    PLATFORM_API static DialogItem LText(const std::string& text, int id, int x, int y, int cx, int cy,
                                         DWORD style = 0);
    PLATFORM_API static DialogItem RText(const std::string& text, int id, int x, int y, int cx, int cy,
                                         DWORD style = 0);
    PLATFORM_API static DialogItem CText(const std::string& text, int id, int x, int y, int cx, int cy,
                                         DWORD style = 0);
    // A static that shows the icon registered under `icon` (the resource script's ICON item).
    PLATFORM_API static DialogItem Icon(UINT icon, int id, int x, int y, int cx, int cy, DWORD style = 0);
    PLATFORM_API static DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD style = 0);
    PLATFORM_API static DialogItem CheckBox(const std::string& text, int id, int x, int y, int cx, int cy,
                                            DWORD style = 0);
    PLATFORM_API static DialogItem AutoCheckBox(const std::string& text, int id, int x, int y, int cx, int cy,
                                                DWORD style = 0);
    PLATFORM_API static DialogItem RadioButton(const std::string& text, int id, int x, int y, int cx, int cy,
                                               DWORD style = 0);
    PLATFORM_API static DialogItem AutoRadioButton(const std::string& text, int id, int x, int y, int cx, int cy,
                                                   DWORD style = 0);
    PLATFORM_API static DialogItem GroupBox(const std::string& text, int id, int x, int y, int cx, int cy,
                                            DWORD style = 0);
    PLATFORM_API static DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD style = CBS_DROPDOWNLIST);
    PLATFORM_API static DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD style = 0);
    // The same item without WS_VISIBLE.
    DialogItem Hidden() const
    {
        DialogItem item = *this;
        item.style &= ~WS_VISIBLE;
        return item;
    }
};

struct DialogTemplate {
    std::string caption;
    int x = 0;  // dialog units; (0, 0) or DS_CENTER centres the dialog on its owner
    int y = 0;
    int cx = 0;  // client area, dialog units
    int cy = 0;
    DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    DWORD exStyle = 0;
    std::string fontName = "MS Shell Dlg";
    int fontPoints = 8;  // 0: the system font
    std::vector<DialogItem> items;
};

// Registers (or replaces) the template of a resource id. Any thread.
PLATFORM_API void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate);
PLATFORM_API bool UnregisterDialogTemplate(UINT id);
PLATFORM_API bool FindDialogTemplate(UINT id, DialogTemplate& dialogTemplate);
// The client size in pixels of a dialog made from the template (its units from its font), as
// a property page reports it before its window exists. UI thread.
PLATFORM_API SIZE DialogTemplateClientSize(const DialogTemplate& dialogTemplate);

}  // namespace platform

class PLATFORM_API CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog and returns its result (-1 when it could not be made).
    virtual INT_PTR DoModal();
    // A modeless dialog; shown when its template has WS_VISIBLE.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    // DoModal with this template instead of a registered one.
    BOOL InitModalIndirect(const platform::DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }
    // Enter, Escape: the default button and IDCANCEL, unless the focused control wants them.
    BOOL IsDialogMessage(LPMSG msg);
    BOOL PreTranslateMessage(MSG* msg) override;

    UINT GetTemplateId() const { return m_templateId; }
    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

protected:
    DECLARE_MESSAGE_MAP()
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDialogOK();
    afx_msg void OnDialogCancel();

private:
    friend class CDialogModalLoop;
    bool MakeWindow(const platform::DialogTemplate& dialogTemplate, HWND parent);
    bool LoadTemplate(platform::DialogTemplate& dialogTemplate) const;

    UINT m_templateId = 0;
    platform::DialogTemplate m_indirect;
    bool m_useIndirect = false;
    CFont m_font;
    int m_modalResult = -1;
    bool m_ended = false;
    bool m_modal = false;                      // inside DoModal
    class CDialogModalLoop* m_loop = nullptr;  // the loop of a DoModal that is running
};

// --- Dialog data exchange ----------------------------------------------------------------------

class PLATFORM_API CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    int m_idLastControl = 0;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Puts the focus on the last control and stops the exchange (throws CUserException).
    [[noreturn]] void Fail();
};

PLATFORM_API void DDX_Text(CDataExchange* dx, int id, CString& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, UINT& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, long& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, unsigned long& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, short& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, BYTE& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, double& value);
PLATFORM_API void DDX_Text(CDataExchange* dx, int id, float& value);
PLATFORM_API void DDX_Check(CDataExchange* dx, int id, int& value);
// `id` is the first button of a WS_GROUP group; value is the index of the checked one, -1 none.
PLATFORM_API void DDX_Radio(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_CBIndex(CDataExchange* dx, int id, int& index);
PLATFORM_API void DDX_CBString(CDataExchange* dx, int id, CString& value);
PLATFORM_API void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
PLATFORM_API void DDX_LBIndex(CDataExchange* dx, int id, int& index);
PLATFORM_API void DDX_LBString(CDataExchange* dx, int id, CString& value);
PLATFORM_API void DDX_LBStringExact(CDataExchange* dx, int id, CString& value);
PLATFORM_API void DDX_Scroll(CDataExchange* dx, int id, int& value);
PLATFORM_API void DDX_Slider(CDataExchange* dx, int id, int& value);
// Subclasses the dialog's control into `control` (once).
PLATFORM_API void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Range checks, applied when saving; a value out of range is reported and fails the exchange.
PLATFORM_API void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue);
PLATFORM_API void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT minValue, UINT maxValue);
PLATFORM_API void DDV_MinMaxLong(CDataExchange* dx, long value, long minValue, long maxValue);
PLATFORM_API void DDV_MinMaxDWord(CDataExchange* dx, DWORD value, DWORD minValue, DWORD maxValue);
PLATFORM_API void DDV_MinMaxShort(CDataExchange* dx, short value, short minValue, short maxValue);
PLATFORM_API void DDV_MinMaxByte(CDataExchange* dx, BYTE value, BYTE minValue, BYTE maxValue);
PLATFORM_API void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double minValue, double maxValue);
PLATFORM_API void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float minValue, float maxValue);
// Limits the edit control when loading, checks the length (bytes) when saving.
PLATFORM_API void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
