// Edit fields (CEdit), single- and multi-line: windows of the built-in class "Edit" drawn
// by a Qt widget. They answer EM_* and notify their parent with WM_COMMAND (EN_CHANGE ...).
//
// Threads: UI thread. Ownership: as CWnd (the object owns nothing but its link).
// Texts are UTF-8; positions inside texts (EM_SETSEL ...) count bytes.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#define WC_EDIT "Edit"

#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_MULTILINE 0x0004u
#define ES_UPPERCASE 0x0008u
#define ES_LOWERCASE 0x0010u
#define ES_PASSWORD 0x0020u
#define ES_AUTOVSCROLL 0x0040u
#define ES_AUTOHSCROLL 0x0080u
#define ES_NOHIDESEL 0x0100u
#define ES_OEMCONVERT 0x0400u
#define ES_READONLY 0x0800u
#define ES_WANTRETURN 0x1000u
#define ES_NUMBER 0x2000u

#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_GETLIMITTEXT 0x00D5
// The cue banner, a grey hint shown while a single-line edit is empty: wParam TRUE shows it also
// while the edit has the focus; lParam the text (UTF-8, as every text of this layer). Get:
// wParam the buffer, lParam its size in bytes.
#define EM_SETCUEBANNER 0x1501
#define EM_GETCUEBANNER 0x1502

// The class library's standard edit command identifiers (WM_COMMAND of menus and accelerators).
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B

class PLATFORM_API CEdit : public CWnd {
public:
    ~CEdit() override;  // out of line: this library holds the class's virtual table
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Byte positions; end -1 selects to the end, start -1 removes the selection.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void SetSel(DWORD selection, BOOL noScroll = FALSE)
    {
        SetSel(LOWORD(selection), static_cast<short>(HIWORD(selection)), noScroll);
    }
    void GetSel(int& start, int& end) const;
    DWORD GetSel() const;
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    // 0: the largest limit.
    void LimitText(int maxChars = 0);
    void SetLimitText(UINT maxChars) { LimitText(static_cast<int>(maxChars)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();
    int GetLineCount() const;
    // Multi-line edits: scrolls the text by lines and characters (false for a single line);
    // the topmost visible line.
    BOOL LineScroll(int lines, int characters = 0);
    int GetFirstVisibleLine() const;
    int LineIndex(int line = -1) const;
    int LineLength(int charIndex = -1) const;
    int GetLine(int line, LPTSTR buffer, int maxLength) const;
    void SetPasswordChar(TCHAR character);
    TCHAR GetPasswordChar() const;
    // The hint shown while the single-line edit is empty (and not focused, unless drawFocused);
    // FALSE for a multi-line edit.
    BOOL SetCueBanner(LPCTSTR text, BOOL drawFocused = FALSE);
    CString GetCueBanner() const;
};
