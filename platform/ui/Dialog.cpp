// Dialog templates, the dialog window class, and CDialog with its modal loop.
#include "platform/ui/Dialog.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/core/MessageBoxTestSeam.h"
#include "platform/ui/DialogClass.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/WindowHost.h"

#include <QEventLoop>
#include <QWidget>

#include <cstring>
#include <map>
#include <mutex>

using platform::DialogItem;
using platform::DialogTemplate;

// --- Template items ------------------------------------------------------------------------------

namespace platform {

namespace {

// The font of a template's dialog: made in `font` from the template's name and size, or the
// system font for a size of 0.
HFONT DialogTemplateFont(const DialogTemplate& dialogTemplate, CFont& font)
{
    // A CFont reused for a second window still holds the first font, so that one is released
    // before a new one is made. The returned handle belongs to `font` whenever one is created
    // here, so the caller keeps `font` alive as long as windows use the handle.
    font.DeleteObject();
    if (dialogTemplate.fontPoints > 0) {
        LOGFONT log{};
        // A negative height asks for the character height rather than the cell height. At the
        // fixed 96 pixels per inch, 8 points give MulDiv(8, 96, 72) = 11, so lfHeight is -11.
        log.lfHeight = -MulDiv(dialogTemplate.fontPoints, 96, 72);
        log.lfWeight = FW_NORMAL;
        log.lfCharSet = DEFAULT_CHARSET;
        // A longer face name is cut to LF_FACESIZE - 1 bytes; the zeroed struct supplies the
        // terminator that strncpy then leaves out.
        std::strncpy(log.lfFaceName, dialogTemplate.fontName.c_str(), LF_FACESIZE - 1);
        if (font.CreateFontIndirect(&log))
            return font;
    }
    // Also reached when the font could not be created. A stock font is not owned by `font`, so
    // later deletions there do not touch it.
    return reinterpret_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
}

DialogItem Item(const std::string& className, const std::string& text, int id, DWORD style, int x, int y, int cx,
                int cy, DWORD exStyle = 0)
{
    DialogItem item;
    item.className = className;
    item.text = text;
    item.id = id;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    // Each item built here starts visible, whatever style the caller passes. To begin hidden,
    // clear the bit in the returned item or hide the control once it exists.
    item.style = style | WS_VISIBLE;
    item.exStyle = exStyle;
    return item;
}

// The mutex guards both maps. They are separate, so a class may be set before its template is
// registered, and it stays when the template is unregistered.
struct TemplateRegistry {
    std::mutex mutex;
    std::map<UINT, DialogTemplate> templates;
    std::map<UINT, std::string> classes;  // templates whose dialogs have a class of their own
};

TemplateRegistry& Templates()
{
    // Built on first use, so a static initialiser in another file can register a template whatever
    // the order of initialisation.
    static TemplateRegistry* registry = new TemplateRegistry();  // lives until the process ends
    return *registry;
}

}  // namespace

DialogItem DialogItem::Control(const std::string& text, int id, const std::string& className, DWORD style, int x, int y,
                               int cx, int cy, DWORD exStyle)
{
    return Item(className, text, id, style, x, y, cx, cy, exStyle);
}

DialogItem DialogItem::PushButton(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    // In this and the following factories `style` is OR-ed onto the defaults: a caller can add
    // bits but cannot take away WS_TABSTOP, for instance.
    return Item(WC_BUTTON, text, id, BS_PUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::DefPushButton(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_BUTTON, text, id, BS_DEFPUSHBUTTON | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::LText(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    // WS_GROUP starts a new group at the label, which closes a run of radio buttons placed before
    // it.
    return Item(WC_STATIC, text, id, SS_LEFT | WS_GROUP | style, x, y, cx, cy);
}

DialogItem DialogItem::RText(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_STATIC, text, id, SS_RIGHT | WS_GROUP | style, x, y, cx, cy);
}

DialogItem DialogItem::CText(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_STATIC, text, id, SS_CENTER | WS_GROUP | style, x, y, cx, cy);
}

DialogItem DialogItem::Icon(UINT icon, int id, int x, int y, int cx, int cy, DWORD style)
{
    // The icon number travels as the item's text in the Windows "#number" form: icon 128 becomes
    // "#128".
    return Item(WC_STATIC, "#" + std::to_string(icon), id, SS_ICON | style, x, y, cx, cy);
}

DialogItem DialogItem::EditText(int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_EDIT, "", id, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::CheckBox(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_BUTTON, text, id, BS_CHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::AutoCheckBox(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_BUTTON, text, id, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::RadioButton(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    // Unlike the other buttons, radio buttons get no WS_TABSTOP. The caller passes WS_GROUP and
    // WS_TABSTOP in `style` for the button that opens a group.
    return Item(WC_BUTTON, text, id, BS_RADIOBUTTON | style, x, y, cx, cy);
}

DialogItem DialogItem::AutoRadioButton(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_BUTTON, text, id, BS_AUTORADIOBUTTON | style, x, y, cx, cy);
}

DialogItem DialogItem::GroupBox(const std::string& text, int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_BUTTON, text, id, BS_GROUPBOX | style, x, y, cx, cy);
}

DialogItem DialogItem::ComboBox(int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_COMBOBOX, "", id, WS_TABSTOP | style, x, y, cx, cy);
}

DialogItem DialogItem::ListBox(int id, int x, int y, int cx, int cy, DWORD style)
{
    return Item(WC_LISTBOX, "", id, LBS_NOTIFY | WS_BORDER | WS_TABSTOP | style, x, y, cx, cy);
}

void RegisterDialogTemplate(UINT id, DialogTemplate dialogTemplate)
{
    std::lock_guard lock(Templates().mutex);
    // Registering an id again replaces its template; dialogs already built worked from a copy and
    // do not change.
    Templates().templates[id] = std::move(dialogTemplate);
}

bool UnregisterDialogTemplate(UINT id)
{
    std::lock_guard lock(Templates().mutex);
    return Templates().templates.erase(id) > 0;
}

bool FindDialogTemplate(UINT id, DialogTemplate& dialogTemplate)
{
    std::lock_guard lock(Templates().mutex);
    const auto it = Templates().templates.find(id);
    if (it == Templates().templates.end())
        return false;
    // The copy is made under the lock, so the caller can build from it while another thread
    // replaces the entry. When the id is unknown the output is left untouched.
    dialogTemplate = it->second;
    return true;
}

SIZE DialogTemplateClientSize(const DialogTemplate& dialogTemplate)
{
    // The font serves only for measuring and is released on return.
    CFont font;
    const SIZE units = platform::ui::detail::DialogBaseUnits(DialogTemplateFont(dialogTemplate, font));
    // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
    // base height. With base units of 6 x 13, a 200 x 100 template measures 300 x 163 pixels,
    // since MulDiv rounds 162.5 up.
    return SIZE{MulDiv(dialogTemplate.cx, units.cx, 4), MulDiv(dialogTemplate.cy, units.cy, 8)};
}

}  // namespace platform

// --- The dialog window class -------------------------------------------------------------------

namespace platform::ui::detail {

namespace {

// What a dialog window keeps beyond a plain window: its default button.
class DialogHost final : public WindowHost {
public:
    using WindowHost::WindowHost;
    // 0 means that no default was set; DM_GETDEFID then looks for a button with the default style.
    UINT defId = 0;
};

HWND FindDefaultButton(HWND dialog)
{
    for (HWND child : ChildWindows(dialog)) {
        if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            return child;
    }
    return nullptr;
}

void SetDefaultButton(HWND dialog, UINT id)
{
    auto* host = dynamic_cast<DialogHost*>(WindowHost::Of(dialog));
    // The old default is looked up and reset before the new one is styled; the other way round,
    // the search could return the new button and leave two with the default look.
    if (HWND old = FindDefaultButton(dialog); old && static_cast<UINT>(GetDlgCtrlID(old)) != id)
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (HWND button = GetDlgItem(dialog, static_cast<int>(id))) {
        // Only push buttons are restyled, because BM_SETSTYLE would turn a check box or radio
        // button into a push button.
        if (SendMessage(button, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))
            SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    // The id is kept even when no such button exists, so DM_GETDEFID reports it all the same.
    if (host)
        host->defId = id;
}

LRESULT CALLBACK DialogWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* host = dynamic_cast<DialogHost*>(WindowHost::Of(hwnd));
    switch (message) {
    case WM_INITDIALOG:
        // TRUE lets MakeWindow put the focus on the first tab stop when no handler answers this
        // message.
        return TRUE;
    case DM_GETDEFID: {
        UINT id = host ? host->defId : 0;
        if (!id) {
            if (HWND button = FindDefaultButton(hwnd))
                id = static_cast<UINT>(GetDlgCtrlID(button));
        }
        // The id is in the low word and DC_HASDEFID in the high word, so a caller can tell a real
        // default from the plain 0 that means none.
        return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        SetDefaultButton(hwnd, static_cast<UINT>(wParam));
        return TRUE;
    case WM_CLOSE: {
        // The close box stands for the Cancel button (when it is not disabled).
        const HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        // The window is not destroyed here: the command leads to OnCancel, which decides. Without
        // a Cancel button the command is still sent, with a null control handle.
        if (!cancel || IsWindowEnabled(cancel))
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam says that wParam is the window to focus. Otherwise wParam
        // is a direction from the current focus: 0 for the next tab stop, nonzero for the previous
        // one.
        const HWND target =
            LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(hwnd, GetFocus(), wParam != 0);
        if (target) {
            SetFocus(target);
            // Controls that support a selection, such as edits, get all their text selected, so
            // typing replaces it.
            if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
                SendMessage(target, 0x00B1 /* EM_SETSEL */, 0, -1);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        // The dialog asks for no keys itself, so IsDialogMessage still handles Enter and Escape
        // when the focus is on the dialog window.
        return 0;
    default:
        return platform::UiDefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

void RegisterDialogClassAs(const char* className)
{
    // A class background may be a system colour index plus 1 in place of a brush handle; the 1
    // keeps index 0 distinct from a null brush.
    RegisterHostClass(className, CS_DBLCLKS | CS_SAVEBITS,
                      reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1)), &MakeHost<DialogHost>,
                      &DialogWndProc);
}

void RegisterDialogClass()
{
    RegisterDialogClassAs(WC_DIALOG);
}

}  // namespace platform::ui::detail

namespace platform {

BOOL RegisterDialogWindowClass(LPCSTR className)
{
    if (className == nullptr || *className == '\0')
        return FALSE;
    // The built-in classes must exist before the lookup, or one of their names would seem free.
    platform::ui::detail::EnsureBuiltinClasses();
    WNDCLASSEX existing{};
    existing.cbSize = sizeof existing;
    // Repeating a registration succeeds. A name held by a class with a different window procedure
    // is refused, since its windows would not behave as dialogs.
    if (::GetClassInfoEx(nullptr, className, &existing))
        return existing.lpfnWndProc == &platform::ui::detail::DialogWndProc ? TRUE : FALSE;
    platform::ui::detail::RegisterDialogClassAs(className);
    return TRUE;
}

void SetDialogTemplateClass(UINT templateId, LPCSTR className)
{
    // A null or empty name removes the entry, which returns the template to WC_DIALOG. The name
    // itself is not checked here.
    std::lock_guard lock(Templates().mutex);
    if (className == nullptr || *className == '\0')
        Templates().classes.erase(templateId);
    else
        Templates().classes[templateId] = className;
}

namespace {

std::string DialogTemplateClass(UINT templateId)
{
    // The name is returned by value because the map entry may change as soon as the lock is
    // released.
    std::lock_guard lock(Templates().mutex);
    const auto it = Templates().classes.find(templateId);
    return it == Templates().classes.end() ? std::string(WC_DIALOG) : it->second;
}

}  // namespace

}  // namespace platform

// --- The modal loop ------------------------------------------------------------------------------

// One DoModal's nested loop; the dialog knows only its own loop, for EndDialog.
class CDialogModalLoop {
public:
    // The previous loop is remembered and put back by the destructor, so that EndDialog reaches
    // the innermost loop running for this dialog.
    explicit CDialogModalLoop(CDialog& dialog) : m_dialog(dialog), m_previous(dialog.m_loop) { m_dialog.m_loop = this; }
    ~CDialogModalLoop() { m_dialog.m_loop = m_previous; }
    CDialogModalLoop(const CDialogModalLoop&) = delete;
    CDialogModalLoop& operator=(const CDialogModalLoop&) = delete;

    void Run()
    {
        // EndDialog may already have been called while the window was being shown, when there was
        // no loop to quit. Entering exec then would wait for a quit that has already been missed.
        if (!m_dialog.m_ended)
            m_loop.exec(QEventLoop::DialogExec);
    }
    void Quit() { m_loop.quit(); }

private:
    CDialog& m_dialog;
    CDialogModalLoop* m_previous;
    QEventLoop m_loop;
};

namespace {

// While a modal dialog runs its owner is disabled (WS_DISABLED), without greying its widget:
// Qt's modality keeps the input away from it.
class OwnerDisabled {
public:
    // An owner that is already disabled is left alone. If a nested dialog took it over, ending the
    // inner one would enable the owner while the outer one still runs.
    explicit OwnerDisabled(HWND owner) : m_owner(owner && IsWindowEnabled(owner) ? owner : nullptr)
    {
        if (!m_owner)
            return;
        // The quiet flag is set before the window is disabled, so that it is in force when the
        // state changes; the destructor clears it only after enabling.
        if (auto* host = platform::ui::detail::WindowHost::Of(m_owner))
            host->SetQuietDisable(true);
        EnableWindow(m_owner, FALSE);
    }
    ~OwnerDisabled()
    {
        // The owner may have been destroyed while the dialog ran.
        if (!m_owner || !IsWindow(m_owner))
            return;
        EnableWindow(m_owner, TRUE);
        if (auto* host = platform::ui::detail::WindowHost::Of(m_owner))
            host->SetQuietDisable(false);
        SetActiveWindow(m_owner);
    }
    OwnerDisabled(const OwnerDisabled&) = delete;
    OwnerDisabled& operator=(const OwnerDisabled&) = delete;

private:
    HWND m_owner;
};

}  // namespace

// --- CDialog -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
ON_COMMAND(IDOK, OnDialogOK)
ON_COMMAND(IDCANCEL, OnDialogCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId) {}

CDialog::~CDialog()
{
    // This covers modeless dialogs still open. The derived part of the object is already gone, so
    // overrides in derived classes no longer run for messages sent during this destruction.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

bool CDialog::LoadTemplate(DialogTemplate& dialogTemplate) const
{
    // A template given to InitModalIndirect takes precedence over the id. Either way the caller
    // gets a copy, which DoModal relies on to change the style.
    if (m_useIndirect) {
        dialogTemplate = m_indirect;
        return true;
    }
    return platform::FindDialogTemplate(m_templateId, dialogTemplate);
}

bool CDialog::MakeWindow(const DialogTemplate& dialogTemplate, HWND parent)
{
    // The window stays hidden while its controls are made and WM_INITDIALOG runs; the callers show
    // it afterwards.
    DWORD style = dialogTemplate.style & ~WS_VISIBLE;
    // DS_CONTROL marks a page inside another dialog, so it counts as a child even without
    // WS_CHILD.
    const bool child = (style & (WS_CHILD | DS_CONTROL)) != 0;
    if (child)
        style = (style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP);

    // The dialog's font decides its units.
    const HFONT font = platform::DialogTemplateFont(dialogTemplate, m_font);
    const SIZE units = platform::ui::detail::DialogBaseUnits(font);
    auto toX = [&](int dlu) { return MulDiv(dlu, units.cx, 4); };
    auto toY = [&](int dlu) { return MulDiv(dlu, units.cy, 8); };

    // The template gives the client size. A top-level window is enlarged by its frame and caption
    // below, while a child keeps the converted size.
    RECT outer{0, 0, toX(dialogTemplate.cx), toY(dialogTemplate.cy)};
    if (!child)
        ::AdjustWindowRectEx(&outer, style, FALSE, dialogTemplate.exStyle);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    int x = toX(dialogTemplate.x);
    int y = toY(dialogTemplate.y);
    if (!child) {
        CRect area;
        if (parent)
            ::GetWindowRect(parent, &area);
        else
            ::SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
        // A position of (0, 0) also means centred. With a parent at left 100 and 800 wide, a
        // dialog 300 wide goes to x = 100 + (800 - 300) / 2 = 350.
        if ((dialogTemplate.style & DS_CENTER) || (dialogTemplate.x == 0 && dialogTemplate.y == 0)) {
            x = area.left + (area.Width() - width) / 2;
            y = area.top + (area.Height() - height) / 2;
        } else {
            x += area.left;
            y += area.top;
        }
    }
    // Create also passes through CreateIndirect, but with m_useIndirect cleared, so a class set
    // for its template id is still found here.
    const std::string windowClass =
        m_useIndirect ? std::string(WC_DIALOG) : platform::DialogTemplateClass(m_templateId);
    if (!CWnd::CreateEx(dialogTemplate.exStyle | WS_EX_CONTROLPARENT, windowClass.c_str(),
                        dialogTemplate.caption.c_str(), style, x, y, width, height, parent, nullptr))
        return false;
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    for (const DialogItem& item : dialogTemplate.items) {
        const HWND control =
            ::CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             toX(item.x), toY(item.y), toX(item.cx), toY(item.cy), m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
        // A control that cannot be made does not stop the dialog: it is logged and skipped, and
        // code that later looks up this id must expect a null handle.
        if (!control) {
            CString line;
            line.Format("Dialog \"%s\": control %d of class \"%s\" could not be made\n", dialogTemplate.caption.c_str(),
                        item.id, item.className.c_str());
            OutputDebugStringA(line);
            continue;
        }
        ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        platform::CompleteWindowCreation(control);
    }
    // Storing the id now keeps the default known even if button styles change later.
    if (HWND button = platform::ui::detail::FindDefaultButton(m_hWnd))
        ::SendMessage(m_hWnd, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(button)), 0);

    // The first tab stop is found before WM_INITDIALOG because the message carries it. A FALSE
    // answer means the handler chose the focus itself, and the handler may also have destroyed the
    // control.
    const HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE);
    const LRESULT focusFirst = ::SendMessage(m_hWnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0);
    if (focusFirst && first && ::IsWindow(first))
        ::SetFocus(first);
    // A WM_INITDIALOG handler can destroy the dialog, which is reported as a failure.
    return m_hWnd && ::IsWindow(m_hWnd);
}

INT_PTR CDialog::DoModal()
{
    DialogTemplate dialogTemplate;
    if (!LoadTemplate(dialogTemplate))
        return -1;
    dialogTemplate.style &= ~(WS_CHILD | DS_CONTROL);  // a modal dialog is a window of its own
    dialogTemplate.style |= WS_POPUP;
    // The owner is the given parent, else the main window, else the active window. If this dialog
    // is itself the main window it has no handle yet, so the active window is used.
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    if (!owner && AfxGetMainWnd())
        owner = AfxGetMainWnd()->GetSafeHwnd();
    if (!owner)
        owner = ::GetActiveWindow();
    // The parent may be a control or a page, but it is the whole top-level window that has to be
    // disabled.
    if (owner)
        owner = ::GetAncestor(owner, GA_ROOT);

    // Being a local object, it enables the owner again on each way out, including a failed
    // MakeWindow.
    OwnerDisabled ownerDisabled(owner);
    m_modal = true;
    // Reset before MakeWindow, because OnInitDialog may already call EndDialog; resetting later
    // would lose that end and its result.
    m_ended = false;
    m_modalResult = -1;
    if (!MakeWindow(dialogTemplate, owner)) {
        m_modal = false;
        return -1;
    }
    // A dialog ended in OnInitDialog is never shown and runs no loop.
    if (!m_ended) {
        const platform::MessageBoxHandler hook = platform::TestSeamHandler(&platform::InstalledMessageBoxAnswerer);
        // The program's main window is no question to answer: its loop runs on any display.
        const bool mainWindow = AfxGetMainWnd() == this;
        if (!mainWindow && (hook || !platform::IsUiInteractive())) {
            // Nobody to ask, or a test that answers: the answer stands for the button pressed.
            int answer = 0;
            // The answerer sees a finished but hidden dialog and may work its controls through the
            // handle. An answer of 0 counts as none given and becomes IDOK.
            if (hook)
                answer = hook(platform::MessageBoxRequest{m_hWnd, "dialog " + std::to_string(m_templateId),
                                                          dialogTemplate.caption, MB_OKCANCEL});
            if (answer == 0)
                answer = IDOK;
            if (!hook) {
                CString line;
                line.Format("Dialog \"%s\" answered %s (the display cannot interact)\n", dialogTemplate.caption.c_str(),
                            platform::MessageBoxAnswerName(answer));
                OutputDebugStringA(line);
            }
            if (m_ended) {
                // The answerer worked the dialog itself (keys, its buttons) until it ended: that end stands.
            } else if (answer == IDOK) {
                OnOK();
            } else if (answer == IDCANCEL) {
                OnCancel();
            } else {
                // Other answers end the dialog directly, without the data transfer of OnOK: an
                // answer of IDYES makes DoModal return IDYES.
                EndDialog(answer);
            }
            if (!m_ended)
                EndDialog(IDCANCEL);  // the values were refused and nobody can correct them
        } else {
            // Qt applies a change of modality only when a window is shown, so this has to come
            // before ShowWindow.
            if (auto* host = platform::ui::detail::WindowHost::Of(m_hWnd); host && host->Widget())
                host->Widget()->setWindowModality(Qt::ApplicationModal);
            ShowWindow(SW_SHOW);
            CDialogModalLoop loop(*this);
            loop.Run();
        }
    }
    if (!m_ended)
        m_modalResult = IDCANCEL;  // the loop ended with the application
    // The result is saved first, since a handler running during DestroyWindow could call EndDialog
    // and overwrite it.
    const INT_PTR result = m_modalResult;
    if (m_hWnd && ::IsWindow(m_hWnd)) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    // Clears the effect of an earlier InitModalIndirect, whose template would otherwise be loaded
    // in place of this id.
    m_useIndirect = false;
    m_pParentWnd = parent;
    DialogTemplate dialogTemplate;
    if (!LoadTemplate(dialogTemplate))
        return FALSE;
    return CreateIndirect(dialogTemplate, parent);
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    m_pParentWnd = parent;
    // With m_modal false and no loop, EndDialog hides the window.
    m_modal = false;
    m_ended = false;
    if (!MakeWindow(dialogTemplate, parent ? parent->GetSafeHwnd() : nullptr))
        return FALSE;
    // MakeWindow left the window hidden, so it appears only if the template asks for it. A child
    // page is shown without activation, which leaves the active window as it is.
    if (dialogTemplate.style & WS_VISIBLE)
        ShowWindow((dialogTemplate.style & WS_CHILD) || (dialogTemplate.style & DS_CONTROL) ? SW_SHOWNA : SW_SHOW);
    return TRUE;
}

BOOL CDialog::InitModalIndirect(const DialogTemplate& dialogTemplate, CWnd* parent)
{
    // No window is made yet: the template is copied for a later DoModal, so the caller's object
    // need not outlive this call.
    m_indirect = dialogTemplate;
    m_useIndirect = true;
    m_pParentWnd = parent;
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    // The result and the flag are set before the loop is told to quit, because DoModal reads both
    // once it returns.
    m_modalResult = result;
    m_ended = true;
    // With a loop running, it is told to quit. A modal dialog without one, as during OnInitDialog,
    // only records the end for DoModal to notice. A modeless dialog is hidden but not destroyed;
    // that is left to its owner or the destructor.
    if (m_loop)
        m_loop->Quit();
    else if (!m_modal && m_hWnd)
        ShowWindow(SW_HIDE);
}

LRESULT CDialog::HandleInitDialog(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The answer goes back to MakeWindow, where FALSE means that the focus has been set by the
    // handler.
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the member variables. An override that needs this must call the base
    // version, after its own controls are ready to take values.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // the user was told what is wrong; the dialog stays
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnDialogOK()
{
    // Enter and a click on the OK button arrive here as commands; the unattended path in DoModal
    // calls OnOK directly.
    OnOK();
}

void CDialog::OnDialogCancel()
{
    // Escape, the close box and the Cancel button all come through here.
    OnCancel();
}

void CDialog::NextDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // TRUE marks wParam as a window handle rather than a direction, unlike the two calls above.
    if (control)
        ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT id)
{
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}

DWORD CDialog::GetDefID() const
{
    // This is the packed answer, not a bare id: callers check the high word for DC_HASDEFID and
    // take the id from the low word.
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // A child dialog (a page inside another dialog) leaves the dialog keys to its top window.
    if (!msg || msg->message != WM_KEYDOWN || (GetStyle() & WS_CHILD))
        return FALSE;
    return IsDialogMessage(msg);
}

BOOL CDialog::IsDialogMessage(LPMSG msg)
{
    if (!msg || msg->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    // Keys for windows outside this dialog are left to normal dispatch.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    const UINT code =
        msg->hwnd
            ? static_cast<UINT>(::SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)))
            : 0;
    switch (msg->wParam) {
    case VK_RETURN: {
        // A control that wants all keys, such as a multi-line edit, receives Enter itself.
        if (code & DLGC_WANTALLKEYS)
            return FALSE;
        // A focused push button comes first, then the default button, and IDOK if there is
        // neither. With the focus in an edit and a default id of 5, Enter sends the command for 5.
        UINT id = IDOK;
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = static_cast<UINT>(::GetDlgCtrlID(msg->hwnd));  // a focused push button is the one pressed
        } else if (const DWORD defId = GetDefID(); HIWORD(defId) == DC_HASDEFID) {
            id = LOWORD(defId);
        }
        const HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id));
        // A disabled button uses up the key with a beep. A missing button does not block it: the
        // command goes out with a null control, so Enter can reach OnOK in a dialog without an OK
        // button.
        if (button && !::IsWindowEnabled(button)) {
            ::MessageBeep(0);
            return TRUE;
        }
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_ESCAPE: {
        if (code & DLGC_WANTALLKEYS)
            return FALSE;
        // As with the close box, Escape works without a Cancel button, and a disabled one blocks
        // it.
        const HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        if (cancel && !::IsWindowEnabled(cancel)) {
            ::MessageBeep(0);
            return TRUE;
        }
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return TRUE;
    }
    default:
        return FALSE;  // Tab and the arrows move the focus through Qt's focus chain
    }
}
