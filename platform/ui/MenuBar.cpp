// The menu bar of a top-level window over Qt's QMenuBar.
#include "platform/ui/internal/MenuBar.h"

#include "platform/core/Messages.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/MenuInternal.h"
#include "platform/ui/internal/WindowHost.h"

#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::ui::detail {

namespace {

// The text of an entry, "" when it has none.
std::string MenuBarEntryText(HMENU menu, int position)
{
    // The first call, with a null buffer, only asks for the length. The buffer then gets one
    // character more for the terminator: "&File" gives 5, so 6 bytes are allocated and the text is
    // cut back to 5. A failed call clamps to 0 and ends as "".
    const int length = ::GetMenuString(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    const int copied = ::GetMenuString(menu, static_cast<UINT>(position), text.data(), length + 1, MF_BYPOSITION);
    text.resize(static_cast<size_t>(std::max(0, copied)));
    return text;
}

}  // namespace

WindowMenuBar::WindowMenuBar(HWND owner, HMENU menu, QWidget* parentWidget) : m_owner(owner), m_menu(menu)
{
    if (parentWidget == nullptr)
        return;  // a window without widget keeps only the menu
    m_bar = new QMenuBar(parentWidget);
    m_bar->setNativeMenuBar(false);  // inside the window, never the desktop's global menu
    m_bar->setFont(DefaultGuiFont());
    m_bar->setFocusPolicy(Qt::NoFocus);
    // Qt emits this for entries inside the popups too, not just for those on the bar, so ordinary
    // popup commands also arrive here. Entries that merely open a popup are left out by the menu()
    // test.
    QObject::connect(m_bar, &QMenuBar::triggered, m_bar, [this](QAction* action) {
        if (action != nullptr && action->menu() == nullptr)
            Choose(action->data().toUInt());
    });
    QObject::connect(m_bar, &QMenuBar::hovered, m_bar, [this](QAction* action) { ReportHighlighted(m_owner, action); });
    Rebuild();
    m_bar->show();
}

WindowMenuBar::~WindowMenuBar()
{
    // This also ends the connections made above and in Rebuild: their lambdas capture this, and
    // their context objects are the bar and its popups.
    delete m_bar.data();
}

int WindowMenuBar::Height() const
{
    const int system = ::GetSystemMetrics(SM_CYMENU);
    // The larger value wins so that a tall font is not cut off: a system height of 20 and a hint
    // of 24 give 24.
    return m_bar ? std::max(system, m_bar->sizeHint().height()) : system;
}

void WindowMenuBar::Place(int width)
{
    if (m_bar)
        m_bar->setGeometry(0, 0, std::max(0, width), Height());
}

void WindowMenuBar::Rebuild()
{
    if (!m_bar)
        return;
    m_bar->clear();
    // An invalid menu yields -1, so the loop does not run and the bar stays empty.
    const int count = ::GetMenuItemCount(m_menu);
    for (int position = 0; position < count; ++position) {
        UINT state = ::GetMenuState(m_menu, static_cast<UINT>(position), MF_BYPOSITION);
        const HMENU sub = ::GetSubMenu(m_menu, position);
        // Without the mask a count could pass for a flag: eight entries give 0x0800, which equals
        // MF_SEPARATOR, and the popup would be skipped below.
        if (sub != nullptr)
            state &= 0xFFu;  // a popup's state carries its entry count in the high byte
        if (state == 0xFFFFFFFFu || (state & MF_SEPARATOR))
            continue;
        const QString text = QString::fromUtf8(MenuBarEntryText(m_menu, position).c_str());
        const bool enabled = (state & (MF_GRAYED | MF_DISABLED)) == 0;
        if (sub == nullptr) {
            // A command on the bar itself.
            QAction* action = m_bar->addAction(text);
            // The id travels in the action's data, where the triggered handler and OpenByLetter
            // read it back.
            action->setData(::GetMenuItemID(m_menu, position));
            action->setEnabled(enabled);
            continue;
        }
        QMenu* popup = m_bar->addMenu(text);
        popup->setEnabled(enabled);
        const HWND owner = m_owner;
        // The owner prepares the popup (states, owner-drawn entries) each time it opens.
        QObject::connect(popup, &QMenu::aboutToShow, popup, [this, popup, sub, owner, position] {
            // Cleared so that no choice from an earlier opening survives. The message is sent, not
            // posted, so the owner's changes to the menu are complete before FillMenu reads it.
            m_ownerDrawnChoice = 0;
            ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(position, FALSE));
            popup->clear();
            // The owner's handler may have destroyed the submenu; the popup then stays empty.
            if (::IsMenu(sub))
                FillMenu(*popup, sub, owner, &m_ownerDrawnChoice);
        });
        QObject::connect(popup, &QMenu::aboutToHide, popup, [this] {
            // Taken and zeroed before the owner hears of the closing, so each choice is acted on
            // once. The owner is told that the menu closed before the command is posted.
            const UINT chosen = m_ownerDrawnChoice;
            m_ownerDrawnChoice = 0;
            if (::IsWindow(m_owner))
                ReportMenuClosed(m_owner);
            if (chosen != 0)
                Choose(chosen);
        });
    }
}

// Letter 0 takes the first enabled entry. Otherwise case is ignored: 'f' becomes 'F' and matches
// "&File", whose mnemonic is Alt+F, because key() drops the modifier. True means that a matching
// entry was found.
bool WindowMenuBar::OpenByLetter(char letter)
{
    if (!m_bar)
        return false;
    for (QAction* action : m_bar->actions()) {
        if (!action->isEnabled() || action->isSeparator())
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        const bool matches =
            letter == 0 || (!mnemonic.isEmpty() && (mnemonic[0].key() == Qt::Key(QChar(letter).toUpper().unicode())));
        if (!matches)
            continue;
        if (action->menu() != nullptr)
            m_bar->setActiveAction(action);
        else
            Choose(action->data().toUInt());
        return true;
    }
    return false;
}

// Posting lets the Qt signal handler return before the owner's command code runs, which might
// change the menu or close the window. Id 0 means no command.
void WindowMenuBar::Choose(UINT id)
{
    if (id != 0 && ::IsWindow(m_owner) && IsChoosableEntry(m_menu, id))
        ::PostMessage(m_owner, WM_COMMAND, id, 0);
}

}  // namespace platform::ui::detail

// --- Win32 calls -------------------------------------------------------------------------------

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    // FALSE covers both a window without a host and a host that turns the menu down.
    platform::ui::detail::WindowHost* host = platform::ui::detail::WindowHost::Of(hwnd);
    return host != nullptr && host->SetMenuBar(menu) ? TRUE : FALSE;
}

HMENU GetMenu(HWND hwnd)
{
    const platform::ui::detail::WindowHost* host = platform::ui::detail::WindowHost::Of(hwnd);
    return host != nullptr ? host->MenuBarMenu() : nullptr;
}

BOOL DrawMenuBar(HWND hwnd)
{
    platform::ui::detail::WindowHost* host = platform::ui::detail::WindowHost::Of(hwnd);
    if (host == nullptr || host->MenuBar() == nullptr)
        return FALSE;
    // The Qt entries are copies of the menu's texts and states, so changes to the top level show
    // up only after this rebuild.
    host->MenuBar()->Rebuild();
    return TRUE;
}
