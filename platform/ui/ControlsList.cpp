// Combo boxes and list boxes: their hosts over QComboBox and QListWidget, and the classes
// CComboBox and CListBox.
#include "platform/core/Messages.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cstring>

namespace platform::ui::detail {

namespace {

// Puts Windows combo boxes and list boxes on top of Qt widgets, keeping the Windows messages,
// return values and order of notifications. A call on CComboBox or CListBox looks up the host
// behind its window handle and either calls the host directly or sends a CB_ or LB_ message that
// the host's ControlProc turns into the same kind of call. User input goes the other way: Qt
// signals and event filters reach the host, which sends CBN_ or LBN_ codes. Changes made by the
// program run under a Programmatic guard, so that they are not reported as the user's. The open
// list of a combo box needs a strict order: BeginListInput, the event itself, then EndListInput.
constexpr int kItemDataRole = Qt::UserRole + 1;  // item data (DWORD_PTR)

// The text is read up to its first null character, since it is passed as a C string.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.c_str());
}

// The position a sorted list inserts `text` at (case-insensitive, after equal texts).
template <class TextAt>
int SortedPosition(int count, const QString& text, TextAt textAt)
{
    int position = 0;
    // The scan relies on the items being sorted already. Adding "PEAR" to "apple", "Pear", "pear",
    // "zoo" passes the first three and stops at "zoo", giving position 3; an empty list gives 0.
    while (position < count && QString::compare(textAt(position), text, Qt::CaseInsensitive) <= 0)
        ++position;
    return position;
}

// Case-insensitive search after `startAfter`, wrapping around; prefix or whole text.
template <class TextAt>
int FindText(int count, int startAfter, const QString& text, bool exact, TextAt textAt)
{
    if (count <= 0)
        return -1;
    // A start outside the list, or -1, begins at the first item. With 5 items and startAfter 3 the
    // order is 4, 0, 1, 2, 3, so the starting item itself is tried last; startAfter 4 gives first
    // = 5, which the modulo below turns into 0.
    const int first = (startAfter < -1 || startAfter >= count) ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const QString item = textAt(index);
        const bool match =
            exact ? QString::compare(item, text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive);
        if (match)
            return index;
    }
    return -1;
}

// The selection of a list box as it was when a mouse button went down on its items, taken before
// the list handles the press: a click that left the selection where it was is told apart from
// one that moved it. Lives as a child of the list's widget.
class ListBoxPressWatch final : public QObject {
public:
    ListBoxPressWatch(const ListBoxHost& host, QObject* parent) : QObject(parent), m_host(host) {}
    int SelectionAtPress() const { return m_selection; }

protected:
    // Runs before the viewport handles the press, so CurSel still answers the old selection.
    // Returning false lets the press go on to the list, which then selects as usual.
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            m_selection = m_host.CurSel();
        return false;
    }

private:
    // Held by reference, so the host has to outlive the list widget that owns this object.
    const ListBoxHost& m_host;
    // LB_ERR until the first press, which matches no row.
    int m_selection = LB_ERR;
};

// Copies the text with its terminator and returns the length without it. The buffer's size is not
// passed in, so the caller must provide length + 1 bytes, having asked for the length first. A
// null buffer gives -1, the value of CB_ERR and LB_ERR.
LRESULT CopyOut(const std::string& text, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (!out)
        return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

}  // namespace

// --- Combo box ---------------------------------------------------------------------------------

// Return in a combo box's field: the field handles it (returnPressed), then it goes no further.
// Qt would pass the key the field ignores on to the combo box widget, where the layer would
// pre-translate it a second time for the same window; the dialog has seen it in the first pass.
class ComboFieldReturn final : public QObject {
public:
    explicit ComboFieldReturn(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Calls the field's event method directly instead of sending the event, because a sent
        // event would come back through this filter. Accepting it and returning true then ends the
        // delivery: the field has already had the key, and the parent does not get it.
        watched->event(event);
        event->accept();
        return true;
    }
};

// The combo box widget: reports its list opening and closing (CBN_DROPDOWN, CBN_CLOSEUP) and
// hands the input to the open list to its host, so that the notifications come in the order
// Windows sends them with the choice already stored (see ComboHost::OnActivated).
// QComboBox makes its drop-down list (a popup window with a list view) on the first change of its
// font, which every control gets when it is made; most drop-down lists of a page (those of a
// property tree above all) are never opened. A list without an edit field is made when it first
// opens, in the font and palette the widget has then.
class ComboWidget final : public HostedWidget<QComboBox> {
public:
    ComboWidget(ComboHost* host, QWidget* parent) : HostedWidget<QComboBox>(host, parent) {}

    void showPopup() override
    {
        // The list has to exist before WatchList can put filters on its view. The host is told
        // before the popup opens, so a CBN_DROPDOWN handler can still fill the list that is about
        // to be shown.
        MakeList();
        WatchList();
        if (auto* host = static_cast<ComboHost*>(Host()))
            host->OnDropped(true);
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // The list is closed first, so that the host hears of it afterwards. Qt may also hide a
        // list that is not open; OnDropped ignores that because the state does not change.
        QComboBox::hidePopup();
        if (auto* host = static_cast<ComboHost*>(Host()))
            host->OnDropped(false);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange) {
            // Skips QComboBox's own handling, which would make the list, and gives the change to
            // QWidget only. A combo box with an edit field takes the normal path and counts as
            // having its list from then on.
            if (!m_listMade && lineEdit() == nullptr) {
                QWidget::changeEvent(event);
                return;
            }
            m_listMade = true;
        }
        QComboBox::changeEvent(event);
    }

    // The open list's input (its view and viewport; this filter runs before the list's own,
    // which chooses a line by hiding the list first and storing the choice after): handed on
    // to the list between the host's Begin and End.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (IsReturnAfterClose(watched, event)) {
            event->accept();  // not passed on to the list's window either
            return true;
        }
        auto* host = static_cast<ComboHost*>(Host());
        // m_handingOn is set while the event is sent again below. That second pass through this
        // filter then yields None and goes to QComboBox, instead of starting another Begin and
        // End.
        const ComboHost::ListInput input =
            host && !m_handingOn ? ListInputOf(watched, event) : ComboHost::ListInput::None;
        if (input == ComboHost::ListInput::None)
            return QComboBox::eventFilter(watched, event);
        // Handlers run while the event is handled and may destroy this widget. After sendEvent,
        // members are touched only if the pointer is still set; the local host pointer is used for
        // the rest, with Busy held over the whole span.
        QPointer<ComboWidget> alive(this);
        WindowHost::Busy busy(*host);
        m_handingOn = true;
        host->BeginListInput(input);
        QCoreApplication::sendEvent(watched, event);
        // The highlighted line after the list has handled the event, or -1 when there is none or
        // the widget is gone. EndListInput uses it for arrow steps.
        const int shown = alive && view()->currentIndex().isValid() ? view()->currentIndex().row() : -1;
        host->EndListInput(shown);
        if (alive)
            m_handingOn = false;
        return true;
    }

