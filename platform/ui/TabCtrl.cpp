// The tab control: a QTabBar over a framed display area, and CTabCtrl. The pages are
// sibling windows placed in the display area (AdjustRect), as on Windows. A change of tab
// by the user sends TCN_SELCHANGING (which may refuse it) and TCN_SELCHANGE. Owner-drawn tabs
// keep the style's outline; their inside is drawn by the parent into a memory context.
#include "platform/ui/TabCtrl.h"

#include "platform/ui/ControlBar.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/GdiInternal.h"

#include "platform/core/Messages.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/ImageDrawing.h"
#include "platform/ui/internal/OwnerDrawSurface.h"

#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

#include <cstring>

namespace platform::ui::detail {

namespace {

// The control's own widget: the tab bar along its top (or bottom) edge and the frame of the
// display area below it.
class TabFrame : public QWidget {
public:
    explicit TabFrame(QWidget* parent) : QWidget(parent) {}
    void SetBar(QTabBar* bar, bool bottom)
    {
        m_bar = bar;
        m_bottom = bottom;
        Layout();
    }
    // The tab row's height follows its tabs (none: no height).
    void Relayout() { Layout(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        Layout();
    }
    // The frame overlaps the tab row by one pixel so that the two join. With a height of 100 and a
    // row of 24 at the top, the frame starts at y 23 and is 77 high; with the row at the bottom it
    // starts at 0 and is 77 high.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionTabWidgetFrame option;
        option.initFrom(this);
        const int barHeight = m_bar ? m_bar->height() : 0;
        option.rect = m_bottom ? QRect(0, 0, width(), height() - barHeight + 1)
                               : QRect(0, barHeight - 1, width(), height() - barHeight + 1);
        option.tabBarSize = m_bar ? m_bar->size() : QSize();
        option.shape = m_bottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth;
        style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, this);
    }

private:
    // Gives the bar its preferred height and the full width. At the bottom, a height of 100 and a
    // hint of 24 put it at y 76. Does nothing until SetBar has been called.
    void Layout()
    {
        if (!m_bar)
            return;
        const int barHeight = m_bar->sizeHint().height();
        m_bar->setGeometry(0, m_bottom ? height() - barHeight : 0, width(), barHeight);
    }

    // Not owned through this pointer; the bar is a Qt child of the frame.
    QTabBar* m_bar = nullptr;
    bool m_bottom = false;
};

// The tab row; with TCS_OWNERDRAWFIXED it draws each tab's outline and has the owner draw the rest.
class TabBar : public QTabBar {
public:
    TabBar(TabHost& host, QWidget* parent) : QTabBar(parent), m_host(host) {}

protected:
    // Qt calls this when the tabs are laid out anew, which can change the height that the row
    // wants, for example with the first tab or a larger icon.
    void tabLayoutChange() override
    {
        QTabBar::tabLayoutChange();
        if (auto* frame = dynamic_cast<TabFrame*>(parentWidget()))
            frame->Relayout();
    }
    void paintEvent(QPaintEvent* event) override
    {
        // Read from the style at each paint, so the style bit takes effect when it is set after
        // creation too.
        if (!m_host.OwnerDraws()) {
            QTabBar::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            option.text.clear();
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            // The inset of 2 pixels keeps the owner's picture off the outline: a tab of 80 x 24
            // leaves 76 x 20 to the parent.
            m_host.DrawOwnerItem(painter, i, tabRect(i).adjusted(2, 2, -2, -2), i == currentIndex());
        }
    }

