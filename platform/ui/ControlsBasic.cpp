// The shared part of the control hosts, and the static, button and edit controls with their
// classes CStatic, CButton and CEdit.
#include "platform/core/Messages.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/Mnemonics.h"
#include "platform/ui/internal/PushButtonWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QTextBlock>

#include <cstring>

namespace platform::ui::detail {

namespace {

// Runs Windows-style static, button and edit windows on top of Qt widgets. MakeWidget picks the Qt
// widget from the window's style bits; after that, messages arrive in a host's ControlProc, which
// answers from its own fields or from the widget and passes the rest to its base class. In the
// other direction, Qt signals become notification codes for the parent, and a native paint first
// asks the parent for colours and stores them in the widget's palette. The CStatic, CButton and
// CEdit methods reach the same hosts by direct call or by message. Text positions crossing this
// boundary are UTF-8 bytes, while Qt counts UTF-16 units.
QColor Sys(int index)
{
    return QColor(ToRgb(GetSysColor(index)));
}

// Takes the widget's palette by value, overwrites the roles listed here with system colours and
// returns the copy, so roles that are not named keep what Qt gave them.
QPalette ClassicPalette(QPalette palette)
{
    palette.setColor(QPalette::Window, Sys(COLOR_3DFACE));
    palette.setColor(QPalette::WindowText, Sys(COLOR_WINDOWTEXT));
    palette.setColor(QPalette::Base, Sys(COLOR_WINDOW));
    palette.setColor(QPalette::AlternateBase, Sys(COLOR_3DFACE));
    palette.setColor(QPalette::Text, Sys(COLOR_WINDOWTEXT));
    palette.setColor(QPalette::Button, Sys(COLOR_3DFACE));
    palette.setColor(QPalette::ButtonText, Sys(COLOR_BTNTEXT));
    palette.setColor(QPalette::Highlight, Sys(COLOR_HIGHLIGHT));
    palette.setColor(QPalette::HighlightedText, Sys(COLOR_HIGHLIGHTTEXT));
    palette.setColor(QPalette::Light, Sys(COLOR_3DHILIGHT));
    palette.setColor(QPalette::Midlight, Sys(COLOR_3DLIGHT));
    palette.setColor(QPalette::Dark, Sys(COLOR_3DSHADOW));
    palette.setColor(QPalette::Shadow, Sys(COLOR_3DDKSHADOW));
    palette.setColor(QPalette::ToolTipBase, Sys(COLOR_INFOBK));
    palette.setColor(QPalette::ToolTipText, Sys(COLOR_INFOTEXT));
    // setColor without a group writes the active, inactive and disabled groups alike. The disabled
    // colours must therefore come after the general ones, or the general calls would wipe out the
    // grey.
    palette.setColor(QPalette::Disabled, QPalette::Text, Sys(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Sys(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Sys(COLOR_GRAYTEXT));
    palette.setColor(QPalette::Disabled, QPalette::Base, Sys(COLOR_3DFACE));
    return palette;
}

// Byte offsets of UTF-8 text (the layer's positions) and UTF-16 indexes (Qt's).
int ByteToIndex(const QString& text, int bytes)
{
    // Zero and negative positions map to the start, and positions at or past the end map to the
    // text's length, so callers can pass unchecked numbers.
    if (bytes <= 0)
        return 0;
    const QByteArray utf8 = text.toUtf8();
    if (bytes >= utf8.size())
        return static_cast<int>(text.size());
    // Decodes the first bytes and counts the resulting UTF-16 units. In "aéb" the é takes two
    // bytes, so byte 3 gives the prefix "aé" and index 2.
    return static_cast<int>(QString::fromUtf8(utf8.left(bytes)).size());
}

// The reverse of ByteToIndex: encodes the text before the index and counts its bytes. In "aéb",
// index 2 gives 3.
int IndexToByte(const QString& text, int index)
{
    return static_cast<int>(text.left(index).toUtf8().size());
}

// Fills a caller's buffer in the manner of WM_GETTEXT: the capacity includes the terminating zero,
// and the result is the number of bytes copied without it. A null buffer or zero capacity writes
// nothing and returns 0.
LRESULT CopyOut(const std::string& text, WPARAM capacity, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out || capacity == 0)
        return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    // Steps back while the first byte left out is a UTF-8 continuation byte. For "aé" with
    // capacity 3, length starts at 2, byte 2 is the second half of é, so length drops to 1 and "a"
    // is copied. When the whole text fits, the loop does not run.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;  // never cut a character in two
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

std::string WindowTextOf(HWND hwnd)
{
    const int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    // The string was sized from the length asked for beforehand plus a terminator. Cutting it at
    // the first zero drops that terminator, and any slack if fewer bytes were delivered.
    text.resize(std::strlen(text.c_str()));
    return text;
}

// What the user may type into an edit field: at most `limit` bytes of UTF-8, digits only for
// ES_NUMBER. The program's own texts (WM_SETTEXT) are not held to it, as on Windows.
class EditValidator final : public QValidator {
public:
    EditValidator(bool digitsOnly, QObject* parent) : QValidator(parent), m_digitsOnly(digitsOnly) {}
    void SetLimit(int bytes) { m_limit = bytes; }

    // Gives Acceptable or Invalid and no Intermediate answer. The limit is compared with the UTF-8
    // size, so with a limit of 3 the text "éé" (4 bytes) is Invalid although it has two
    // characters. An empty text passes, also for digits only.
    State validate(QString& input, int& /*position*/) const override
    {
        if (input.toUtf8().size() > m_limit)
            return Invalid;
        if (m_digitsOnly) {
            for (QChar c : input) {
                if (!c.isDigit())
                    return Invalid;
            }
        }
        return Acceptable;
    }

private:
    bool m_digitsOnly;
    int m_limit = 0x7FFFFFFE;
};

}  // namespace

// --- ControlHost ---------------------------------------------------------------------------------

void ControlHost::Prepare(QWidget* widget, bool takesFocus)
{
    // Called by the MakeWidget methods on a fresh widget. Font and palette are set on the widget
    // itself, so they do not depend on what it would inherit from its Qt parent.
    widget->setFont(DefaultGuiFont());
    widget->setPalette(ClassicPalette(widget->palette()));
    if (!takesFocus)
        widget->setFocusPolicy(Qt::NoFocus);
    else
        widget->setFocusPolicy((Style() & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
}

// Asks the parent for this control's colours, as Windows does with its WM_CTLCOLOR messages. The
// parent gets a temporary device context, sets text colour, background colour and mode on it and
// returns a brush; these are read back and given to ShowCtlColor. Nothing happens when the control
// names no message, or while parent or widget is missing.
void ControlHost::ApplyCtlColor()
{
    const UINT message = CtlColorMessage();
    const HWND parent = ParentHwnd();
    QWidget* widget = Widget();
    if (!message || !parent || !widget)
        return;
    HDC hdc = CreateScreenDc();
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(Hwnd())));
    if (!brush) {
        // A parent that gave no brush is answered by the default handling.
        brush = reinterpret_cast<HBRUSH>(
            ::DefWindowProc(parent, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(Hwnd())));
    }
    CtlColorAnswer answer;
    // The parent's answer lives in the device context, so the colours, and the brush lookup below
    // that needs the same context, must be finished before DeleteDC.
    answer.text = ToRgb(GetTextColor(hdc));
    answer.backgroundMode = GetBkMode(hdc);
    answer.background = ToRgb(GetBkColor(hdc));
    if (const BrushObject* fill = brush ? FindBrush(brush) : nullptr) {
        const DcState* dc = GdiRegistry::Instance().FindDc(hdc);
        answer.fill = dc ? BrushOf(*fill, dc->a) : QBrush(Qt::NoBrush);
    } else {
        // A missing or unknown brush still yields a fill, the system face colour, so ShowCtlColor
        // does not have to handle an absent answer.
        answer.fill = QBrush(Sys(COLOR_3DFACE));
    }
    DeleteDC(hdc);
    ShowCtlColor(answer);
}

// Turns the parent's answer into palette colours. The widget is used without a null test, so the
// caller must have checked it, as ApplyCtlColor does.
void ControlHost::ShowCtlColor(const CtlColorAnswer& answer)
{
    const UINT message = CtlColorMessage();
    QWidget* widget = Widget();
    const QRgb text = answer.text;
    // A palette role takes a single colour here, so a fill that is not solid, such as a hatch,
    // falls back to the system face colour.
    const QRgb back = answer.fill.style() == Qt::SolidPattern ? answer.fill.color().rgb() : Sys(COLOR_3DFACE).rgb();
    // Stops when both colours are already shown. Setting a palette makes Qt repaint, and WM_PAINT
    // asks for the colours again, so without this test each paint could cause the next one.
    if (m_colorsApplied && text == m_appliedText && back == m_appliedBack)
        return;
    m_colorsApplied = true;
    m_appliedText = text;
    m_appliedBack = back;
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Active, role, QColor(text)),
            palette.setColor(QPalette::Inactive, role, QColor(text));
    const QPalette::ColorRole backRole =
        (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) ? QPalette::Base : QPalette::Window;
    palette.setColor(backRole, QColor(back));
    // A read-only edit asks with WM_CTLCOLORSTATIC and shows that brush in its text area.
    if (message == WM_CTLCOLORSTATIC && (qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QLineEdit*>(widget)))
        palette.setColor(QPalette::Base, QColor(back));
    widget->setPalette(palette);
}

void ShowColorInPalette(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, COLORREF color,
                        int systemDefault)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    // CLR_DEFAULT is a marker and not a colour, so it is replaced by the given system colour
    // before the conversion to Qt's format.
    const QColor shown(ToRgb(color == CLR_DEFAULT ? GetSysColor(systemDefault) : color));
    for (QPalette::ColorRole role : roles)
        palette.setColor(role, shown);
    widget->setPalette(palette);
}

LRESULT ControlHost::NotifyCode(UINT code)
{
    return NotifyParentCommand(code);
}

// Lets the parent draw the control: builds a DRAWITEMSTRUCT that covers the whole client area and
// sends it with WM_DRAWITEM. The static host uses it through PaintOwnerDrawn. The record lives on
// the stack, so the receiver must not keep its address after the call.
void ControlHost::PaintByOwner(UINT controlType, UINT itemState)
{
    const HWND hwnd = Hwnd();
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint enclose the message because the device context is valid between
    // them. They also run when there is no parent, so the paint request is completed even if
    // nobody draws.
    HDC hdc = BeginPaint(hwnd, &paint);
    DRAWITEMSTRUCT record{};
    record.CtlType = controlType;
    record.CtlID = static_cast<UINT>(ControlId());
    record.itemAction = ODA_DRAWENTIRE;
    record.itemState = itemState;
    record.hwndItem = hwnd;
    record.hDC = hdc;
    GetClientRect(hwnd, &record.rcItem);
    if (const HWND parent = ParentHwnd())
        SendMessage(parent, WM_DRAWITEM, record.CtlID, reinterpret_cast<LPARAM>(&record));
    EndPaint(hwnd, &paint);
}

// Fills in the sender's handle and id and sends WM_NOTIFY; the caller sets the code. The header is
// often the first member of a larger structure, so it goes by reference and its address is passed
// on, which also lets the receiver write results into that structure. Without a window to notify
// the result is 0.
LRESULT ControlHost::Notify(NMHDR& header)
{
    const HWND parent = NotifyHwnd();
    if (!parent)
        return 0;
    header.hwndFrom = Hwnd();
    header.idFrom = static_cast<UINT_PTR>(ControlId());
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT ControlHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // This range test comes before the switch and returns, so a derived host that wants a mouse or
    // key message has to take it in its own ControlProc before calling this one.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST)) {
        RequestNative();  // the widget handles its own input
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        // Colours are fetched before the widget paints, so that this paint already shows the
        // parent's current answer.
        ApplyCtlColor();
        RequestNative();
        return 0;
    case WM_ERASEBKGND:
        return TRUE;  // the widget paints its whole area
    case WM_SETFOCUS:
        OnFocusChanged(true);
        return 0;
    case WM_KILLFOCUS:
        OnFocusChanged(false);
        return 0;
    case WM_GETDLGCODE:
        return DialogCode();
    case WM_SETCURSOR:
        return TRUE;  // the widget shows its own cursor
    default:
        return WindowHost::ControlProc(message, wParam, lParam);
    }
}