private:
    // A Return that reaches the list after it took the key as a shortcut to choose its line and
    // close: the choice is made; the closed list would make it a second time.
    bool IsReturnAfterClose(QObject* watched, QEvent* event) const
    {
        auto* host = static_cast<ComboHost*>(Host());
        const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
        if (!keyEvent || watched != view() || !host || host->Dropped())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }

    // Sorts an event of the open list into a mouse choice, a key choice, a step of the highlight,
    // or none of these. Needs a host, which the caller has checked. None means that the event
    // takes Qt's normal path without Begin and End.
    ComboHost::ListInput ListInputOf(QObject* watched, QEvent* event) const
    {
        QAbstractItemView* list = view();
        if (!static_cast<ComboHost*>(Host())->Dropped())
            return ComboHost::ListInput::None;
        // The list chooses when the left button is released, not when it is pressed, so only the
        // release counts as a pick.
        if (event->type() == QEvent::MouseButtonRelease && watched == list->viewport() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            return ComboHost::ListInput::MousePick;
        // The list takes Return when it is offered as a shortcut, before it comes as a key.
        const bool overriding = event->type() == QEvent::ShortcutOverride;
        if ((event->type() != QEvent::KeyPress && !overriding) || watched != list)
            return ComboHost::ListInput::None;
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ComboHost::ListInput::KeyPick;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        // For the moving keys the ShortcutOverride is only the offer that comes ahead of the key
        // press. Counting it as well would handle one step twice, so only the KeyPress becomes a
        // KeyStep.
        case Qt::Key_End:
            // Alt with an arrow closes the list.
            return overriding || (key->modifiers() & Qt::AltModifier) ? ComboHost::ListInput::None
                                                                      : ComboHost::ListInput::KeyStep;
        default:
            return ComboHost::ListInput::None;
        }
    }

    // What QComboBox does on a change of the font and of the palette, which makes the list.
    void MakeList()
    {
        if (m_listMade)
            return;
        // Set before the events, so that a font change arriving from now on takes QComboBox's
        // normal path. The base class is called directly, past the override above that holds the
        // list back.
        m_listMade = true;
        QEvent font(QEvent::FontChange);
        QComboBox::changeEvent(&font);
        QEvent palette(QEvent::PaletteChange);
        QComboBox::changeEvent(&palette);
    }

    void WatchList()
    {
        // The filters are put on once, at the first opening. Qt runs the filter installed last
        // first, which is why this has to happen after the list and its own filters exist.
        if (m_watching)
            return;
        m_watching = true;
        view()->installEventFilter(this);
        view()->viewport()->installEventFilter(this);
    }

    // True once QComboBox has been allowed to make its list, either in changeEvent or in MakeList.
    bool m_listMade = false;
    bool m_watching = false;
    // True while an event of the open list is being sent on to it from eventFilter.
    bool m_handingOn = false;
};

// Builds the Qt widget from the window style and connects the user's actions to the notifications.
// The programmatic paths do not come through here: textEdited fires for typing but not for
// setText, and activated for a user's choice but not for setCurrentIndex.
QWidget* ComboHost::MakeWidget(QWidget* parent)
{
    auto* combo = new ComboWidget(this, parent);
    m_combo = combo;
    // The low two bits hold the kind of combo box. They are compared as a value, not tested as
    // flags, since CBS_DROPDOWNLIST (3) contains the bits of both CBS_SIMPLE (1) and CBS_DROPDOWN
    // (2).
    const UINT kind = Style() & 0x3u;
    combo->setEditable(kind != CBS_DROPDOWNLIST);
    // Without NoInsert, Qt would add the typed text to the list as a new item on Return.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setDuplicatesEnabled(true);
    Prepare(combo, true);
    const int itemHeight = QFontMetrics(combo->font()).height() + 2;
    // Turns the height left for the list into a number of lines. With a font height of 14 a line
    // takes 16, so a height of 160 shows 10 lines; a height of 0 still shows one.
    combo->setMaxVisibleItems(std::max(1, m_dropHeight / std::max(1, itemHeight)));
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) { OnActivated(); });
    if (QLineEdit* edit = combo->lineEdit()) {
        edit->installEventFilter(new ComboFieldReturn(edit));
        QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
            // Set before the notifications, so it already holds when a handler runs. Both codes go
            // out after the field has changed, CBN_EDITUPDATE first.
            m_editChanged = true;
            Busy busy(*this);
            NotifyCode(CBN_EDITUPDATE);
            NotifyCode(CBN_EDITCHANGE);
        });
    }
    return combo;
}

// Fills the structure from the Qt style's layout of the widget, in the widget's own coordinates.
// The caller must set cbSize beforehand; a wrong size, a null pointer or a missing widget gives
// false and leaves the structure untouched.
bool ComboHost::ComboBoxInfo(COMBOBOXINFO* info) const
{
    if (info == nullptr || info->cbSize != sizeof(COMBOBOXINFO) || m_combo == nullptr)
        return false;
    // The style's parts of the field at the field's size.
    QStyleOptionComboBox option;
    option.initFrom(m_combo);
    option.rect = QRect(QPoint(0, 0), m_combo->size());
    option.editable = m_combo->isEditable();
    option.frame = m_combo->hasFrame();
    const auto toRect = [](const QRect& rect) {
        // QRect's right and bottom are the last pixels inside, while a RECT ends one past them. A
        // rectangle at 0 with width 20 has right() 19 and becomes 0 to 20.
        return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    };
    QStyle* style = m_combo->style();
    info->rcItem = toRect(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo));
    info->rcButton = toRect(style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_combo));
    info->stateButton = m_dropped ? 0x00000008u /* STATE_SYSTEM_PRESSED */ : 0;
    info->hwndCombo = Hwnd();
    // The field reports the combo box's own window, and the list reports none.
    info->hwndItem = Hwnd();
    info->hwndList = nullptr;
    return true;
}