    // The bar holds the focus: its keys are the control's (TCN_KEYDOWN before the bar acts).
    void keyPressEvent(QKeyEvent* event) override
    {
        const UINT key = VirtualKeyFromQt(*event);
        // Keys without a virtual key code are not reported, but the bar still acts on them.
        if (key != 0)
            m_host.KeyDown(key);
        QTabBar::keyPressEvent(event);
    }
    // The bar keeps a right press so that its release (the click) comes back here.
    void mousePressEvent(QMouseEvent* event) override
    {
        // Not passed to QTabBar, which would emit tabBarClicked for it, and the host would then
        // report a right press as NM_CLICK.
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QTabBar::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTabBar::mouseReleaseEvent(event);
        if (event->button() == Qt::RightButton)
            m_host.RightClicked();
    }

private:
    TabHost& m_host;
};

// capacity counts bytes including the terminator: a text of 10 bytes and a capacity of 8 give 7
// bytes and a '\0' in out[7]. Without a buffer or room nothing is written.
void CopyText(const QString& text, LPSTR out, int capacity)
{
    if (!out || capacity <= 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    const size_t n = std::min(static_cast<size_t>(utf8.size()), static_cast<size_t>(capacity) - 1);
    std::memcpy(out, utf8.constData(), n);
    out[n] = '\0';
}

}  // namespace

// Builds the frame with the bar as its child and connects the bar's signals to the host. The
// styles for multiple lines, focus and the bottom edge are read here once, unlike
// TCS_OWNERDRAWFIXED.
QWidget* TabHost::MakeWidget(QWidget* parent)
{
    auto* frame = new HostedWidget<TabFrame>(this, parent);
    auto* bar = new TabBar(*this, frame);
    m_bar = bar;
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(!(Style() & TCS_MULTILINE));
    bar->setFocusPolicy((Style() & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::StrongFocus);
    frame->SetBar(bar, (Style() & TCS_BOTTOM) != 0);
    Prepare(frame, false);
    bar->setFont(frame->font());
    // The bar is also the context object, so the connection ends with it.
    QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int index) { OnQtCurrentChanged(index); });
    // Qt emits this for a press beside the tabs as well, with index -1, so NM_CLICK doesn't mean
    // that a tab was hit.
    QObject::connect(bar, &QTabBar::tabBarClicked, bar, [this](int) {
        Busy busy(*this);
        NMHDR header{};
        header.code = NM_CLICK;
        Notify(header);
    });
    return frame;
}

bool TabHost::OwnerDraws() const
{
    return (Style() & TCS_OWNERDRAWFIXED) != 0;
}

// Has the parent paint one tab into a bitmap of the tab's inner size, then copies the bitmap into
// the bar. inner is in the bar's coordinates, while the record given to the parent uses those of
// the control.
void TabHost::DrawOwnerItem(QPainter& painter, int item, const QRect& inner, bool selected)
{
    if (!m_bar || inner.isEmpty())
        return;
    const HWND hwnd = Hwnd();
    OwnerDrawSurface surface(inner.width(), inner.height());
    if (!surface.IsValid())
        return;
    const HDC dc = surface.Dc();
    // The record speaks of the control's client coordinates; the bitmap holds only the item.
    const QRect itemRect = inner.translated(m_bar->pos());
    ::SetViewportOrgEx(dc, -itemRect.left(), -itemRect.top(), nullptr);
    // For a bar at y 76 and an inner rectangle at (82, 2), the item lies at (82, 78) in the
    // control. The viewport origin of (-82, -78) then maps that corner to pixel (0, 0) of the
    // bitmap.
    DRAWITEMSTRUCT record{};
    record.CtlType = ODT_TAB;
    record.CtlID = static_cast<UINT>(::GetDlgCtrlID(hwnd));
    record.itemID = static_cast<UINT>(item);
    record.itemAction = ODA_DRAWENTIRE;
    record.itemState = selected ? ODS_SELECTED : 0;
    record.hwndItem = hwnd;
    record.hDC = dc;
    record.rcItem = ToRect(itemRect);
    // Insert adds the tab to the bar before its entry in m_params, so an index past the end is
    // answered with 0.
    record.itemData =
        static_cast<ULONG_PTR>(item < static_cast<int>(m_params.size()) ? m_params[static_cast<size_t>(item)] : 0);
    // Sent, not posted: the parent has finished drawing, and the record on the stack is still
    // valid, when Finish collects the pixels.
    if (HWND parent = ::GetParent(hwnd))
        ::SendMessage(parent, WM_DRAWITEM, record.CtlID, reinterpret_cast<LPARAM>(&record));
    if (const QImage* pixels = surface.Finish())
        painter.drawImage(inner.topLeft(), *pixels);
}

void TabHost::OnFocusChanged(bool /*gained*/) {}

// Before the widget exists the height is estimated from the default font, so AdjustRect gives a
// usable answer then too: a font 16 high gives 24.
int TabHost::BarHeight() const
{
    return m_bar ? m_bar->sizeHint().height() : QFontMetrics(DefaultGuiFont()).height() + 8;
}