// --- Static ------------------------------------------------------------------------------------

namespace {

// Names the static types that are painted with GDI calls in StaticHost::ControlProc and have no
// label. Keep this list in step with the inner switch there: a type added here without a case of
// its own would be drawn as an etched frame.
bool IsDrawnStatic(DWORD style)
{
    switch (style & SS_TYPEMASK) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT:
    case SS_ETCHEDFRAME:
        return true;
    default:
        return false;
    }
}

bool IsOwnerDrawnStatic(DWORD style)
{
    return (style & SS_TYPEMASK) == SS_OWNERDRAW;
}

// The registered icon that an SS_ICON static's text names ("#128", as a dialog template's ICON
// item gives it); null for any other text.
HICON NamedIcon(const char* text)
{
    if (text == nullptr || text[0] != '#' || text[1] == '\0')
        return nullptr;
    UINT id = 0;
    for (const char* digit = text + 1; *digit != '\0'; ++digit) {
        // Testing the value before multiplying keeps it from overflowing: it is at most 65535 at
        // this point, so the next step gives at most 655359. "#128" goes 1, 12, 128.
        if (*digit < '0' || *digit > '9' || id > 0xFFFFu)
            return nullptr;
        id = id * 10 + static_cast<UINT>(*digit - '0');
    }
    // The loop can end with a number just over the limit, as "#65536" does, so the range is
    // checked once more before the lookup.
    return id <= 0xFFFFu ? platform::LoadIconResource(id) : nullptr;
}

}  // namespace

// True for the types shown by a label. ControlProc uses the answer to choose which base class gets
// the messages it does not handle itself.
bool StaticHost::PaintsNatively() const
{
    const DWORD style = Style();
    return !IsDrawnStatic(style) && !IsOwnerDrawnStatic(style);
}

void StaticHost::PaintOwnerDrawn()
{
    PaintByOwner(ODT_STATIC, IsWindowEnabled(Hwnd()) ? 0u : ODS_DISABLED);
}

// Owner-drawn and GDI-drawn types get the plain window surface and leave m_label unset, which is
// why the other methods test m_label before using it. All other types get a label.
QWidget* StaticHost::MakeWidget(QWidget* parent)
{
    const DWORD style = Style();
    if (IsOwnerDrawnStatic(style)) {
        QWidget* surface = WindowHost::MakeWidget(parent);
        // On an owner-drawn static without SS_NOTIFY the mouse goes through to the window below,
        // matching what ApplyStyle does for a label.
        surface->setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
        return surface;
    }
    if (IsDrawnStatic(style))
        return WindowHost::MakeWidget(parent);
    auto* label = new HostedWidget<StaticLabelWidget>(this, parent);
    m_label = label;
    Prepare(label, false);
    // Style and text may have been set before the label existed, so both are applied now. m_label
    // must already be assigned, since both calls return at once without it.
    ApplyStyle();
    OnTextChanged(WindowTextOf(Hwnd()).c_str());
    return label;
}