// Taken from the default GUI font, not from the font set on this control. ConstrainSize and
// CB_GETITEMHEIGHT both build on this value.
int ComboHost::FieldHeight() const
{
    return QFontMetrics(DefaultGuiFont()).height() + 8;
}

QSize ComboHost::ConstrainSize(const QSize& requested)
{
    if ((Style() & 0x3u) == CBS_SIMPLE)
        return requested;
    // The window is the field; the rest of the height the program asked for is the list's.
    m_dropHeight = std::max(0, requested.height() - FieldHeight());
    return QSize(requested.width(), FieldHeight());
}

// Called by the widget on opening and closing, and repeated calls with the same state do nothing.
// A close during a pick is held back, because Qt hides the list before it stores the choice and a
// handler of CBN_CLOSEUP would still read the old selection.
void ComboHost::OnDropped(bool dropped)
{
    if (m_dropped == dropped)
        return;
    m_dropped = dropped;
    if (!dropped && (m_listInput == ListInput::MousePick || m_listInput == ListInput::KeyPick)) {
        m_closeUpHeld = true;  // sent once the choice is stored
        return;
    }
    Busy busy(*this);
    NotifyCode(dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
}

// Must run before the list gets the event: OnActivated compares the new selection with the one
// saved here. Clearing the held close keeps one from an earlier input from being sent with this
// one.
void ComboHost::BeginListInput(ListInput input)
{
    m_listInput = input;
    m_selectionBeforeInput = CurSel();
    m_closeUpHeld = false;
}

void ComboHost::EndListInput(int steppedTo)
{
    const ListInput input = m_listInput;
    m_listInput = ListInput::None;
    Busy busy(*this);
    if (input == ListInput::KeyStep && m_combo && m_dropped && steppedTo >= 0 && steppedTo != CurSel()) {
        {
            // The guard ends with this block, before the notification, so that whatever the
            // handler does is not taken for part of this programmatic change.
            Programmatic guard(*this);
            m_combo->setCurrentIndex(steppedTo);
        }
        NotifyCode(CBN_SELCHANGE);
    }
    if (m_closeUpHeld) {  // the list closed without a choice
        m_closeUpHeld = false;
        NotifyCode(CBN_CLOSEUP);
    }
}

// The order of the notifications of a choice is the one Windows' combo box has:
// - a line clicked in the open list: CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE;
// - arrow keys in the open list: CBN_SELCHANGE at every step (the selection follows the
//   highlighted line), then Return: CBN_SELENDOK, CBN_CLOSEUP (and CBN_SELCHANGE only when
//   Return chose another line than the steps had);
// - arrow keys, the wheel or a typed letter on the closed field: CBN_SELENDOK, CBN_SELCHANGE.
// CB_GETCURSEL answers the new line in each of them.
void ComboHost::OnActivated()
{
    // A selection made under a Programmatic guard is the program's own and is not reported.
    if (m_programmatic)
        return;
    Busy busy(*this);
    const bool picked = m_listInput == ListInput::MousePick || m_listInput == ListInput::KeyPick;
    const bool changed = CurSel() != m_selectionBeforeInput;
    NotifyCode(CBN_SELENDOK);
    if (m_closeUpHeld) {
        // Cleared before sending, so EndListInput, which runs after this for the same event, does
        // not send CBN_CLOSEUP a second time.
        m_closeUpHeld = false;
        NotifyCode(CBN_CLOSEUP);
    }
    // On the closed field m_listInput is None, so picked is false and the change is always
    // reported. A mouse pick reports too, even on the line that was already selected.
    if (!picked || m_listInput == ListInput::MousePick || changed)
        NotifyCode(CBN_SELCHANGE);
}

void ComboHost::OnFocusChanged(bool gained)
{
    // The extended edit is ended first, so its result goes out before CBN_KILLFOCUS.
    if (!gained)
        EndExtendedEdit(CBENF_KILLFOCUS);
    NotifyCode(gained ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

int ComboHost::Count() const
{
    return m_combo ? m_combo->count() : 0;
}

// Qt's -1 for no selection is also the value of CB_ERR, so it needs no translation.
int ComboHost::CurSel() const
{
    return m_combo ? m_combo->currentIndex() : CB_ERR;
}

// Selects without sending CBN_SELCHANGE, as the program already knows of the change. An index
// outside the list removes the selection and empties the edit field as well.
int ComboHost::SetCurSel(int index)
{
    if (!m_combo)
        return CB_ERR;
    Programmatic guard(*this);
    if (index < 0 || index >= m_combo->count()) {
        m_combo->setCurrentIndex(-1);
        if (m_combo->lineEdit())
            m_combo->lineEdit()->clear();
        return CB_ERR;  // also for -1, as Windows answers
    }
    m_combo->setCurrentIndex(index);
    return index;
}

// Returns the position the item got, which with CBS_SORT depends on its text and need not be the
// last one.
int ComboHost::Add(const std::string& text)
{
    if (!m_combo)
        return CB_ERR;
    Programmatic guard(*this);
    const QString string = FromUtf8(text);
    int position = m_combo->count();
    if (Style() & CBS_SORT)
        position = SortedPosition(m_combo->count(), string, [this](int i) { return m_combo->itemText(i); });
    m_combo->insertItem(position, string);
    // Qt selects the first item put into an empty combo box, and only that case is undone. A
    // selection that already existed is not touched.
    if (m_combo->count() == 1 && m_combo->currentIndex() == 0)
        m_combo->setCurrentIndex(-1);  // adding items selects nothing, as on Windows
    return position;
}

// Inserts exactly where asked, without regard to CBS_SORT; a negative index appends. An index
// equal to the count is still valid, one above it is an error. If nothing was selected before,
// nothing is selected afterwards.
int ComboHost::Insert(int index, const std::string& text)
{
    if (!m_combo || index > m_combo->count())
        return CB_ERR;
    Programmatic guard(*this);
    const int position = index < 0 ? m_combo->count() : index;
    const int selected = m_combo->currentIndex();
    m_combo->insertItem(position, FromUtf8(text));
    if (selected < 0)
        m_combo->setCurrentIndex(-1);
    return position;
}

// Returns the number of items left, as CB_DELETESTRING does, so 0 means that the last one was
// deleted and not that the call failed.
int ComboHost::Delete(int index)
{
    if (!m_combo || index < 0 || index >= m_combo->count())
        return CB_ERR;
    Programmatic guard(*this);
    m_combo->removeItem(index);
    return m_combo->count();
}

// Also empties the edit field, whose typed text does not belong to an item.
void ComboHost::Reset()
{
    if (!m_combo)
        return;
    Programmatic guard(*this);
    m_combo->clear();
    if (m_combo->lineEdit())
        m_combo->lineEdit()->clear();
}

// On failure the text is left as it was; the callers look at the result before using it.
bool ComboHost::ItemText(int index, std::string& text) const
{
    if (!m_combo || index < 0 || index >= m_combo->count())
        return false;
    text = Utf8(m_combo->itemText(index));
    return true;
}

int ComboHost::SetData(int index, DWORD_PTR data)
{
    if (!m_combo || index < 0 || index >= m_combo->count())
        return CB_ERR;
    // Stored as a 64-bit unsigned value under its own role, beside the text, so a pointer fits
    // without loss.
    m_combo->setItemData(index, QVariant::fromValue<qulonglong>(data), kItemDataRole);
    return 0;
}

// An item without data answers 0, because an empty QVariant converts to 0. A bad index answers
// CB_ERR widened to DWORD_PTR, which cannot be told apart from an item that stores that same
// value.
DWORD_PTR ComboHost::Data(int index) const
{
    if (!m_combo || index < 0 || index >= m_combo->count())
        return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(m_combo->itemData(index, kItemDataRole).toULongLong());
}

int ComboHost::Find(int startAfter, const std::string& text, bool exact) const
{
    if (!m_combo)
        return CB_ERR;
    const int found =
        FindText(m_combo->count(), startAfter, FromUtf8(text), exact, [this](int i) { return m_combo->itemText(i); });
    return found < 0 ? CB_ERR : found;
}

// Goes through the widget's virtual showPopup and hidePopup, so the program's call makes the list
// when needed and sends CBN_DROPDOWN and CBN_CLOSEUP too.
void ComboHost::ShowDropDown(bool show)
{
    if (!m_combo)
        return;
    if (show)
        m_combo->showPopup();
    else
        m_combo->hidePopup();
}

// A negative start removes the selection, a negative end means the end of the text, and both are
// cut to its length. In "hello", (1, -1) selects 4 characters from 1, and (3, 99) selects 2 from
// 3. Does nothing without an edit field.
void ComboHost::SetEditSel(int start, int end)
{
    QLineEdit* edit = m_combo ? m_combo->lineEdit() : nullptr;
    if (!edit)
        return;
    if (start < 0) {
        edit->deselect();
        return;
    }
    const int length = static_cast<int>(edit->text().size());
    const int to = end < 0 ? length : std::min(end, length);
    edit->setSelection(std::min(start, length), to - std::min(start, length));
}

// Packs the start into the low word and the end into the high word, so 2 to 5 gives 0x00050002.
// Without a selection both are the cursor position. Each has only 16 bits.
DWORD ComboHost::EditSel() const
{
    QLineEdit* edit = m_combo ? m_combo->lineEdit() : nullptr;
    if (!edit)
        return 0;
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
    return static_cast<DWORD>(MAKELONG(start, end));
}

void ComboHost::SetLimit(int limit)
{
    // Zero or less lifts the limit back to 32767, the default of QLineEdit.
    if (QLineEdit* edit = m_combo ? m_combo->lineEdit() : nullptr)
        edit->setMaxLength(limit <= 0 ? 32767 : limit);
}

// Brings the widget in line with a window text set by the program, without notifications. With an
// edit field the text goes into it. Without one, the item whose whole text matches, ignoring case,
// is selected; if there is none, the selection stays.
void ComboHost::OnTextChanged(const char* text)
{
    if (!m_combo)
        return;
    Programmatic guard(*this);
    if (QLineEdit* edit = m_combo->lineEdit()) {
        edit->setText(QString::fromUtf8(text));
    } else {
        const int index = m_combo->findText(QString::fromUtf8(text), Qt::MatchFixedString);
        if (index >= 0)
            m_combo->setCurrentIndex(index);
    }
}

LRESULT ComboHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A function and not a value, because lParam is a string only for some messages. It is read
    // just in the cases that call this; in others it is a number or a pointer to something else.
    const auto text = [lParam] { return std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""); };
    LRESULT extended = 0;
    // The extended handling is asked first and may answer a message that the switch below would
    // handle otherwise.
    if (m_extended && ExtendedProc(message, wParam, lParam, extended))
        return extended;
    switch (message) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        std::string current;
        // Taken from the widget at the time of asking, so it includes what the user has typed or
        // chosen.
        if (m_combo)
            current = Utf8(m_combo->lineEdit() ? m_combo->lineEdit()->text() : m_combo->currentText());
        if (message == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(current.size());
        auto* out = reinterpret_cast<char*>(lParam);
        // wParam counts the terminator. Zero has to be turned away here, since wParam - 1 would
        // wrap to a huge size. With "hello" and wParam 4, "hel" is copied and 3 returned.
        if (!out || wParam == 0)
            return 0;
        const size_t n = std::min(current.size(), static_cast<size_t>(wParam) - 1);
        std::memcpy(out, current.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case CB_GETCOUNT:
        return Count();
    case CB_GETCURSEL:
        return CurSel();
    case CB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    case CB_ADDSTRING:
        return Add(text());
    case CB_INSERTSTRING:
        return Insert(static_cast<int>(wParam), text());
    case CB_DELETESTRING:
        return Delete(static_cast<int>(wParam));
    case CB_RESETCONTENT:
        Reset();
        return CB_OKAY;
    case CB_GETLBTEXT: {
        std::string item;
        // The buffer must hold the length from CB_GETLBTEXTLEN plus one byte for the terminator.
        return ItemText(static_cast<int>(wParam), item) ? CopyOut(item, lParam) : CB_ERR;
    }
    case CB_GETLBTEXTLEN: {
        std::string item;
        return ItemText(static_cast<int>(wParam), item) ? static_cast<LRESULT>(item.size()) : CB_ERR;
    }
    case CB_SETITEMDATA:
        return SetData(static_cast<int>(wParam), static_cast<DWORD_PTR>(lParam));
    case CB_GETITEMDATA:
        return static_cast<LRESULT>(Data(static_cast<int>(wParam)));
    case CB_FINDSTRING:
        return Find(static_cast<int>(wParam), text(), false);
    case CB_FINDSTRINGEXACT:
        return Find(static_cast<int>(wParam), text(), true);
    case CB_SELECTSTRING: {
        // Searches by prefix and selects the first match. The answer is its index, and with no
        // match the selection stays as it was.
        const int found = Find(static_cast<int>(wParam), text(), false);
        return found < 0 ? CB_ERR : SetCurSel(found);
    }
    case CB_SHOWDROPDOWN:
        ShowDropDown(wParam != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_dropped ? TRUE : FALSE;
    case CB_SETEDITSEL:
        // The casts to short keep the sign: -1 arrives as 0xFFFF in its word and would otherwise
        // be read as 65535, losing its meaning in SetEditSel.
        SetEditSel(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case CB_GETEDITSEL: {
        const DWORD selection = EditSel();
        // Either pointer may be null; the packed result is returned in any case.
        if (wParam)
            *reinterpret_cast<DWORD*>(wParam) = LOWORD(selection);
        if (lParam)
            *reinterpret_cast<DWORD*>(lParam) = HIWORD(selection);
        return static_cast<LRESULT>(selection);
    }
    case CB_LIMITTEXT:
        SetLimit(static_cast<int>(wParam));
        return TRUE;
    case CB_SETDROPPEDWIDTH:
        // The width is only kept here, to be answered again by CB_GETDROPPEDWIDTH. Until one is
        // set, that message answers the width of the window.
        m_droppedWidth = static_cast<int>(wParam);
        return m_droppedWidth;
    case CB_GETDROPPEDWIDTH:
        return m_droppedWidth > 0 ? m_droppedWidth : WindowRect().width();
    case CB_GETCOMBOBOXINFO:
        return ComboBoxInfo(reinterpret_cast<COMBOBOXINFO*>(lParam)) ? TRUE : FALSE;
    case CB_SETITEMHEIGHT:
        return 0;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the field, other values for a line of the list. With a font height of
        // 14 the field is 22 high and 22 - 6 is 16, the same as 14 + 2 for a line.
        return static_cast<int>(wParam) == -1 ? FieldHeight() - 6 : QFontMetrics(DefaultGuiFont()).height() + 2;
    case CB_SETEXTENDEDUI:
        m_extendedUi = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return m_extendedUi ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
            RECT window;
            // The window is only the field, so the list's share is added below it. A window 22
            // high with 178 for the list gives 200, the height the program asked for in
            // ConstrainSize.
            GetWindowRect(Hwnd(), &window);
            *rect = RECT{window.left, window.top, window.right, window.bottom + m_dropHeight};
        }
        return TRUE;
    }
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        // Without an edit field there is no text to edit, and the message is answered with nothing
        // done.
        if (QLineEdit* edit = m_combo ? m_combo->lineEdit() : nullptr) {
            if (message == WM_CUT)
                edit->cut();
            else if (message == WM_COPY)
                edit->copy();
            else if (message == WM_PASTE)
                edit->paste();
            else
                edit->del();
        }
        return 0;
    default:
        return ControlHost::ControlProc(message, wParam, lParam);
    }
}

// --- List box ----------------------------------------------------------------------------------

bool ListBoxHost::Multiple() const
{
    return (Style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// Sets up the list from its window style and connects its signals. Notifications go out only with
// LBS_NOTIFY, which is read from the style each time a signal arrives.
QWidget* ListBoxHost::MakeWidget(QWidget* parent)
{
    auto* list = new HostedWidget<QListWidget>(this, parent);
    m_list = list;
    const DWORD style = Style();
    // The order decides when several styles are set: LBS_NOSEL wins over both others, and
    // LBS_EXTENDEDSEL wins over LBS_MULTIPLESEL.
    if (style & LBS_NOSEL)
        list->setSelectionMode(QAbstractItemView::NoSelection);
    else if (style & LBS_EXTENDEDSEL)
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & LBS_MULTIPLESEL)
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    else
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    // LBS_DISABLENOSCROLL matters only together with WS_VSCROLL: the bar then stays visible even
    // when all the items fit.
    list->setVerticalScrollBarPolicy(
        (style & WS_VSCROLL) ? ((style & LBS_DISABLENOSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded)
                             : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!(style & WS_BORDER) && !(ExStyle() & WS_EX_CLIENTEDGE))
        list->setFrameStyle(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    Prepare(list, true);
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
        // Selections set by the methods below run under the Programmatic guard and stop here.
        if (m_programmatic || !(Style() & LBS_NOTIFY))
            return;
        Busy busy(*this);
        NotifyCode(LBN_SELCHANGE);
    });
    // As on Windows, a click on the item that already is the selection of a single-selection list
    // reports LBN_SELCHANGE too (a click that moves the selection has reported it above).
    auto* press = new ListBoxPressWatch(*this, list);
    // Mouse events of a Qt scroll area arrive at its viewport, so the filter goes there and not on
    // the list.
    list->viewport()->installEventFilter(press);
    QObject::connect(list, &QListWidget::itemClicked, list, [this, list, press](QListWidgetItem* item) {
        // With row 2 selected, a click on row 2 finds 2 saved at the press and reports. A click on
        // row 4 also finds 2, differs and stays silent, as itemSelectionChanged has already
        // reported it.
        if (!(Style() & LBS_NOTIFY) || Multiple() || item == nullptr || list->row(item) != press->SelectionAtPress())
            return;
        Busy busy(*this);
        NotifyCode(LBN_SELCHANGE);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
        if (!(Style() & LBS_NOTIFY))
            return;
        Busy busy(*this);
        NotifyCode(LBN_DBLCLK);
    });
    return list;
}

void ListBoxHost::OnFocusChanged(bool gained)
{
    if (Style() & LBS_NOTIFY)
        NotifyCode(gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

int ListBoxHost::Count() const
{
    return m_list ? m_list->count() : 0;
}

// Without a selection a single-selection list gives LB_ERR, even if it has a current row.
// ListBoxPressWatch relies on this when it saves the state at a press.
int ListBoxHost::CurSel() const
{
    if (!m_list)
        return LB_ERR;
    if (Multiple())
        return m_list->currentRow();  // the caret of a multiple-selection box
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? LB_ERR : m_list->row(selected.first());
}

// Only for single-selection lists; others get LB_ERR and have to use SetSelected. An index outside
// the list clears both the selection and the current row, and also answers LB_ERR, including for
// -1.
int ListBoxHost::SetCurSel(int index)
{
    if (!m_list || Multiple())
        return LB_ERR;
    Programmatic guard(*this);
    if (index < 0 || index >= m_list->count()) {
        m_list->clearSelection();
        m_list->setCurrentRow(-1);
        return LB_ERR;
    }
    m_list->setCurrentRow(index);
    m_list->item(index)->setSelected(true);
    // Brings the newly selected row into view if it is scrolled out.
    m_list->scrollToItem(m_list->item(index));
    return index;
}

// With LBS_SORT the text decides the position, otherwise the item goes to the end. The position it
// got is returned.
int ListBoxHost::Add(const std::string& text)
{
    if (!m_list)
        return LB_ERR;
    Programmatic guard(*this);
    const QString string = FromUtf8(text);
    int position = m_list->count();
    if (Style() & LBS_SORT)
        position = SortedPosition(m_list->count(), string, [this](int i) { return m_list->item(i)->text(); });
    m_list->insertItem(position, string);
    return position;
}

// A negative index appends and LBS_SORT is not consulted, so an insert into a sorted list can
// break the order that Add relies on.
int ListBoxHost::Insert(int index, const std::string& text)
{
    if (!m_list || index > m_list->count())
        return LB_ERR;
    Programmatic guard(*this);
    const int position = index < 0 ? m_list->count() : index;
    m_list->insertItem(position, FromUtf8(text));
    return position;
}

int ListBoxHost::Delete(int index)
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    Programmatic guard(*this);
    // takeItem only removes the item and passes its ownership to the caller, so it has to be
    // deleted here.
    delete m_list->takeItem(index);
    return m_list->count();
}

void ListBoxHost::Reset()
{
    if (!m_list)
        return;
    Programmatic guard(*this);
    m_list->clear();
}

bool ListBoxHost::ItemText(int index, std::string& text) const
{
    if (!m_list || index < 0 || index >= m_list->count())
        return false;
    text = Utf8(m_list->item(index)->text());
    return true;
}

int ListBoxHost::SetData(int index, DWORD_PTR data)
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    m_list->item(index)->setData(kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR ListBoxHost::Data(int index) const
{
    if (!m_list || index < 0 || index >= m_list->count())
        return static_cast<DWORD_PTR>(LB_ERR);
    return static_cast<DWORD_PTR>(m_list->item(index)->data(kItemDataRole).toULongLong());
}

int ListBoxHost::Find(int startAfter, const std::string& text, bool exact) const
{
    if (!m_list)
        return LB_ERR;
    const int found =
        FindText(m_list->count(), startAfter, FromUtf8(text), exact, [this](int i) { return m_list->item(i)->text(); });
    return found < 0 ? LB_ERR : found;
}

int ListBoxHost::Selected(int index) const
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    return m_list->item(index)->isSelected() ? 1 : 0;
}

// Index -1 applies the state to every item. Only for multiple-selection lists; the
// single-selection counterpart is SetCurSel.
int ListBoxHost::SetSelected(int index, bool select)
{
    if (!m_list || !Multiple())
        return LB_ERR;
    Programmatic guard(*this);
    if (index == -1) {
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setSelected(select);
        return 0;
    }
    if (index < 0 || index >= m_list->count())
        return LB_ERR;
    m_list->item(index)->setSelected(select);
    return 0;
}

// Walks the rows from the top, so the indexes come in ascending order whatever order they were
// selected in.
std::vector<int> ListBoxHost::SelectedItems() const
{
    std::vector<int> items;
    if (!m_list)
        return items;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->isSelected())
            items.push_back(i);
    }
    return items;
}

int ListBoxHost::TopIndex() const
{
    if (!m_list || m_list->count() == 0)
        return 0;
    // The row under a point just inside the viewport's corner. An invalid answer is reported as 0.
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

int ListBoxHost::SetTopIndex(int index)
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    m_list->scrollToItem(m_list->item(index), QAbstractItemView::PositionAtTop);
    return 0;
}

// Rows have one uniform height, so the first stands for all. An empty list has no row to measure
// and answers the height of the default font.
int ListBoxHost::ItemHeight() const
{
    if (m_list && m_list->count() > 0)
        return m_list->sizeHintForRow(0);
    return QFontMetrics(DefaultGuiFont()).height();
}

int ListBoxHost::ItemRect(int index, RECT& rect) const
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    // Qt gives the rectangle relative to the viewport; shifting it by the viewport's position
    // makes it relative to the list's window. With the viewport at (1, 1), a row at y 32 is
    // reported at 33.
    const QRect visual = m_list->visualItemRect(m_list->item(index)).translated(m_list->viewport()->pos());
    rect = ToRect(visual);
    return 0;
}

int ListBoxHost::Caret() const
{
    return m_list ? m_list->currentRow() : LB_ERR;
}

int ListBoxHost::SetCaret(int index)
{
    if (!m_list || index < 0 || index >= m_list->count())
        return LB_ERR;
    Programmatic guard(*this);
    // NoUpdate moves the current row and leaves the selection alone, which is what separates this
    // from SetCurSel.
    m_list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
    return 0;
}

// Translates LB_ messages into the methods above, with the same index and error rules; what it
// does not know goes to ControlHost.
LRESULT ListBoxHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto text = [lParam] { return std::string(lParam ? reinterpret_cast<const char*>(lParam) : ""); };
    switch (message) {
    case LB_GETCOUNT:
        return Count();
    case LB_GETCURSEL:
        return CurSel();
    case LB_SETCURSEL:
        return SetCurSel(static_cast<int>(wParam));
    case LB_ADDSTRING:
        return Add(text());
    case LB_INSERTSTRING:
        return Insert(static_cast<int>(wParam), text());
    case LB_DELETESTRING:
        return Delete(static_cast<int>(wParam));
    case LB_RESETCONTENT:
        Reset();
        return 0;
    case LB_GETTEXT: {
        std::string item;
        return ItemText(static_cast<int>(wParam), item) ? CopyOut(item, lParam) : LB_ERR;
    }
    case LB_GETTEXTLEN: {
        std::string item;
        return ItemText(static_cast<int>(wParam), item) ? static_cast<LRESULT>(item.size()) : LB_ERR;
    }
    case LB_SETITEMDATA:
        return SetData(static_cast<int>(wParam), static_cast<DWORD_PTR>(lParam));
    case LB_GETITEMDATA:
        return static_cast<LRESULT>(Data(static_cast<int>(wParam)));
    case LB_FINDSTRING:
        return Find(static_cast<int>(wParam), text(), false);
    case LB_FINDSTRINGEXACT:
        return Find(static_cast<int>(wParam), text(), true);
    case LB_SELECTSTRING: {
        const int found = Find(static_cast<int>(wParam), text(), false);
        return found < 0 ? LB_ERR : SetCurSel(found);
    }
    case LB_GETSEL:
        return Selected(static_cast<int>(wParam));
    case LB_SETSEL:
        // The parameters are the other way round from the messages beside it: the index comes in
        // lParam and the state in wParam.
        return SetSelected(static_cast<int>(lParam), wParam != 0);
    case LB_GETSELCOUNT:
        return Multiple() ? static_cast<LRESULT>(SelectedItems().size()) : LB_ERR;
    case LB_GETSELITEMS: {
        const std::vector<int> items = SelectedItems();
        auto* out = reinterpret_cast<int*>(lParam);
        // Writes no more entries than the caller has room for. With rows 1, 4 and 6 selected and
        // room for 2, it writes 1 and 4 and returns 2. A null buffer is not written to, but the
        // number is still returned.
        const size_t n = std::min(items.size(), static_cast<size_t>(wParam));
        for (size_t i = 0; out && i < n; ++i)
            out[i] = items[i];
        return static_cast<LRESULT>(n);
    }
    case LB_GETTOPINDEX:
        return TopIndex();
    case LB_SETTOPINDEX:
        return SetTopIndex(static_cast<int>(wParam));
    case LB_GETITEMHEIGHT:
        return ItemHeight();
    case LB_SETITEMHEIGHT:
        return 0;
    case LB_GETITEMRECT: {
        RECT rect{};
        const int result = ItemRect(static_cast<int>(wParam), rect);
        // The caller's rectangle is written only when the index was valid.
        if (result != LB_ERR && lParam)
            *reinterpret_cast<RECT*>(lParam) = rect;
        return result;
    }
    case LB_GETCARETINDEX:
        return Caret();
    case LB_SETCARETINDEX:
        return SetCaret(static_cast<int>(wParam));
    default:
        return ControlHost::ControlProc(message, wParam, lParam);
    }
}