// Qt signals after the bar has already switched, while the parent expects to be asked first. The
// bar is therefore set back, the parent asked, and the switch made again if it agrees. From tab 0
// to tab 2, the parent sees CurSel() as 0 in TCN_SELCHANGING and as 2 in TCN_SELCHANGE.
void TabHost::OnQtCurrentChanged(int index)
{
    // Changes made under a Programmatic guard end here, so they reach the parent neither as a
    // question nor as a notice.
    if (m_programmatic || !m_bar || index == m_current)
        return;
    Busy busy(*this);
    const int requested = index;
    {
        // While the parent decides, the old tab is still the selected one.
        Programmatic guard(*this);
        m_bar->setCurrentIndex(m_current);
    }
    NMHDR header{};
    header.code = TCN_SELCHANGING;
    // A nonzero answer refuses the change and leaves the old tab selected. m_bar is tested again
    // because the parent's handler has run in between.
    if (Notify(header) || !m_bar)
        return;
    {
        Programmatic guard(*this);
        m_bar->setCurrentIndex(requested);
    }
    // Set before the notice, since parents usually ask for the selection while handling it.
    m_current = requested;
    header.code = TCN_SELCHANGE;
    Notify(header);
}

// Positions past the end append: 99 with three tabs becomes 3. m_params and m_images hold one
// entry for each tab in the same order, so every insertion or removal has to touch both.
int TabHost::Insert(int item, const TCITEM& info)
{
    if (!m_bar || item < 0)
        return -1;
    const int position = std::min(item, m_bar->count());
    const QString text = (info.mask & TCIF_TEXT) && info.pszText ? QString::fromUtf8(info.pszText) : QString();
    Programmatic guard(*this);
    m_bar->insertTab(position, text);
    m_params.insert(m_params.begin() + position, (info.mask & TCIF_PARAM) ? info.lParam : 0);
    m_images.insert(m_images.begin() + position, (info.mask & TCIF_IMAGE) ? info.iImage : -1);
    // Must follow the insertion into m_images, from which it reads the index.
    ShowImage(position);
    // Qt selects the first tab inserted by itself, and a tab put before the current one shifts it:
    // current 1 becomes 2 after an insertion at 0. The guard suppresses the signal, so the index
    // is read back.
    m_current = m_bar->currentIndex();
    return position;
}

// Stores the borrowed pointer and redraws the icons of the existing tabs. A null list removes
// them, while the indexes stay in m_images for a later list.
CImageList* TabHost::SetImageList(CImageList* list)
{
    CImageList* previous = m_imageList;
    m_imageList = list;
    for (int item = 0; m_bar && item < m_bar->count(); ++item)
        ShowImage(item);
    return previous;
}

void TabHost::ShowImage(int item)
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return;
    const int image = m_images[static_cast<size_t>(item)];
    const QImage picture = m_imageList ? ImageListPicture(m_imageList->GetSafeHandle(), image) : QImage();
    if (picture.isNull()) {
        m_bar->setTabIcon(item, QIcon());
        return;
    }
    // The icon size belongs to the whole bar, not to one tab, so the picture shown last decides it
    // for all tabs.
    m_bar->setIconSize(picture.size());
    m_bar->setTabIcon(item, QIcon(QPixmap::fromImage(picture)));
}

bool TabHost::Delete(int item)
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return false;
    Programmatic guard(*this);
    m_bar->removeTab(item);
    m_params.erase(m_params.begin() + item);
    m_images.erase(m_images.begin() + item);
    // When the current tab is removed, Qt picks another one; with no tabs left the index is -1.
    // The parent isn't notified of the new selection.
    m_current = m_bar->currentIndex();
    return true;
}

// The guard covers the whole loop, because each removal can make Qt choose a new current tab.
void TabHost::DeleteAll()
{
    if (!m_bar)
        return;
    Programmatic guard(*this);
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    m_params.clear();
    m_images.clear();
    m_current = -1;
}

int TabHost::Count() const
{
    return m_bar ? m_bar->count() : 0;
}

// Fills only the fields that the mask names. The text goes into the caller's own buffer, of
// cchTextMax bytes.
bool TabHost::GetItem(int item, TCITEM& info) const
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return false;
    if (info.mask & TCIF_TEXT)
        CopyText(m_bar->tabText(item), info.pszText, info.cchTextMax);
    if (info.mask & TCIF_PARAM)
        info.lParam = m_params[static_cast<size_t>(item)];
    if (info.mask & TCIF_IMAGE)
        info.iImage = m_images[static_cast<size_t>(item)];
    // The control keeps no item states, so a query gets 0.
    if (info.mask & TCIF_STATE)
        info.dwState = 0;
    return true;
}

// Changes only what the mask names. TCIF_TEXT with a null pointer leaves the label as it was,
// whereas Insert makes it empty.
bool TabHost::SetItem(int item, const TCITEM& info)
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return false;
    if ((info.mask & TCIF_TEXT) && info.pszText)
        m_bar->setTabText(item, QString::fromUtf8(info.pszText));
    if (info.mask & TCIF_PARAM)
        m_params[static_cast<size_t>(item)] = info.lParam;
    if (info.mask & TCIF_IMAGE) {
        m_images[static_cast<size_t>(item)] = info.iImage;
        ShowImage(item);
    }
    return true;
}

