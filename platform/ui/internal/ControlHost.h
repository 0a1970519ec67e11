// The hosts of the layer's control classes (private to libplatform_ui): each makes its Qt
// widget, answers its control messages and notifies its parent. The public control classes
// (Static.h, Button.h, Edit.h, ComboBox.h, ListBox.h, ScrollBar.h and the common controls)
// call these methods directly.
// UI thread; owned like every WindowHost (deleted after WM_NCDESTROY).
#pragma once

#include "platform/ui/ImageList.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ControlNotify.h"
#include "platform/ui/internal/StaticLabelWidget.h"
#include "platform/ui/internal/WindowHost.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <QString>

#include <initializer_list>

#include <string>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QScrollBar;
class QSlider;
class QTableWidget;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QValidator;

namespace platform::ui::detail {

// The layer's text (UTF-8) of a widget's text.
inline std::string Utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// A parent's answer to a WM_CTLCOLOR* message: the context's text colour, background mode and
// background colour as the parent left them, and what its brush paints with (Qt::NoBrush for a
// hollow brush).
struct CtlColorAnswer {
    QRgb text = 0;
    int backgroundMode = OPAQUE;
    QRgb background = 0;
    QBrush fill{Qt::NoBrush};
};

// What every control shares: default font and classic palette, input passed to the widget
// unless a subclass took it, focus notifications, and the WM_CTLCOLOR* colours of its parent.
class ControlHost : public WindowHost {
public:
    using WindowHost::WindowHost;
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    template <class T>
    static T* As(HWND hwnd)
    {
        return dynamic_cast<T*>(WindowHost::Of(hwnd));
    }

protected:
    bool PaintsNatively() const override { return true; }
    virtual UINT DialogCode() const { return 0; }
    // The WM_CTLCOLOR* message asked before each repaint (0: none).
    virtual UINT CtlColorMessage() const { return 0; }
    virtual void OnFocusChanged(bool gained) { (void)gained; }
    // Font, palette and focus policy every control widget starts with.
    void Prepare(QWidget* widget, bool takesFocus);
    // Asks the parent (CtlColorMessage) and shows its answer (ShowCtlColor).
    void ApplyCtlColor();
    // The text colour and the brush's colour (a solid brush's; else the button face) in the
    // widget's palette.
    virtual void ShowCtlColor(const CtlColorAnswer& answer);
    LRESULT Notify(NMHDR& header);
    LRESULT NotifyCode(UINT code);
    // An owner-drawn control's paint: WM_DRAWITEM to the parent with the paint context, the
    // client rectangle, the control type (ODT_*) and the item state (ODS_*).
    void PaintByOwner(UINT controlType, UINT itemState);
    // NM_SETFOCUS or NM_KILLFOCUS, for the controls that report their focus with WM_NOTIFY.
    void NotifyFocus(bool gained)
    {
        NMHDR header{};
        header.code = gained ? NM_SETFOCUS : NM_KILLFOCUS;
        Notify(header);
    }
    // A key pressed in a list or tree view: the view's own key-down notification (`KeyDown`:
    // its NM*KEYDOWN structure, `code`: its notification code), then NM_RETURN for Enter.
    template <class KeyDown>
    void NotifyKeyDown(UINT code, WPARAM key)
    {
        KeyDown info{};
        info.hdr.code = code;
        info.wVKey = static_cast<WORD>(key);
        Notify(info.hdr);
        if (key == VK_RETURN) {
            NMHDR header{};
            header.code = NM_RETURN;
            Notify(header);
        }
    }

    // Set while the program changes the control, so that Qt's signals are not taken for the user.
    int m_programmatic = 0;
    class Programmatic {
    public:
        explicit Programmatic(ControlHost& host) : m_host(host) { ++m_host.m_programmatic; }
        ~Programmatic() { --m_host.m_programmatic; }
        Programmatic(const Programmatic&) = delete;
        Programmatic& operator=(const Programmatic&) = delete;

    private:
        ControlHost& m_host;
    };

private:
    QRgb m_appliedText = 0;
    QRgb m_appliedBack = 0;
    bool m_colorsApplied = false;
};

// Shows a colour that the program set on a control in roles of its widget's palette;
// CLR_DEFAULT stands for the system colour `systemDefault` (COLOR_*). Nothing without a widget.
void ShowColorInPalette(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, COLORREF color,
                        int systemDefault);

class StaticHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP Bitmap() const { return m_bitmap; }
    // SS_ICON: shows the icon's picture; returns the previous icon.
    HICON SetIcon(HICON icon);
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTextChanged(const char* text) override;
    void OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle) override;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    bool PaintsNatively() const override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSTATIC; }
    // Also the widget's background: the brush, and the text's cells in OPAQUE mode.
    void ShowCtlColor(const CtlColorAnswer& answer) override;