// Translates the style bits into label settings. It runs at creation and again after each style
// change, so every setting is written in both directions and a removed bit is undone.
void StaticHost::ApplyStyle()
{
    if (!m_label)
        return;
    const DWORD style = Style();
    Qt::Alignment alignment = Qt::AlignLeft;
    // The type is a number in the low bits and not a set of flags, so it is masked and compared.
    // SS_CENTER with SS_CENTERIMAGE gives centred both ways; a type without a case is
    // left-aligned.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER:
        alignment = Qt::AlignHCenter;
        break;
    case SS_RIGHT:
        alignment = Qt::AlignRight;
        break;
    default:
        break;
    }
    alignment |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    m_label->setAlignment(alignment);
    const UINT type = style & SS_TYPEMASK;
    // Of the text types, the plain left, centred and right ones break long lines; others, such as
    // SS_LEFTNOWORDWRAP, stay on one line.
    m_label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    m_label->setFrameStyle((style & SS_SUNKEN) ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    // Without this, Qt would guess the format, and a text that looks like markup would be rendered
    // as rich text.
    m_label->setTextFormat(Qt::PlainText);
    // Without SS_NOTIFY a static lets the mouse through to the window below it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
}

void StaticHost::OnTextChanged(const char* text)
{
    if (!m_label)
        return;
    if ((Style() & SS_TYPEMASK) == SS_ICON) {
        // An icon static shows no text: a text that names an icon shows that icon.
        if (const HICON icon = NamedIcon(text))
            SetIcon(icon);
        // Returns even when the text names no icon, so an icon static keeps its present picture
        // and shows no text.
        return;
    }
    const QString string = QString::fromUtf8(text);
    // SS_NOPREFIX means that an ampersand is an ordinary character, so the text then goes to the
    // label untouched.
    m_label->setText((Style() & SS_NOPREFIX) ? string : WithoutPrefix(string));
}

// A style change keeps the widget made at creation; its settings are adjusted and, where needed, a
// repaint is requested. Changes to the extended style stop after the base class has seen them.
void StaticHost::OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle)
{
    ControlHost::OnStyleChanged(index, oldStyle, newStyle);
    if (index != GWL_STYLE)
        return;
    ApplyStyle();
    if (IsOwnerDrawnStatic(newStyle) && Widget()) {
        // Drawn by its owner, the static gets every mouse message, as a window of its own does.
        Widget()->setAttribute(Qt::WA_TransparentForMouseEvents, !(newStyle & SS_NOTIFY));
        // Qt otherwise reports mouse moves just while a button is held down; tracking delivers
        // them all the time.
        Widget()->setMouseTracking(true);
    }
    // The exclusive-or leaves the bits that differ, and the mask keeps those of the type. Going
    // from SS_LEFT (0) to SS_OWNERDRAW (0xD) leaves 0xD and repaints; switching SS_NOTIFY alone
    // leaves 0.
    if ((oldStyle ^ newStyle) & SS_TYPEMASK)
        Invalidate(QRegion(QRect(QPoint(0, 0), ClientSize())), true);  // drawn another way now
}

// Adds to the palette colours what a palette cannot hold: the fill itself and the background
// behind the text. The label gets it on each call, because the base method returns early when its
// two colours are unchanged although the brush or the mode may still differ.
void StaticHost::ShowCtlColor(const CtlColorAnswer& answer)
{
    ControlHost::ShowCtlColor(answer);
    if (!m_label)
        return;
    StaticBackground background;
    background.fill = answer.fill;
    // In opaque mode Windows paints the background colour behind the text and in the gaps of a
    // hatched brush. In transparent mode both stay unset and the fill shows through.
    if (answer.backgroundMode == OPAQUE) {
        if (IsHatched(answer.fill))
            background.hatchGaps = QColor(answer.background);
        background.textCells = QColor(answer.background);
    }
    m_label->SetBackground(background);
}

// Stores the handle and returns the earlier one, as STM_SETIMAGE does. Neither handle is deleted
// here, so both stay the caller's responsibility. A handle that FindBitmap does not know clears
// the picture.
HBITMAP StaticHost::SetBitmap(HBITMAP bitmap)
{
    const HBITMAP previous = m_bitmap;
    m_bitmap = bitmap;
    if (m_label) {
        BitmapObject* object = FindBitmap(bitmap);
        // The copy detaches the label's picture from the bitmap: later drawing into the bitmap
        // does not show until it is set again.
        m_label->setPixmap(object ? QPixmap::fromImage(object->surface->Image().copy()) : QPixmap());
    }
    return previous;
}

// Stores the icon and also its bitmap in m_bitmap, so a later STM_GETIMAGE for a bitmap returns
// the icon's one. The return value is the earlier icon, not the earlier bitmap.
HICON StaticHost::SetIcon(HICON icon)
{
    const HICON previous = m_icon;
    m_icon = icon;
    m_bitmap = platform::IconBitmap(icon);
    if (m_label) {
        // The icon's picture keeps its see-through pixels (its mask); the bitmap behind the
        // handle holds their colour.
        const QImage picture = IconPicture(icon);
        m_label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    }
    return previous;
}

LRESULT StaticHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const DWORD style = Style();
    switch (message) {
    case WM_PAINT:
        // Owner-drawn and GDI-drawn types finish their painting here and return. A label's
        // WM_PAINT leaves the switch and reaches ControlHost, which fetches the colours and lets
        // the widget paint.
        if (IsOwnerDrawnStatic(style)) {
            PaintOwnerDrawn();
            return 0;
        }
        if (IsDrawnStatic(style)) {
            PAINTSTRUCT paint;
            HDC hdc = BeginPaint(Hwnd(), &paint);
            RECT box;
            GetClientRect(Hwnd(), &box);
            switch (style & SS_TYPEMASK) {
            case SS_BLACKRECT:
                FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
                break;
            case SS_GRAYRECT:
                FillRect(hdc, &box, GetSysColorBrush(COLOR_3DSHADOW));
                break;
            case SS_WHITERECT:
                FillRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
                break;
            case SS_BLACKFRAME:
                FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
                break;
            case SS_GRAYFRAME:
                FrameRect(hdc, &box, GetSysColorBrush(COLOR_3DSHADOW));
                break;
            case SS_WHITEFRAME:
                FrameRect(hdc, &box, GetSysColorBrush(COLOR_WINDOW));
                break;
            case SS_ETCHEDHORZ:
                DrawEdge(hdc, &box, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
                break;
            case SS_ETCHEDVERT:
                DrawEdge(hdc, &box, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
                break;
            // SS_ETCHEDFRAME ends up here, being the one type accepted by IsDrawnStatic that has
            // no case above.
            default:
                DrawEdge(hdc, &box, EDGE_ETCHED, BF_RECT);
                break;
            }
            EndPaint(Hwnd(), &paint);
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (style & SS_NOTIFY)
            NotifyCode(STN_CLICKED);
        // After the notification the message still goes on to the base class, so normal mouse
        // handling is not lost.
        break;
    case WM_LBUTTONDBLCLK:
        if (style & SS_NOTIFY)
            NotifyCode(STN_DBLCLK);
        break;
    case WM_ENABLE:
        if (style & SS_NOTIFY)
            NotifyCode(wParam ? STN_ENABLE : STN_DISABLE);
        return 0;
    case STM_SETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(SetBitmap(reinterpret_cast<HBITMAP>(lParam))) : 0;
    case STM_GETIMAGE:
        return wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap) : 0;
    case STM_SETICON:
        return reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(wParam)));
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(m_icon);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    // Without a label there is no Qt control to paint or take input, so ControlHost is bypassed:
    // it would pass mouse, key and paint messages to native handling.
    if (!PaintsNatively())
        return WindowHost::ControlProc(message, wParam, lParam);
    return ControlHost::ControlProc(message, wParam, lParam);
}

// --- Button ------------------------------------------------------------------------------------

UINT ButtonHost::Kind() const
{
    return Style() & BS_TYPEMASK;
}