// Ties the window class names to the functions that make their hosts. CComboBox::Create and
// CListBox::Create pass these names, so the classes have to be registered before such a control is
// created.
void RegisterListControlClasses()
{
    RegisterHostClass(WC_COMBOBOX, CS_DBLCLKS, nullptr, &MakeHost<ComboHost>);
    RegisterHostClass(WC_COMBOBOXEX, CS_DBLCLKS, nullptr, &MakeHost<ComboExHost>);
    RegisterHostClass(WC_LISTBOX, CS_DBLCLKS, nullptr, &MakeHost<ListBoxHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ComboHost;
using platform::ui::detail::ControlHost;
using platform::ui::detail::ListBoxHost;

// --- CComboBox ---------------------------------------------------------------------------------

CComboBox::~CComboBox() = default;

// Creates the window by class name; the host comes from the class registered for WC_COMBOBOX. No
// caption is passed.
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
}

// Like the other methods here that fetch the host, this calls it directly without a message
// through ControlProc. A window without a ComboHost gives CB_ERR, or the method's own failure
// value.
int CComboBox::GetCount() const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Count() : CB_ERR;
}

int CComboBox::GetCurSel() const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->CurSel() : CB_ERR;
}

int CComboBox::SetCurSel(int index)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->SetCurSel(index) : CB_ERR;
}