private:
    void ApplyStyle();
    // SS_OWNERDRAW: WM_DRAWITEM to the parent with the paint context.
    void PaintOwnerDrawn();
    StaticLabelWidget* m_label = nullptr;
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
};

class ButtonHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    int Check() const;
    void SetCheck(int check);
    UINT State() const;
    void SetHighlight(bool highlight);
    void SetButtonStyle(UINT style);
    void Click();
    // BM_SETIMAGE / BM_GETIMAGE: the picture of one kind (IMAGE_ICON, IMAGE_BITMAP); setting one
    // replaces a picture of the other kind. Returns the previous picture of that kind.
    HANDLE SetImage(UINT kind, HANDLE image);
    HANDLE Image(UINT kind) const;
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTextChanged(const char* text) override;
    void OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle) override;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override;
    UINT CtlColorMessage() const override;
    void OnFocusChanged(bool gained) override;

private:
    UINT Kind() const;
    void OnClicked();
    // Puts the picture (or none) on the widget; BS_ICON/BS_BITMAP buttons then hide their text.
    void ApplyImage();
    QAbstractButton* m_button = nullptr;
    int m_check = BST_UNCHECKED;
    bool m_highlight = false;
    HICON m_icon = nullptr;          // not owned
    HBITMAP m_bitmap = nullptr;      // not owned
    BUTTON_IMAGELIST m_imageList{};  // BCM_SETIMAGELIST's record; the list is not owned
};

// BS_OWNERDRAW buttons: a surface that the parent draws on WM_DRAWITEM (ODT_BUTTON; a parent
// that leaves it to the default handling has the button's own class draw it, CButton::DrawItem).
// The button is pushed (ODS_SELECTED, BST_PUSHED) while the left mouse button holds it down over
// it, while the space bar is held, or while BM_SETSTATE says so; letting go over it is a click
// (BN_CLICKED). Its widget is made at creation: the style is read then.
class OwnerDrawButtonHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeWidget(QWidget* parent) override { return WindowHost::MakeWidget(parent); }
    bool PaintsNatively() const override { return false; }
    UINT DialogCode() const override;

private:
    void Paint();
    void SetPushed(bool pushed);
    void Clicked();
    bool m_pushed = false;       // shown pushed
    bool m_tracking = false;     // the left mouse button went down on the button and is held
    bool m_spaceDown = false;    // the space bar went down on the button and is held
    HICON m_icon = nullptr;      // BM_SETIMAGE's picture, for the drawing code; not owned
    HBITMAP m_bitmap = nullptr;  // not owned
};

class EditHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    std::string Text() const;
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text);
    void SetLimit(int limit);
    int Limit() const { return m_limit; }
    void SetReadOnly(bool readOnly);
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool CanUndo() const;
    void Undo();
    void Clipboard(UINT message);
    int LineCount() const;
    // Multi-line edits: scrolls by lines and characters; the topmost visible line.
    bool LineScroll(int lines, int characters);
    int FirstVisibleLine() const;
    int LineIndex(int line) const;
    int LineLength(int charIndex) const;
    std::string Line(int line) const;
    void SetPasswordChar(char character);
    char PasswordChar() const { return m_passwordChar; }
    // The cue banner (single-line edits only); false for a multi-line edit.
    bool SetCueBanner(const std::string& text, bool drawFocused);
    const std::string& CueBanner() const { return m_cueBanner; }
    // The caret's top-left corner in client coordinates.
    POINT CaretPos() const;
    // The up-down (UDS_ARROWKEYS) whose buddy this field is: the up and down arrow keys step it.
    void SetArrowKeyUpDown(HWND upDown) { m_arrowKeyUpDown = upDown; }
    HWND ArrowKeyUpDown() const { return m_arrowKeyUpDown; }
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTextChanged(const char* text) override;

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override;
    UINT CtlColorMessage() const override;
    void OnFocusChanged(bool gained) override;

private:
    void OnQtTextChanged();
    // A typed (or sent) printable character, inserted as the field's own typing would.
    void InsertCharacter(WPARAM code);
    // Shows the cue banner as the field's placeholder, or none while focused unless asked.
    void ApplyCueBanner(bool focused);
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_multi = nullptr;
    QValidator* m_validator = nullptr;  // limits what the user types into a single-line edit
    int m_limit = 0x7FFFFFFE;           // bytes; Windows' largest limit
    bool m_modified = false;
    char m_passwordChar = 0;
    HWND m_arrowKeyUpDown = nullptr;  // checked with IsWindow at use
    std::string m_cueBanner;
    bool m_cueWhenFocused = false;
};