int TabHost::CurSel() const
{
    return m_current;
}

// An index out of range returns -1 and leaves the selection alone. The guard keeps the bar's
// signal from becoming TCN_SELCHANGING and TCN_SELCHANGE.
int TabHost::SetCurSel(int item)
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return -1;
    const int previous = m_current;
    Programmatic guard(*this);
    m_bar->setCurrentIndex(item);
    m_current = item;
    return previous;
}

bool TabHost::ItemRect(int item, RECT& rect) const
{
    if (!m_bar || item < 0 || item >= m_bar->count())
        return false;
    // Qt gives the rectangle relative to the bar; shifting it by the bar's position makes it
    // relative to the control, which matters with TCS_BOTTOM.
    rect = ToRect(m_bar->tabRect(item).translated(m_bar->pos()));
    return true;
}

void TabHost::AdjustRect(bool larger, RECT& rect) const
{
    // The display area lies inside the frame: 2 pixels on three sides, the tab row on the fourth.
    const int bar = BarHeight();
    const bool bottom = (Style() & TCS_BOTTOM) != 0;
    // The same offsets shrink or grow the rectangle. With a row of 24, (0, 0, 200, 100) becomes
    // (2, 26, 198, 98) with larger false, and true turns that back. With the row at the bottom the
    // result is (2, 2, 198, 74).
    const int sign = larger ? -1 : 1;
    rect.left += sign * 2;
    rect.right -= sign * 2;
    rect.top += sign * (bottom ? 2 : bar + 2);
    rect.bottom -= sign * (bottom ? bar + 2 : 2);
}

LRESULT TabHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TCM_ADJUSTRECT) {
        if (auto* rect = reinterpret_cast<RECT*>(lParam))
            AdjustRect(wParam != 0, *rect);
        return 0;
    }
    // No return here: after the notification the key still gets the base class's handling.
    if (message == WM_KEYDOWN)
        KeyDown(wParam);
    if (message == WM_PRINTCLIENT) {
        Print(reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    }
    return ControlHost::ControlProc(message, wParam, lParam);
}

// Draws through the painter of the given device context. Flags with neither PRF_CLIENT nor
// PRF_NONCLIENT draw nothing, and the background is filled only with PRF_ERASEBKGND.
void TabHost::Print(HDC hdc, LPARAM flags)
{
    QWidget* frame = Widget();
    DcState* dc = FindDc(hdc);
    if (!frame || !dc || !(flags & (PRF_CLIENT | PRF_NONCLIENT)))
        return;
    QPainter* painter = dc->Painter();
    if (!painter)
        return;
    // The control's own picture: the display frame and the tab row, not the windows inside it.
    const QWidget::RenderFlags background =
        (flags & PRF_ERASEBKGND) ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
    frame->render(painter, QPoint(0, 0), QRegion(), background);
    // The frame was rendered without its children, which leaves out other windows but also the
    // bar, so the bar is drawn on its own. DrawChildren includes its scroll buttons.
    if (m_bar)
        m_bar->render(painter, m_bar->pos(), QRegion(), QWidget::DrawChildren);
    dc->MarkDrawnLogical(frame->rect());
}

// Reached from the bar's key events and from a WM_KEYDOWN sent to the control.
void TabHost::KeyDown(WPARAM key)
{
    Busy busy(*this);
    NotifyKeyDown<NMTCKEYDOWN>(TCN_KEYDOWN, key);
}

void TabHost::RightClicked()
{
    Busy busy(*this);
    NMHDR header{};
    header.code = NM_RCLICK;
    Notify(header);
}

// The point is in the control's coordinates and is shifted to the bar's before the lookup. A hit
// on a tab's icon is reported as TCHT_ONITEMLABEL as well; a miss gives -1 and TCHT_NOWHERE.
int TabHost::HitTest(TCHITTESTINFO& info) const
{
    info.flags = TCHT_NOWHERE;
    if (!m_bar)
        return -1;
    const int index = m_bar->tabAt(QPoint(info.pt.x, info.pt.y) - m_bar->pos());
    if (index >= 0)
        info.flags = TCHT_ONITEMLABEL;
    return index;
}