// A null text is added as an empty one, because a std::string must not be built from a null
// pointer.
int CComboBox::AddString(LPCTSTR text)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Add(text ? text : "") : CB_ERR;
}

int CComboBox::InsertString(int index, LPCTSTR text)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Insert(index, text ? text : "") : CB_ERR;
}

// An index too large for int turns negative in the cast and is refused by the host.
int CComboBox::DeleteString(UINT index)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Delete(static_cast<int>(index)) : CB_ERR;
}

void CComboBox::ResetContent()
{
    if (ComboHost* host = ControlHost::As<ComboHost>(m_hWnd))
        host->Reset();
}

// The buffer must have room for GetLBTextLen + 1 bytes. On failure it is not written to, so the
// caller has to check for CB_ERR before reading it.
int CComboBox::GetLBText(int index, LPTSTR text) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    std::string item;
    if (!host || !text || !host->ItemText(index, item))
        return CB_ERR;
    std::memcpy(text, item.c_str(), item.size() + 1);
    return static_cast<int>(item.size());
}

// Has no error result: a bad index empties the string, which looks the same as an item without
// text.
void CComboBox::GetLBText(int index, CString& text) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    std::string item;
    text = (host && host->ItemText(index, item)) ? item.c_str() : "";
}

int CComboBox::GetLBTextLen(int index) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    std::string item;
    return (host && host->ItemText(index, item)) ? static_cast<int>(item.size()) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->SetData(index, data) : CB_ERR;
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Data(index) : static_cast<DWORD_PTR>(CB_ERR);
}