// Chooses among a group box, a radio button, a check box and a push button. Check and radio kinds
// with BS_PUSHLIKE become checkable push buttons. A group box returns early and leaves m_button
// unset, so methods working on m_button do nothing for it.
QWidget* ButtonHost::MakeWidget(QWidget* parent)
{
    const DWORD style = Style();
    const UINT kind = style & BS_TYPEMASK;
    const QString text = QString::fromUtf8(WindowTextOf(Hwnd()).c_str());
    QWidget* widget = nullptr;
    const bool checkKind = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
    const bool radioKind = kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    if (kind == BS_GROUPBOX) {
        auto* box = new HostedWidget<QGroupBox>(this, text, parent);
        Prepare(box, false);
        // The frame encloses other controls but has no input of its own, so mouse events pass
        // through it to what lies below.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        return box;
    }
    if ((checkKind || radioKind) && !(style & BS_PUSHLIKE)) {
        if (radioKind) {
            auto* radio = new HostedWidget<QRadioButton>(this, text, parent);
            radio->setAutoExclusive(false);  // groups follow WS_GROUP, handled here
            m_button = radio;
        } else {
            auto* check = new HostedWidget<QCheckBox>(this, text, parent);
            check->setTristate(kind == BS_3STATE || kind == BS_AUTO3STATE);
            m_button = check;
        }
    } else {
        auto* push = new HostedWidget<PushButtonWidget>(this, text, parent);
        push->SetButtonStyle(style);
        push->setCheckable(checkKind || radioKind);
        push->setDefault(kind == BS_DEFPUSHBUTTON);
        // Inside a dialog Qt would otherwise let a focused push button become the default by
        // itself; here the default follows the button style.
        push->setAutoDefault(false);
        m_button = push;
    }
    widget = m_button;
    Prepare(widget, true);
    // The button is also the connection's context object, so Qt drops the connection when the
    // button is destroyed. This one signal serves mouse, keyboard and Click.
    QObject::connect(m_button, &QAbstractButton::clicked, m_button, [this] { OnClicked(); });
    ApplyImage();
    return widget;
}

// Icon and bitmap exclude each other: setting one forgets the other. The result is the earlier
// handle of the same kind, so setting an icon over a bitmap returns null. An unknown kind changes
// nothing and returns null.
HANDLE ButtonHost::SetImage(UINT kind, HANDLE image)
{
    HANDLE previous = nullptr;
    if (kind == IMAGE_ICON) {
        previous = m_icon;
        m_icon = static_cast<HICON>(image);
        m_bitmap = nullptr;
    } else if (kind == IMAGE_BITMAP) {
        previous = m_bitmap;
        m_bitmap = static_cast<HBITMAP>(image);
        m_icon = nullptr;
    } else {
        return nullptr;
    }
    ApplyImage();
    return previous;
}

HANDLE ButtonHost::Image(UINT kind) const
{
    if (kind == IMAGE_ICON)
        return m_icon;
    return kind == IMAGE_BITMAP ? m_bitmap : nullptr;
}

// Rebuilds picture and caption from the stored handles. It is called after creation and after each
// picture change, so pictures that were set before the widget existed appear as soon as it does.
void ButtonHost::ApplyImage()
{
    if (!m_button)
        return;
    // A picture list wins over BM_SETIMAGE's picture: its first picture normally, its fourth
    // when the button is disabled.
    if (m_imageList.himl != nullptr && ImageList_GetImageCount(m_imageList.himl) > 0) {
        const int count = ImageList_GetImageCount(m_imageList.himl);
        const QImage normal = ImageListPicture(m_imageList.himl, 0);
        QIcon icon(QPixmap::fromImage(normal));
        // The fourth picture has index 3 and thus needs a list of at least four. With a shorter
        // list no disabled picture is given and Qt derives one from the first.
        if (count > 3)
            icon.addPixmap(QPixmap::fromImage(ImageListPicture(m_imageList.himl, 3)), QIcon::Disabled);
        m_button->setIcon(icon);
        m_button->setIconSize(normal.size());
        m_button->setText(QString::fromUtf8(WindowTextOf(Hwnd()).c_str()));
        return;
    }
    const HBITMAP source = m_icon != nullptr ? platform::IconBitmap(m_icon) : m_bitmap;
    BitmapObject* object = source != nullptr ? FindBitmap(source) : nullptr;
    // With no usable picture the caption is shown even if BS_ICON or BS_BITMAP is set, so the
    // button is not left blank when it has a text.
    if (object == nullptr) {
        m_button->setIcon(QIcon());
        m_button->setText(QString::fromUtf8(WindowTextOf(Hwnd()).c_str()));
        return;
    }
    // QIcon makes the greyed picture of a disabled button itself; an icon keeps its see-through
    // pixels.
    const QImage icon = m_icon != nullptr ? IconPicture(m_icon) : QImage();
    // An icon's own picture is preferred, and the bitmap serves when there is none. The bitmap is
    // copied, so later drawing into it does not alter the button.
    const QPixmap picture = QPixmap::fromImage(icon.isNull() ? object->surface->Image().copy() : icon);
    m_button->setIcon(QIcon(picture));
    m_button->setIconSize(picture.size());
    // The caption gives way to the picture just with BS_ICON or BS_BITMAP; otherwise both are
    // shown. OnTextChanged applies the same rule to new texts.
    const bool pictureOnly = (Style() & (BS_ICON | BS_BITMAP)) != 0;
    m_button->setText(pictureOnly ? QString() : QString::fromUtf8(WindowTextOf(Hwnd()).c_str()));
}

void ButtonHost::OnStyleChanged(int index, DWORD oldStyle, DWORD newStyle)
{
    ControlHost::OnStyleChanged(index, oldStyle, newStyle);
    if (auto* push = dynamic_cast<PushButtonWidget*>(m_button); push && index == GWL_STYLE)
        push->SetButtonStyle(newStyle);
}

