/*
 * Shows menu entries that the owner window paints itself inside a Qt menu. Each entry is a widget
 * wrapped in an action: it asks the owner for its size once, when built, and on each paint has the
 * owner draw into a GDI bitmap that is then copied to the widget. A click sends no command; it
 * stores the entry's id through the caller's pointer and closes the menus, and the caller acts on
 * the id afterwards, as the menu bar does when its popup hides. The pointed-to variable must
 * therefore outlive the widgets.
 */
#include "platform/ui/internal/MenuOwnerDraw.h"

#include "platform/core/Messages.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QWidgetAction>

#include <algorithm>

namespace platform::ui::detail {
namespace {

constexpr int kOwnerDrawDefaultHeight = 19;  // pixels, when the owner gives no size

class OwnerDrawMenuItem : public QWidget {
public:
    OwnerDrawMenuItem(const OwnerDrawEntry& entry, QMenu* menu, UINT* chosen)
        : m_entry(entry), m_menu(menu), m_chosen(chosen)
    {
        setMouseTracking(true);
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = entry.id;
        measure.itemData = entry.data;
        // Set before the message goes out, so an owner that leaves the record alone gets an entry
        // 19 pixels high.
        measure.itemHeight = kOwnerDrawDefaultHeight;
        if (entry.owner != nullptr)
            ::SendMessage(entry.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        // As high as the owner says; as wide as the menu (at least the owner's width), so that
        // every entry is drawn across the whole menu, as the widest one makes it.
        setMinimumWidth(std::max(1, static_cast<int>(measure.itemWidth)));
        setFixedHeight(std::max(1, static_cast<int>(measure.itemHeight)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const int width = this->width();
        const int height = this->height();
        HDC screen = ::GetDC(nullptr);
        HDC memory = ::CreateCompatibleDC(screen);
        // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would
        // yield another one.
        HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
        ::ReleaseDC(nullptr, screen);
        // The old object goes back in before the bitmap is read and deleted, as GDI does not
        // delete a bitmap that is still selected.
        const HGDIOBJ old = ::SelectObject(memory, bitmap);
        RECT all{0, 0, width, height};
        HBRUSH menuBrush = ::GetSysColorBrush(COLOR_MENU);
        ::FillRect(memory, &all, menuBrush);
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_MENU;
        draw.itemID = m_entry.id;
        draw.itemAction = ODA_DRAWENTIRE;
        const bool greyed = (m_entry.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        // The bits add up: a greyed, checked entry without the mouse over it gives 2 | 4 | 8 = 14.
        draw.itemState = (m_hovered ? ODS_SELECTED : 0u) | (greyed ? (ODS_GRAYED | ODS_DISABLED) : 0u) |
                         ((m_entry.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
        // For menu entries this field carries the menu handle, not a window.
        draw.hwndItem = reinterpret_cast<HWND>(m_entry.menu);
        draw.hDC = memory;
        draw.rcItem = all;
        draw.itemData = m_entry.data;
        if (m_entry.owner != nullptr)
            ::SendMessage(m_entry.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
        ::SelectObject(memory, old);
        platform::ImageData pixels;
        const bool read = platform::ReadBitmapPixels(bitmap, pixels);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
        if (!read || pixels.IsEmpty())
            return;
        // The image only borrows the buffer, so pixels must live until drawImage is done.
        // Format_RGB32 ignores the fourth byte, which GDI drawing may leave at 0.
        const QImage image(reinterpret_cast<const uchar*>(pixels.pixels.data()), pixels.width, pixels.height,
                           pixels.width * 4, QImage::Format_RGB32);
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }
    void enterEvent(QEnterEvent*) override
    {
        m_hovered = true;
        update();
        // Tells the owner which entry is highlighted, for example to show a help text; entries
        // with id 0 are not reported.
        if (m_entry.owner != nullptr && m_entry.id != 0)
            ::SendMessage(
                m_entry.owner, WM_MENUSELECT,
                MAKEWPARAM(m_entry.id, (m_entry.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_OWNERDRAW),
                reinterpret_cast<LPARAM>(m_entry.menu));
    }
    void leaveEvent(QEvent*) override
    {
        m_hovered = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The widget keeps the mouse from press to release, so a release may lie outside it; that
        // cancels the click and leaves the menu open.
        if (event->button() != Qt::LeftButton || (m_entry.flags & (MF_GRAYED | MF_DISABLED)) ||
            !rect().contains(event->pos()))
            return;
        // Must be stored before close(), since hiding the menu runs the handler that reads it.
        if (m_chosen != nullptr)
            *m_chosen = m_entry.id;
        // Close the whole cascade up to the menu that was tracked.
        QMenu* top = m_menu;
        // From a submenu the walk climbs through its parent menus and stops at the first parent
        // that is not a QMenu, such as the menu bar.
        while (top != nullptr) {
            auto* parent = qobject_cast<QMenu*>(top->parentWidget());
            if (parent == nullptr)
                break;
            top = parent;
        }
        if (top != nullptr)
            top->close();
    }

private:
    OwnerDrawEntry m_entry;
    // Becomes null by itself when the menu is destroyed, hence the null checks in the release
    // handler.
    QPointer<QMenu> m_menu;
    UINT* m_chosen;
    bool m_hovered = false;
};

}  // namespace

void AddOwnerDrawAction(QMenu& target, const OwnerDrawEntry& entry, UINT* chosen)
{
    // The menu owns the action and the action owns the widget, so clearing the menu frees both.
    auto* action = new QWidgetAction(&target);
    action->setDefaultWidget(new OwnerDrawMenuItem(entry, &target, chosen));
    action->setData(entry.id);
    action->setEnabled(!(entry.flags & (MF_GRAYED | MF_DISABLED)));
    target.addAction(action);
}

}  // namespace platform::ui::detail