int CComboBox::FindString(int startAfter, LPCTSTR text) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Find(startAfter, text ? text : "", false) : CB_ERR;
}

int CComboBox::FindStringExact(int startAfter, LPCTSTR text) const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->Find(startAfter, text ? text : "", true) : CB_ERR;
}

// Sent as a message, since finding and selecting are joined only in ControlProc. A start of -1
// survives the trip through WPARAM, as it is cast back to int there.
int CComboBox::SelectString(int startAfter, LPCTSTR text)
{
    return static_cast<int>(
        SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

void CComboBox::ShowDropDown(BOOL show)
{
    if (ComboHost* host = ControlHost::As<ComboHost>(m_hWnd))
        host->ShowDropDown(show != FALSE);
}

BOOL CComboBox::GetDroppedState() const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host && host->Dropped();
}

// TRUE says that there is a host, not that it has an edit field; without a field the host does
// nothing.
BOOL CComboBox::SetEditSel(int start, int end)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->SetEditSel(start, end);
    return TRUE;
}

DWORD CComboBox::GetEditSel() const
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    return host ? host->EditSel() : 0;
}

BOOL CComboBox::LimitText(int maxChars)
{
    ComboHost* host = ControlHost::As<ComboHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->SetLimit(maxChars);
    return TRUE;
}