// Applies a click to the check state and then tells the parent. Qt has already toggled a checkable
// button at this point, but m_check still holds the state before the click; the new state is
// worked out from m_check and SetCheck makes the widget agree.
void ButtonHost::OnClicked()
{
    if (m_programmatic)
        return;
    Busy busy(*this);
    const UINT kind = Kind();
    switch (kind) {
    case BS_AUTOCHECKBOX:
        // An indeterminate box becomes checked on the next click, since just the checked state
        // leads to unchecked.
        SetCheck(m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
    case BS_AUTO3STATE:
        // Windows' order: unchecked, checked, indeterminate.
        SetCheck(m_check == BST_UNCHECKED ? BST_CHECKED : (m_check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED));
        break;
    case BS_AUTORADIOBUTTON: {
        SetCheck(BST_CHECKED);
        const HWND parent = ParentHwnd();
        // GetNextDlgGroupItem goes round the group and comes back to its start, so the loop ends
        // at this button or when no item is returned. Check boxes and manual radio buttons in the
        // same group are left alone.
        for (HWND other = GetNextDlgGroupItem(parent, Hwnd(), FALSE); other && other != Hwnd();
             other = GetNextDlgGroupItem(parent, other, FALSE)) {
            if (auto* button = As<ButtonHost>(other); button && button->Kind() == BS_AUTORADIOBUTTON)
                button->SetCheck(BST_UNCHECKED);
        }
        break;
    }
    default:
        SetCheck(m_check);  // manual buttons keep their state until the program sets it
        break;
    }
    // Sent last, so that a handler which reads the check state sees the new one, including the
    // cleared radio buttons.
    NotifyCode(BN_CLICKED);
}

// The stored value counts just for check and radio kinds. A push button reports unchecked even if
// BM_SETCHECK gave it another value.
int ButtonHost::Check() const
{
    const UINT kind = Kind();
    const bool checkable = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE ||
                           kind == BS_AUTO3STATE || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    return checkable ? m_check : BST_UNCHECKED;
}

// m_check is the authority and is stored first, even without a widget; the widget is then brought
// in line. A radio button or push-like button has no third look, so it shows indeterminate as
// unchecked while m_check keeps the value.
void ButtonHost::SetCheck(int check)
{
    m_check = check;
    if (!m_button)
        return;
    // While the guard lives, OnClicked returns at once, so a state set by the program is not
    // treated as a click.
    Programmatic guard(*this);
    if (auto* box = qobject_cast<QCheckBox*>(m_button)) {
        if (check == BST_INDETERMINATE)
            box->setTristate(true);
        box->setCheckState(check == BST_CHECKED ? Qt::Checked
                                                : (check == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked));
    } else {
        m_button->setChecked(check == BST_CHECKED);
    }
}

// Combines the check state in the low bits with flags for pressed and focused. A checked box that
// has the focus gives 1 + 8 = 9.
UINT ButtonHost::State() const
{
    UINT state = static_cast<UINT>(Check());
    if (m_highlight || (m_button && m_button->isDown()))
        state |= BST_PUSHED;
    if (m_button && m_button->hasFocus())
        state |= BST_FOCUS;
    return state;
}

// Changes the pressed look without clicking: no check state changes and no notification is sent.
void ButtonHost::SetHighlight(bool highlight)
{
    m_highlight = highlight;
    if (m_button)
        m_button->setDown(highlight);
}

void ButtonHost::SetButtonStyle(UINT style)
{
    const DWORD current = Style();
    // The low 16 bits hold the button's own style and the high 16 the general window style, which
    // must survive. With 0x50010000 (child, visible, tab stop) and BS_DEFPUSHBUTTON (1), the
    // result is 0x50010001.
    SetWindowLongPtr(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>((current & 0xFFFF0000u) | (style & 0xFFFFu)));
    if (auto* push = qobject_cast<QPushButton*>(m_button))
        push->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
}

// Goes through Qt's click, which ends in OnClicked, so the check state and BN_CLICKED follow the
// same path as for the user. A disabled button ignores it.
void ButtonHost::Click()
{
    if (m_button && m_button->isEnabled())
        m_button->click();
}

void ButtonHost::OnTextChanged(const char* text)
{
    const bool pictureOnly = (m_icon != nullptr || m_bitmap != nullptr) && (Style() & (BS_ICON | BS_BITMAP)) != 0;
    if (m_button)
        m_button->setText(pictureOnly ? QString() : QString::fromUtf8(text));
    else if (auto* box = qobject_cast<QGroupBox*>(Widget()))
        box->setTitle(QString::fromUtf8(text));
}

// Tells the dialog's keyboard handling what kind of control this is. The default flag marks the
// button that Enter presses; a group box answers as a static because it takes no keys. Check boxes
// fall to the plain button answer.
UINT ButtonHost::DialogCode() const
{
    switch (Kind()) {
    case BS_DEFPUSHBUTTON:
        return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON:
    case BS_PUSHBOX:
    case BS_USERBUTTON:
    case BS_OWNERDRAW:
        return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
        return DLGC_STATIC;
    default:
        return DLGC_BUTTON;
    }
}

// Push buttons ask with the button message. Check boxes, radio buttons and group boxes lie on the
// dialog's surface and ask as statics, so they can take its background.
UINT ButtonHost::CtlColorMessage() const
{
    const UINT kind = Kind();
    const bool push =
        kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_PUSHBOX || (Style() & BS_PUSHLIKE);
    return push ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
}

// Focus notifications are sent just when the program asked for them with BS_NOTIFY.
void ButtonHost::OnFocusChanged(bool gained)
{
    if (Style() & BS_NOTIFY)
        NotifyCode(gained ? BN_SETFOCUS : BN_KILLFOCUS);
}

LRESULT ButtonHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case BM_GETCHECK:
        return Check();
    case BM_SETCHECK:
        SetCheck(static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE:
        return State();
    case BM_SETSTATE:
        SetHighlight(wParam != 0);
        return 0;
    case BM_SETSTYLE:
        SetButtonStyle(static_cast<UINT>(wParam));
        return 0;
    case BM_CLICK:
        Click();
        return 0;
    case BM_SETIMAGE:
        return reinterpret_cast<LRESULT>(SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(Image(static_cast<UINT>(wParam)));
    case BCM_SETIMAGELIST:
        if (lParam == 0)
            return FALSE;
        // Copies the structure but not the picture list behind its handle, so the list must stay
        // alive as long as the button uses it. ApplyImage then shows it ahead of any single
        // picture.
        m_imageList = *reinterpret_cast<const BUTTON_IMAGELIST*>(lParam);
        ApplyImage();
        return TRUE;
    case BCM_GETIMAGELIST:
        if (lParam == 0)
            return FALSE;
        *reinterpret_cast<BUTTON_IMAGELIST*>(lParam) = m_imageList;
        return TRUE;
    case BCM_GETIDEALSIZE: {
        if (lParam == 0 || Widget() == nullptr)
            return FALSE;
        const QSize ideal = Widget()->sizeHint();
        *reinterpret_cast<SIZE*>(lParam) = SIZE{ideal.width(), ideal.height()};
        return TRUE;
    }
    case WM_LBUTTONDBLCLK:
        // Radio buttons report double clicks without being asked, other kinds need BS_NOTIFY. The
        // message then continues to the base class, so the widget also handles the second press.
        if (Kind() == BS_RADIOBUTTON || Kind() == BS_AUTORADIOBUTTON || (Style() & BS_NOTIFY))
            NotifyCode(BN_DOUBLECLICKED);
        break;
    default:
        break;
    }
    return ControlHost::ControlProc(message, wParam, lParam);
}

// --- Edit --------------------------------------------------------------------------------------

QWidget* EditHost::MakeWidget(QWidget* parent)
{
    const DWORD style = Style();
    const DWORD exStyle = ExStyle();
    if (style & ES_MULTILINE) {
        auto* edit = new HostedWidget<QPlainTextEdit>(this, parent);
        m_multi = edit;
        // Horizontal scrolling and wrapping exclude each other: either scroll style turns wrapping
        // off, and without them lines wrap at the widget's width.
        edit->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap
                                                                      : QPlainTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        edit->setReadOnly(style & ES_READONLY);
        // Tab moves to the next control instead of putting a tab character into the text.
        edit->setTabChangesFocus(true);
        if (!(style & WS_BORDER) && !(exStyle & WS_EX_CLIENTEDGE))
            edit->setFrameStyle(QFrame::NoFrame);
        edit->setPlainText(QString::fromUtf8(WindowTextOf(Hwnd()).c_str()));
        // Connected after the text is in place, so filling a new field neither sets the modified
        // flag nor sends EN_CHANGE. The single-line branch below keeps the same order.
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { OnQtTextChanged(); });
        Prepare(edit, true);
        return edit;
    }
    auto* edit = new HostedWidget<QLineEdit>(this, parent);
    m_line = edit;
    edit->setFrame((style & WS_BORDER) || (exStyle & WS_EX_CLIENTEDGE));
    Qt::Alignment alignment = Qt::AlignLeft;
    if (style & ES_CENTER)
        alignment = Qt::AlignHCenter;
    else if (style & ES_RIGHT)
        alignment = Qt::AlignRight;
    edit->setAlignment(alignment | Qt::AlignVCenter);
    edit->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) {
        edit->setEchoMode(QLineEdit::Password);
        m_passwordChar = '*';
    }
    // A line edit does not own its validator. Giving it the edit as parent object ties its
    // lifetime to the field.
    m_validator = new EditValidator((style & ES_NUMBER) != 0, edit);
    edit->setValidator(m_validator);
    edit->setText(QString::fromUtf8(WindowTextOf(Hwnd()).c_str()));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { OnQtTextChanged(); });
    Prepare(edit, true);
    return edit;
}