// An arrow key on an up-down's buddy: one step of the up-down (+1 towards its upper end) while
// the up-down is enabled; its release ends the steps. Defined with the up-down.
void StepUpDownByKey(HWND upDown, int direction);
void EndUpDownKeySteps(HWND upDown);

class ComboHost : public ControlHost {
public:
    using ControlHost::ControlHost;
    int Count() const;
    int CurSel() const;
    int SetCurSel(int index);
    int Add(const std::string& text);
    int Insert(int index, const std::string& text);
    int Delete(int index);
    void Reset();
    bool ItemText(int index, std::string& text) const;
    int SetData(int index, DWORD_PTR data);
    DWORD_PTR Data(int index) const;
    int Find(int startAfter, const std::string& text, bool exact) const;
    void ShowDropDown(bool show);
    bool Dropped() const { return m_dropped; }
    int DroppedWidth() const { return m_droppedWidth; }
    void SetDroppedWidth(int width) { m_droppedWidth = width; }
    int FieldHeight() const;
    // CB_GETCOMBOBOXINFO.
    bool ComboBoxInfo(COMBOBOXINFO* info) const;
    int DropHeight() const { return m_dropHeight; }
    void SetEditSel(int start, int end);
    DWORD EditSel() const;
    void SetLimit(int limit);
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnTextChanged(const char* text) override;
    // Called by the widget when its list opens or closes.
    void OnDropped(bool dropped);

    // Input to the open list that the widget hands on between Begin and End: a line chosen by
    // the mouse or by Return, or a step of the arrow keys (the line the list then shows is
    // `steppedTo`).
    enum class ListInput { None, MousePick, KeyPick, KeyStep };
    void BeginListInput(ListInput input);
    void EndListInput(int steppedTo);
    // The user's choice stored in the widget (QComboBox::activated).
    void OnActivated();

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    QSize ConstrainSize(const QSize& requested) override;
    UINT DialogCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS; }
    UINT CtlColorMessage() const override { return WM_CTLCOLOREDIT; }
    void OnFocusChanged(bool gained) override;

    // The extended combo box (ComboBoxEx.cpp): its CBEM_* messages; false when not one of them.
    bool ExtendedProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void RefreshExtendedIcons();
    // CBEN_ENDEDIT with the reason (CBENF_*), when the user changed the edit field since the last.
    void EndExtendedEdit(int why);

    bool m_extended = false;        // a ComboBoxEx32 window
    bool m_editChanged = false;     // the user typed since the last CBEN_ENDEDIT
    HIMAGELIST m_images = nullptr;  // borrowed from the program
    QComboBox* m_combo = nullptr;

private:
    bool m_dropped = false;
    ListInput m_listInput = ListInput::None;
    int m_selectionBeforeInput = -1;
    bool m_closeUpHeld = false;  // the list closed for a choice that is not stored yet
    int m_droppedWidth = 0;
    int m_dropHeight = 100;  // pixels of the list below the field (the rest of the window's height)
    bool m_extendedUi = false;
    friend class ComboWidget;
};

// The extended combo box: a combo box whose items also carry pictures of an image list.
class ComboExHost final : public ComboHost {
public:
    using ComboHost::ComboHost;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
};

class ListBoxHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    int Count() const;
    int CurSel() const;
    int SetCurSel(int index);
    int Add(const std::string& text);
    int Insert(int index, const std::string& text);
    int Delete(int index);
    void Reset();
    bool ItemText(int index, std::string& text) const;
    int SetData(int index, DWORD_PTR data);
    DWORD_PTR Data(int index) const;
    int Find(int startAfter, const std::string& text, bool exact) const;
    int Selected(int index) const;
    int SetSelected(int index, bool select);
    std::vector<int> SelectedItems() const;
    int TopIndex() const;
    int SetTopIndex(int index);
    int ItemHeight() const;
    int ItemRect(int index, RECT& rect) const;
    int Caret() const;
    int SetCaret(int index);
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    UINT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    UINT CtlColorMessage() const override { return WM_CTLCOLORLISTBOX; }
    void OnFocusChanged(bool gained) override;

private:
    bool Multiple() const;
    QListWidget* m_list = nullptr;
};

class ScrollBarHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    int SetInfo(const SCROLLINFO& info);
    void GetInfo(SCROLLINFO& info) const { m_model.Get(info); }
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeWidget(QWidget* parent) override;
    UINT CtlColorMessage() const override { return WM_CTLCOLORSCROLLBAR; }

private:
    void OnAction(int action);
    void OnReleased();
    void Send(UINT code, int pos);
    ScrollModel m_model;
    QScrollBar* m_bar = nullptr;
};

}  // namespace platform::ui::detail