// The dropped width, item heights and extended UI flag are handled only in ControlProc, so these
// methods send messages.
int CComboBox::SetDroppedWidth(UINT width)
{
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width));
}

int CComboBox::GetDroppedWidth() const
{
    return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH));
}

// The message is answered with 0 and the height is not kept; GetItemHeight goes on answering from
// the font.
int CComboBox::SetItemHeight(int index, UINT height)
{
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
}

int CComboBox::GetItemHeight(int index) const
{
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
}

int CComboBox::SetExtendedUI(BOOL extended)
{
    return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, extended));
}

BOOL CComboBox::GetExtendedUI() const
{
    return static_cast<BOOL>(SendMessage(CB_GETEXTENDEDUI));
}

void CComboBox::GetDroppedControlRect(LPRECT rect) const
{
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}

// The caller must set info->cbSize first, or the answer is FALSE.
BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO info) const
{
    return static_cast<BOOL>(SendMessage(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)));
}

// --- CListBox ----------------------------------------------------------------------------------

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_LISTBOX, nullptr, style, rect, parent, id);
}

// As in CComboBox, the methods that fetch the host call it directly, and a window without a
// ListBoxHost gives LB_ERR or the method's own failure value.
int CListBox::GetCount() const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Count() : LB_ERR;
}