// Runs for each change of the text, by user or program. Both notifications are sent either way,
// EN_UPDATE first; just the modified flag depends on who made the change.
void EditHost::OnQtTextChanged()
{
    Busy busy(*this);
    if (!m_programmatic)
        m_modified = true;
    NotifyCode(EN_UPDATE);
    NotifyCode(EN_CHANGE);
}

// Qt separates lines with a single newline, Windows programs expect a carriage return before it.
// "a\nb" is thus returned as four bytes, and OnTextChanged removes the carriage returns on the way
// in.
std::string EditHost::Text() const
{
    if (m_line)
        return Utf8(m_line->text());
    if (m_multi)
        return Utf8(m_multi->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n")));
    return {};
}

// Puts a text set by the program into the widget. The guard keeps OnQtTextChanged from marking it
// as modified, and the flag is then cleared, since a text just set counts as unmodified.
void EditHost::OnTextChanged(const char* text)
{
    Programmatic guard(*this);
    if (m_line)
        m_line->setText(QString::fromUtf8(text));
    else if (m_multi)
        m_multi->setPlainText(QString::fromUtf8(text).remove(QLatin1Char('\r')));
    m_modified = false;
}

// Positions are UTF-8 bytes, with a line break counting as one. A negative start removes the
// selection, a negative end means the end of the text, so 0 and -1 select everything. In "aéb", 1
// and 3 become indexes 1 and 2 and select é.
void EditHost::SetSel(int start, int end)
{
    if (m_line) {
        const QString text = m_line->text();
        if (start < 0) {
            m_line->deselect();
            return;
        }
        const int from = ByteToIndex(text, start);
        const int to = end < 0 ? static_cast<int>(text.size()) : ByteToIndex(text, end);
        m_line->setSelection(from, to - from);
    } else if (m_multi) {
        // textCursor returns a copy. Moving it changes nothing on screen until setTextCursor hands
        // it back.
        QTextCursor cursor = m_multi->textCursor();
        const QString text = m_multi->toPlainText();
        if (start < 0) {
            cursor.clearSelection();
        } else {
            cursor.setPosition(ByteToIndex(text, start));
            // KeepAnchor leaves the anchor at the start position, so the second move spans a
            // selection instead of just moving the caret.
            cursor.setPosition(end < 0 ? static_cast<int>(text.size()) : ByteToIndex(text, end),
                               QTextCursor::KeepAnchor);
        }
        m_multi->setTextCursor(cursor);
    }
}

// Gives the selection as byte positions that SetSel accepts again. Without a selection, or without
// a widget, both values are equal: the caret's position or 0.
void EditHost::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (m_line) {
        const QString text = m_line->text();
        if (m_line->hasSelectedText()) {
            start = IndexToByte(text, m_line->selectionStart());
            end = IndexToByte(text, m_line->selectionEnd());
        } else {
            start = end = IndexToByte(text, m_line->cursorPosition());
        }
    } else if (m_multi) {
        const QTextCursor cursor = m_multi->textCursor();
        const QString text = m_multi->toPlainText();
        start = IndexToByte(text, cursor.selectionStart());
        end = IndexToByte(text, cursor.selectionEnd());
    }
}

// Both Qt calls replace the selected text, or insert at the caret when nothing is selected. No
// guard is held here, so OnQtTextChanged marks the field as modified.
void EditHost::ReplaceSel(const std::string& text)
{
    const QString string = QString::fromUtf8(text.c_str());
    if (m_line)
        m_line->insert(string);
    else if (m_multi)
        m_multi->textCursor().insertText(QString(string).remove(QLatin1Char('\r')));
}

void EditHost::SetLimit(int limit)
{
    // Zero or a negative number lifts the limit to the value the validator also starts with. The
    // stored number is what EM_GETLIMITTEXT reports.
    m_limit = limit <= 0 ? 0x7FFFFFFE : limit;
    if (m_validator)
        static_cast<EditValidator*>(m_validator)->SetLimit(m_limit);
}

void EditHost::SetReadOnly(bool readOnly)
{
    const DWORD style = Style();
    // The style bit and the widget must change together: the widget's setting refuses typing,
    // while InsertCharacter and CtlColorMessage look at the style.
    SetWindowLongPtr(Hwnd(), GWL_STYLE,
                     static_cast<LONG_PTR>(readOnly ? (style | ES_READONLY) : (style & ~ES_READONLY)));
    if (m_line)
        m_line->setReadOnly(readOnly);
    else if (m_multi)
        m_multi->setReadOnly(readOnly);
}

bool EditHost::CanUndo() const
{
    if (m_line)
        return m_line->isUndoAvailable();
    return m_multi && m_multi->document()->isUndoAvailable();
}

void EditHost::Undo()
{
    if (m_line)
        m_line->undo();
    else if (m_multi)
        m_multi->undo();
}

void EditHost::Clipboard(UINT message)
{
    switch (message) {
    case WM_CUT:
        if (m_line)
            m_line->cut();
        else if (m_multi)
            m_multi->cut();
        break;
    case WM_COPY:
        if (m_line)
            m_line->copy();
        else if (m_multi)
            m_multi->copy();
        break;
    case WM_PASTE:
        if (m_line)
            m_line->paste();
        else if (m_multi)
            m_multi->paste();
        break;
    case WM_CLEAR:
        if (m_line)
            m_line->del();
        else if (m_multi)
            m_multi->textCursor().removeSelectedText();
        break;
    default:
        break;
    }
}

bool EditHost::LineScroll(int lines, int characters)
{
    if (!m_multi)
        return false;  // a single-line edit does not scroll by lines
    if (QScrollBar* bar = m_multi->verticalScrollBar())
        bar->setValue(bar->value() + lines);  // a plain text edit scrolls by whole lines
    // Qt measures horizontal scrolling in pixels, so characters are converted with the font's
    // average width. Scroll bars clamp their value, so scrolling too far stops at the end.
    if (QScrollBar* bar = m_multi->horizontalScrollBar())
        bar->setValue(bar->value() + characters * m_multi->fontMetrics().averageCharWidth());
    return true;
}

int EditHost::FirstVisibleLine() const
{
    if (!m_multi)
        return 0;
    const QScrollBar* bar = m_multi->verticalScrollBar();
    return bar ? bar->value() : 0;
}

// Lines are counted as text blocks, the pieces between line breaks, so a long line that wraps
// counts once. An empty field has one line.
int EditHost::LineCount() const
{
    return m_multi ? m_multi->document()->blockCount() : 1;
}

int EditHost::LineIndex(int line) const
{
    if (!m_multi)
        return line <= 0 ? 0 : -1;
    const QTextDocument* document = m_multi->document();
    const QTextBlock block = line < 0 ? m_multi->textCursor().block() : document->findBlockByNumber(line);
    if (!block.isValid())
        return -1;
    return IndexToByte(m_multi->toPlainText(), block.position());
}

// Takes a position, not a line number, and returns the length in bytes of the line that contains
// it, without its break. In "ab\ncdé", position 4 lies in the second line, which gives 4. A
// negative position means the caret's line; a position past the end counts as the last line.
int EditHost::LineLength(int charIndex) const
{
    if (!m_multi)
        return static_cast<int>(Text().size());
    const QString text = m_multi->toPlainText();
    const QTextBlock block =
        charIndex < 0 ? m_multi->textCursor().block() : m_multi->document()->findBlock(ByteToIndex(text, charIndex));
    return block.isValid() ? static_cast<int>(block.text().toUtf8().size()) : 0;
}

// A line number out of range gives an empty text, which a caller cannot tell from an empty line;
// compare with LineCount where that matters.
std::string EditHost::Line(int line) const
{
    if (!m_multi)
        return line == 0 ? Text() : std::string();
    const QTextBlock block = m_multi->document()->findBlockByNumber(line);
    return block.isValid() ? Utf8(block.text()) : std::string();
}