// Has to run before CTabCtrl::Create, which creates its window by this class name.
void RegisterTabClass()
{
    RegisterHostClass(WC_TABCONTROL, CS_DBLCLKS, nullptr, &MakeHost<TabHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ControlHost;
using platform::ui::detail::TabHost;

namespace {

// The callers test the result for null, so a CTabCtrl without a tab window answers with 0, -1,
// FALSE or null, or does nothing.
TabHost* TabOf(HWND hwnd)
{
    return ControlHost::As<TabHost>(hwnd);
}

}  // namespace

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
}

LONG CTabCtrl::InsertItem(int item, LPCTSTR text)
{
    TCITEM info{};
    info.mask = TCIF_TEXT;
    // The cast is harmless because Insert only reads the text.
    info.pszText = const_cast<LPSTR>(text);
    return InsertItem(item, &info);
}

LONG CTabCtrl::InsertItem(int item, TCITEM* info)
{
    TabHost* host = TabOf(m_hWnd);
    return host && info ? host->Insert(item, *info) : -1;
}

// mask decides which arguments count: with TCIF_TEXT alone, image and lParam are ignored and the
// tab gets no picture and the parameter 0.
LONG CTabCtrl::InsertItem(UINT mask, int item, LPCTSTR text, int image, LPARAM lParam)
{
    TCITEM info{};
    info.mask = mask;
    info.pszText = const_cast<LPSTR>(text);
    info.iImage = image;
    info.lParam = lParam;
    return InsertItem(item, &info);
}

CImageList* CTabCtrl::SetImageList(CImageList* list)
{
    TabHost* host = TabOf(m_hWnd);
    return host ? host->SetImageList(list) : nullptr;
}

CImageList* CTabCtrl::GetImageList() const
{
    TabHost* host = TabOf(m_hWnd);
    return host ? host->GetImageList() : nullptr;
}

BOOL CTabCtrl::DeleteItem(int item)
{
    TabHost* host = TabOf(m_hWnd);
    return host && host->Delete(item);
}

BOOL CTabCtrl::DeleteAllItems()
{
    TabHost* host = TabOf(m_hWnd);
    if (!host)
        return FALSE;
    host->DeleteAll();
    return TRUE;
}

int CTabCtrl::GetItemCount() const
{
    TabHost* host = TabOf(m_hWnd);
    return host ? host->Count() : 0;
}

BOOL CTabCtrl::GetItem(int item, TCITEM* info) const
{
    TabHost* host = TabOf(m_hWnd);
    return host && info && host->GetItem(item, *info);
}

BOOL CTabCtrl::SetItem(int item, TCITEM* info)
{
    TabHost* host = TabOf(m_hWnd);
    return host && info && host->SetItem(item, *info);
}

int CTabCtrl::GetCurSel() const
{
    TabHost* host = TabOf(m_hWnd);
    return host ? host->CurSel() : -1;
}

int CTabCtrl::SetCurSel(int item)
{
    TabHost* host = TabOf(m_hWnd);
    return host ? host->SetCurSel(item) : -1;
}

// Focus and selection are one thing here: SetCurFocus selects the tab, again without notifying the
// parent.
int CTabCtrl::GetCurFocus() const
{
    return GetCurSel();
}

void CTabCtrl::SetCurFocus(int item)
{
    SetCurSel(item);
}

BOOL CTabCtrl::GetItemRect(int item, LPRECT rect) const
{
    TabHost* host = TabOf(m_hWnd);
    return host && rect && host->ItemRect(item, *rect);
}

// Works like TCM_ADJUSTRECT, without a message. If there is no control the rectangle stays
// unchanged.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect)
{
    if (TabHost* host = TabOf(m_hWnd); host && rect)
        host->AdjustRect(larger != FALSE, *rect);
}

int CTabCtrl::HitTest(TCHITTESTINFO* info) const
{
    TabHost* host = TabOf(m_hWnd);
    return host && info ? host->HitTest(*info) : -1;
}

CSize CTabCtrl::SetItemSize(CSize size)
{
    if (TabHost* host = TabOf(m_hWnd))
        host->SetItemSize(size);
    return CSize(0, 0);
}

void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT /*drawItem*/) {}

// Receives the parent's WM_DRAWITEM passed back to the control and lets an override of DrawItem
// paint. This happens within the SendMessage of TabHost::DrawOwnerItem, so the record and its
// device context are valid only during the call.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM || lParam == 0)
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // A TRUE result marks the message as handled.
    if (result)
        *result = TRUE;
    return TRUE;
}

int CTabCtrl::SetMinTabWidth(int width)
{
    (void)width;
    return 0;
}