int CListBox::GetCurSel() const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->CurSel() : LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->SetCurSel(index) : LB_ERR;
}

int CListBox::AddString(LPCTSTR text)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Add(text ? text : "") : LB_ERR;
}

int CListBox::InsertString(int index, LPCTSTR text)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Insert(index, text ? text : "") : LB_ERR;
}

int CListBox::DeleteString(UINT index)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Delete(static_cast<int>(index)) : LB_ERR;
}

void CListBox::ResetContent()
{
    if (ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd))
        host->Reset();
}

// The buffer must have room for GetTextLen + 1 bytes and is left untouched on failure.
int CListBox::GetText(int index, LPTSTR text) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    std::string item;
    if (!host || !text || !host->ItemText(index, item))
        return LB_ERR;
    std::memcpy(text, item.c_str(), item.size() + 1);
    return static_cast<int>(item.size());
}

void CListBox::GetText(int index, CString& text) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    std::string item;
    text = (host && host->ItemText(index, item)) ? item.c_str() : "";
}

int CListBox::GetTextLen(int index) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    std::string item;
    return (host && host->ItemText(index, item)) ? static_cast<int>(item.size()) : LB_ERR;
}

int CListBox::SetItemData(int index, DWORD_PTR data)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->SetData(index, data) : LB_ERR;
}

// LB_ERR widened to DWORD_PTR stands for a missing host or a bad index; an item whose data was
// never set gives 0.
DWORD_PTR CListBox::GetItemData(int index) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Data(index) : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::FindString(int startAfter, LPCTSTR text) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Find(startAfter, text ? text : "", false) : LB_ERR;
}

int CListBox::FindStringExact(int startAfter, LPCTSTR text) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Find(startAfter, text ? text : "", true) : LB_ERR;
}

int CListBox::SelectString(int startAfter, LPCTSTR text)
{
    return static_cast<int>(
        SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

int CListBox::GetSel(int index) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Selected(index) : LB_ERR;
}

// Works on multiple-selection lists only, and index -1 sets or clears all the items at once.
int CListBox::SetSel(int index, BOOL select)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->SetSelected(index, select != FALSE) : LB_ERR;
}

int CListBox::GetSelCount() const
{
    return static_cast<int>(SendMessage(LB_GETSELCOUNT));
}

// Returns how many indexes fit, which can be fewer than GetSelCount when maxItems is smaller.
int CListBox::GetSelItems(int maxItems, LPINT items) const
{
    return static_cast<int>(
        SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(maxItems), reinterpret_cast<LPARAM>(items)));
}

int CListBox::GetTopIndex() const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->TopIndex() : LB_ERR;
}

int CListBox::SetTopIndex(int index)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->SetTopIndex(index) : LB_ERR;
}

// The index plays no part, since the rows share one height.
int CListBox::GetItemHeight(int /*index*/) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->ItemHeight() : LB_ERR;
}

int CListBox::SetItemHeight(int /*index*/, UINT /*height*/)
{
    return 0;  // rows keep the height of the font
}

// The rectangle is relative to the list's window and is written only for a valid index.
int CListBox::GetItemRect(int index, LPRECT rect) const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    if (!host || !rect)
        return LB_ERR;
    return host->ItemRect(index, *rect);
}

int CListBox::GetCaretIndex() const
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->Caret() : LB_ERR;
}

// Moves the caret without changing the selection; the scroll argument is not used.
int CListBox::SetCaretIndex(int index, BOOL /*scroll*/)
{
    ListBoxHost* host = ControlHost::As<ListBoxHost>(m_hWnd);
    return host ? host->SetCaret(index) : LB_ERR;
}