// Zero shows the text openly and any other character hides it. The character itself is kept for
// EM_GETPASSWORDCHAR; the sign drawn on screen is chosen by Qt.
void EditHost::SetPasswordChar(char character)
{
    m_passwordChar = character;
    if (m_line)
        m_line->setEchoMode(character ? QLineEdit::Password : QLineEdit::Normal);
}

UINT EditHost::DialogCode() const
{
    UINT code = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    // Claims all keys just when the field is multi-line and has ES_WANTRETURN, so that Enter
    // starts a new line. Otherwise Enter is left to the dialog and its default button.
    if ((Style() & ES_MULTILINE) && (Style() & ES_WANTRETURN))
        code |= DLGC_WANTALLKEYS;
    return code;
}

// Read-only and disabled fields ask for colours as statics, as on Windows.
// ControlHost::ShowCtlColor knows this case and colours the text area as well.
UINT EditHost::CtlColorMessage() const
{
    return ((Style() & ES_READONLY) || (Style() & WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

void EditHost::OnFocusChanged(bool gained)
{
    ApplyCueBanner(gained);
    NotifyCode(gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

// Reports failure for a multi-line field. The banner is applied at once according to the present
// focus, and OnFocusChanged applies it again whenever the focus moves.
bool EditHost::SetCueBanner(const std::string& text, bool drawFocused)
{
    if (!m_line)
        return false;
    m_cueBanner = text;
    m_cueWhenFocused = drawFocused;
    ApplyCueBanner(m_line->hasFocus());
    return true;
}

void EditHost::ApplyCueBanner(bool focused)
{
    if (!m_line)
        return;
    // Decides by banner and focus alone; Qt itself hides a placeholder while the field contains
    // text. A banner not wanted with focus goes away when the field gains it.
    const bool shown = !m_cueBanner.empty() && (m_cueWhenFocused || !focused);
    m_line->setPlaceholderText(shown ? QString::fromStdString(m_cueBanner) : QString());
}

// Returns the caret's position in client coordinates: x is the middle of Qt's cursor rectangle, y
// its top edge.
POINT EditHost::CaretPos() const
{
    QRect caret;
    if (m_line) {
        caret = m_line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    } else if (m_multi) {
        caret = m_multi->cursorRect();
        // The plain text edit reports the caret relative to its viewport, so the viewport's offset
        // inside the widget is added before the client origin is subtracted.
        caret.translate(m_multi->viewport()->pos());
    }
    // Qt's cursor rectangle is centred on the caret line.
    const QPoint origin = QPoint(caret.center().x(), caret.top()) - ClientOrigin();
    return POINT{origin.x(), origin.y()};
}

void EditHost::InsertCharacter(WPARAM code)
{
    // The inserts below are calls by the program, not key events that a read-only widget would
    // turn down, so the style has to be tested first.
    if (Style() & ES_READONLY)
        return;
    const char32_t character = static_cast<char32_t>(code);
    // The code is a full Unicode code point; one above 0xFFFF becomes two UTF-16 units in the
    // string.
    const QString text = QString::fromUcs4(&character, 1);
    if (m_line)
        m_line->insert(text);  // validated (limit, digits only) like typing
    else if (m_multi)
        m_multi->insertPlainText(text);
}

LRESULT EditHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Handles the arrow keys when an up-down control is attached to this field. IsWindow is
        // asked each time because that control may have been destroyed since. Key down steps by +1
        // or -1, key up ends the series, and neither reaches the widget.
        if ((wParam == VK_UP || wParam == VK_DOWN) && m_arrowKeyUpDown && IsWindow(m_arrowKeyUpDown)) {
            if (message == WM_KEYDOWN)
                StepUpDownByKey(m_arrowKeyUpDown, wParam == VK_UP ? +1 : -1);
            else
                EndUpDownKeySteps(m_arrowKeyUpDown);
            return 0;
        }
        return ControlHost::ControlProc(message, wParam, lParam);
    case WM_CHAR:
        // The field inserts what WM_CHAR carries, so that a character changed on its way
        // (PreTranslateMessage, a subclass) is the one typed; control characters and
        // shortcuts stay with the widget's own key handling.
        if (wParam >= 0x20 && wParam != 0x7F && wParam <= 0x10FFFF && GetKeyState(VK_CONTROL) >= 0 &&
            GetKeyState(VK_MENU) >= 0) {
            InsertCharacter(wParam);
            return 0;
        }
        return ControlHost::ControlProc(message, wParam, lParam);
    case WM_GETTEXT:
        return CopyOut(Text(), wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(Text().size());
    case EM_SETSEL:
        SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case EM_GETSEL: {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        // The two pointers receive the full positions. The return value has 16 bits for each, so
        // larger numbers are capped: 70000 is returned as 65535.
        return MAKELRESULT(std::min(start, 0xFFFF), std::min(end, 0xFFFF));
    }
    case EM_REPLACESEL:
        ReplaceSel(lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 0;
    case EM_LIMITTEXT:
        SetLimit(static_cast<int>(wParam));
        return 0;
    case EM_GETLIMITTEXT:
        return m_limit;
    case EM_SETREADONLY:
        SetReadOnly(wParam != 0);
        return TRUE;
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return CanUndo() ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
        Undo();
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        if (m_line)
            m_line->setModified(false);
        return 0;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        Clipboard(message);
        return 0;
    case EM_GETLINECOUNT:
        return LineCount();
    case EM_LINEINDEX:
        return LineIndex(static_cast<int>(wParam));
    case EM_LINELENGTH:
        return LineLength(static_cast<int>(wParam));
    case EM_GETLINE: {
        // The buffer's first WORD gives its size; the line is not terminated.
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer)
            return 0;
        WORD size = 0;
        // The size is read before the line is copied, because the text overwrites the same bytes.
        // memcpy is used since a character buffer need not be aligned for a WORD.
        std::memcpy(&size, buffer, sizeof size);
        const std::string line = Line(static_cast<int>(wParam));
        const size_t n = std::min<size_t>(line.size(), size);
        std::memcpy(buffer, line.data(), n);
        return static_cast<LRESULT>(n);
    }
    case EM_SETPASSWORDCHAR:
        SetPasswordChar(static_cast<char>(wParam));
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(m_passwordChar);
    case EM_SETCUEBANNER:
        return SetCueBanner(lParam ? reinterpret_cast<const char*>(lParam) : "", wParam != 0) ? TRUE : FALSE;
    case EM_GETCUEBANNER: {
        auto* buffer = reinterpret_cast<char*>(wParam);
        const size_t size = static_cast<size_t>(lParam);
        if (!buffer || size == 0 || !m_line)
            return FALSE;
        // One byte is kept back for the terminating zero, so a longer banner is cut to size - 1
        // bytes.
        const size_t n = std::min(m_cueBanner.size(), size - 1);
        std::memcpy(buffer, m_cueBanner.data(), n);
        buffer[n] = '\0';
        return TRUE;
    }
    case EM_SCROLLCARET:
        return TRUE;
    case EM_LINESCROLL:
        // The message carries characters in wParam and lines in lParam, the reverse of
        // LineScroll's parameters. CEdit::LineScroll packs them to match.
        return LineScroll(static_cast<int>(lParam), static_cast<int>(wParam)) ? TRUE : FALSE;
    case EM_GETFIRSTVISIBLELINE:
        return FirstVisibleLine();
    default:
        return ControlHost::ControlProc(message, wParam, lParam);
    }
}

// --- Registration ------------------------------------------------------------------------------

namespace {

// An owner-drawn button is drawn by its parent, every other one by its widget.
std::unique_ptr<WindowHost> MakeButtonHost(HWND hwnd, const CREATESTRUCT& create)
{
    // The host class is chosen once, from the style at creation, so whether a button is
    // owner-drawn has to be known when the window is made.
    if ((create.style & BS_TYPEMASK) == BS_OWNERDRAW)
        return std::make_unique<OwnerDrawButtonHost>(hwnd, create);
    return std::make_unique<ButtonHost>(hwnd, create);
}

}  // namespace

// Connects the three window class names with the functions that make their hosts. It has to run
// before the first of these controls is created, since a window needs a registered class.
void RegisterBasicControlClasses()
{
    RegisterHostClass(WC_STATIC, 0, nullptr, &MakeHost<StaticHost>);
    // CS_DBLCLKS makes Windows-style double-click messages arrive, which ButtonHost turns into
    // BN_DOUBLECLICKED.
    RegisterHostClass(WC_BUTTON, CS_DBLCLKS, nullptr, &MakeButtonHost);
    RegisterHostClass(WC_EDIT, CS_DBLCLKS, nullptr, &MakeHost<EditHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ButtonHost;
using platform::ui::detail::ControlHost;
using platform::ui::detail::EditHost;
using platform::ui::detail::StaticHost;

// --- CStatic, CButton, CEdit -------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_STATIC, text, style, rect, parent, id);
}

// Calls the host directly. With no static host behind the handle, as before the window is created,
// nothing is stored and the result is null.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    StaticHost* host = ControlHost::As<StaticHost>(m_hWnd);
    return host ? host->SetBitmap(bitmap) : nullptr;
}

HBITMAP CStatic::GetBitmap() const
{
    StaticHost* host = ControlHost::As<StaticHost>(m_hWnd);
    return host ? host->Bitmap() : nullptr;
}

HICON CStatic::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
}

HICON CStatic::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0));
}

// Draws nothing by default; a derived class overrides it to paint an SS_OWNERDRAW static.
void CStatic::DrawItem(LPDRAWITEMSTRUCT /*drawItem*/) {}

// Receives the WM_DRAWITEM that the host sent to the parent and that was passed back to the
// control. Records for another control type, and all other messages, go to CWnd. Returning TRUE
// tells the caller that the drawing is done.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM || lParam == 0 || reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_STATIC)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_BUTTON, text, style, rect, parent, id);
}

// Asks the host directly and falls back to the message when the window has no ButtonHost.
// SetCheck, GetState, SetState and Click follow the same pattern.
int CButton::GetCheck() const
{
    ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd);
    return host ? host->Check() : static_cast<int>(SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check)
{
    if (ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd))
        host->SetCheck(check);
    else
        SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const
{
    ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd);
    return host ? host->State() : static_cast<UINT>(SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL highlight)
{
    if (ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd))
        host->SetHighlight(highlight != FALSE);
    else
        SendMessage(BM_SETSTATE, highlight ? 1 : 0);
}

// Keeps the low 16 bits, the part that SetButtonStyle replaces, and drops the general window
// styles.
UINT CButton::GetButtonStyle() const
{
    return GetStyle() & 0xFFFFu;
}

void CButton::SetButtonStyle(UINT style, BOOL /*redraw*/)
{
    if (ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd))
        host->SetButtonStyle(style);
}

void CButton::Click()
{
    if (ButtonHost* host = ControlHost::As<ButtonHost>(m_hWnd))
        host->Click();
    else
        SendMessage(BM_CLICK);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT /*drawItem*/) {}

// Same route as in CStatic: the parent's WM_DRAWITEM comes back here and ends in DrawItem,
// provided that the record is for a button.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM || lParam == 0 || reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->CtlType != ODT_BUTTON)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
    return TRUE;
}

// Setting an icon makes the button forget a bitmap set earlier, and the other way round; the
// returned handle is the previous icon, if any.
HICON CButton::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

HICON CButton::GetIcon() const
{
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
}

HBITMAP CButton::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

HBITMAP CButton::GetBitmap() const
{
    return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

BOOL CButton::SetImageList(PBUTTON_IMAGELIST info)
{
    return static_cast<BOOL>(SendMessage(BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(info)));
}

BOOL CButton::GetImageList(PBUTTON_IMAGELIST info) const
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(info)));
}

CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // There is no text parameter, so the field is created with a null caption.
    return CWnd::Create(WC_EDIT, nullptr, style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL /*noScroll*/)
{
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->SetSel(start, end);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->GetSel(start, end);
}

DWORD CEdit::GetSel() const
{
    int start = 0;
    int end = 0;
    GetSel(start, end);
    // MAKELONG puts the start in the low and the end in the high 16 bits and drops what does not
    // fit. For texts over 65535 bytes use the overload with references.
    return static_cast<DWORD>(MAKELONG(start, end));
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL /*canUndo*/)
{
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->ReplaceSel(text ? text : "");
}

void CEdit::LimitText(int maxChars)
{
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->SetLimit(maxChars);
}

UINT CEdit::GetLimitText() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? static_cast<UINT>(host->Limit()) : 0;
}

// FALSE means that no edit host is attached, not that the field was already in the requested
// state.
BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->SetReadOnly(readOnly != FALSE);
    return TRUE;
}

BOOL CEdit::GetModify() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host && host->Modified();
}

void CEdit::SetModify(BOOL modified)
{
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->SetModified(modified != FALSE);
}

BOOL CEdit::CanUndo() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host && host->CanUndo();
}

BOOL CEdit::Undo()
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->Undo();
    return TRUE;
}

void CEdit::EmptyUndoBuffer()
{
    SendMessage(EM_EMPTYUNDOBUFFER);
}

void CEdit::Clear()
{
    SendMessage(WM_CLEAR);
}

void CEdit::Copy()
{
    SendMessage(WM_COPY);
}

void CEdit::Cut()
{
    SendMessage(WM_CUT);
}

void CEdit::Paste()
{
    SendMessage(WM_PASTE);
}

int CEdit::GetLineCount() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? host->LineCount() : 0;
}

BOOL CEdit::LineScroll(int lines, int characters)
{
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_LINESCROLL, static_cast<WPARAM>(characters), lines));
}

int CEdit::GetFirstVisibleLine() const
{
    return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0));
}

// Without a host the answer is -1, the same as for a line that does not exist.
int CEdit::LineIndex(int line) const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? host->LineIndex(line) : -1;
}

int CEdit::LineLength(int charIndex) const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? host->LineLength(charIndex) : 0;
}

// Copies at most maxLength bytes and adds no terminating zero, so the caller must terminate the
// text with the returned count. Unlike EM_GETLINE, the size comes as a parameter and is not read
// from the buffer.
int CEdit::GetLine(int line, LPTSTR buffer, int maxLength) const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    if (!host || !buffer || maxLength <= 0)
        return 0;
    const std::string text = host->Line(line);
    const size_t n = std::min(text.size(), static_cast<size_t>(maxLength));
    std::memcpy(buffer, text.data(), n);
    return static_cast<int>(n);
}

void CEdit::SetPasswordChar(TCHAR character)
{
    if (EditHost* host = ControlHost::As<EditHost>(m_hWnd))
        host->SetPasswordChar(character);
}

TCHAR CEdit::GetPasswordChar() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? host->PasswordChar() : '\0';
}

// FALSE comes back for a multi-line field. A null text is treated as empty by the message handler,
// which removes the banner.
BOOL CEdit::SetCueBanner(LPCTSTR text, BOOL drawFocused)
{
    return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, drawFocused ? TRUE : FALSE, reinterpret_cast<LPARAM>(text)));
}

CString CEdit::GetCueBanner() const
{
    EditHost* host = ControlHost::As<EditHost>(m_hWnd);
    return host ? CString(host->CueBanner().c_str()) : CString();
}

// Reports the caret of the edit control that has the focus, in that control's client coordinates.
// The point is set to 0, 0 first, so it holds a defined value even when the focus is elsewhere and
// the result is FALSE.
BOOL GetCaretPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = POINT{0, 0};
    const EditHost* edit = ControlHost::As<EditHost>(::GetFocus());
    if (!edit)
        return FALSE;
    *point = edit->CaretPos();
    return TRUE;
}
