// The controls with a position in a range: scroll bar, up-down (spin), trackbar (slider) and
// progress bar, with their classes.
#include "platform/core/Messages.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/internal/CommonControlHost.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/WndInternal.h"
#include "platform/ui/internal/WindowMouseRelay.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace platform::ui::detail {

// --- Scroll bar control ------------------------------------------------------------------------

QWidget* ScrollBarHost::MakeWidget(QWidget* parent)
{
    auto* bar = new HostedWidget<QScrollBar>(this, (Style() & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    m_bar = bar;
    Prepare(bar, true);
    m_model.ShowIn(*bar);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [this](int action) { OnAction(action); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [this] { OnReleased(); });
    return bar;
}

void ScrollBarHost::Send(UINT code, int pos)
{
    const HWND parent = ParentHwnd();
    if (!parent)
        return;
    const UINT message = (Style() & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    SendMessage(parent, message, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(Hwnd()));
}

void ScrollBarHost::OnAction(int action)
{
    Busy busy(*this);
    UINT code = 0;
    int pos = 0;
    if (!m_model.TakeAction(action, m_bar, code, pos))
        return;
    Send(code, pos);
    if (code != SB_THUMBTRACK) {
        Send(SB_ENDSCROLL, 0);
        if (m_bar)
            m_bar->setSliderPosition(m_model.Info().nPos);  // the program moves the bar
    }
}

void ScrollBarHost::OnReleased()
{
    Busy busy(*this);
    Send(SB_THUMBPOSITION, m_model.Info().nTrackPos);
    Send(SB_ENDSCROLL, 0);
    if (m_bar)
        m_model.ShowIn(*m_bar);
}

int ScrollBarHost::SetInfo(const SCROLLINFO& info)
{
    const int pos = m_model.Set(info);
    if (m_bar) {
        m_model.ShowIn(*m_bar);
        if (info.fMask & (SIF_RANGE | SIF_PAGE))
            m_bar->setEnabled(m_model.CanScroll() || !(info.fMask & SIF_DISABLENOSCROLL));
    }
    return pos;
}

LRESULT ScrollBarHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case SBM_SETSCROLLINFO:
        return lParam ? SetInfo(*reinterpret_cast<const SCROLLINFO*>(lParam)) : 0;
    case SBM_GETSCROLLINFO:
        if (!lParam)
            return FALSE;
        GetInfo(*reinterpret_cast<SCROLLINFO*>(lParam));
        return TRUE;
    case SBM_SETPOS: {
        const int previous = m_model.Info().nPos;
        SetInfo(SCROLLINFO{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, static_cast<int>(wParam), 0});
        return previous;
    }
    case SBM_GETPOS:
        return m_model.Info().nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
        SetInfo(SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0, 0});
        return m_model.Info().nPos;
    case SBM_GETRANGE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_model.Info().nMin;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_model.Info().nMax;
        return 0;
    case SBM_ENABLE_ARROWS:
        if (m_bar)
            m_bar->setEnabled(wParam != ESB_DISABLE_BOTH);
        return TRUE;
    default:
        return ControlHost::ControlProc(message, wParam, lParam);
    }
}

// --- Up-down -----------------------------------------------------------------------------------

QWidget* SpinHost::MakeWidget(QWidget* parent)
{
    auto* widget = new HostedWidget<QWidget>(this, parent);
    const bool horizontal = (Style() & UDS_HORZ) != 0;
    QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(widget)) : new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // First the button towards the lower end (left, or the bottom one), as Windows lays it out.
    auto makeButton = [&](Qt::ArrowType arrow, int direction) {
        auto* button = new QToolButton(widget);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(500);    // ms before repeating
        button->setAutoRepeatInterval(50);  // ms between steps
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->installEventFilter(new WindowMouseRelay(Hwnd(), WindowMouseRelay::Moves::kRelayed, button));
        QObject::connect(button, &QToolButton::clicked, button, [this, button, direction] {
            Step(direction);
            if (!button->isDown())
                StepReleased();  // the last step of a press (auto-repeat steps come while it is down)
        });
        return button;
    };
    if (horizontal) {
        layout->addWidget(makeButton(Qt::LeftArrow, -1));
        layout->addWidget(makeButton(Qt::RightArrow, +1));
    } else {
        layout->addWidget(makeButton(Qt::UpArrow, +1));
        layout->addWidget(makeButton(Qt::DownArrow, -1));
    }
    Prepare(widget, false);
    if (Style() & UDS_AUTOBUDDY) {
        if (const HWND previous = GetWindow(Hwnd(), GW_HWNDPREV))
            SetBuddy(previous);
    }
    return widget;
}

void SpinHost::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
}

int SpinHost::SetPos(int pos)
{
    const int previous = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    ShowInBuddy();
    return previous;
}

int SpinHost::Pos(bool* error) const
{
    if (error)
        *error = false;
    if (m_buddy && (Style() & UDS_SETBUDDYINT) && IsWindow(m_buddy)) {
        // The buddy's text is the position (the user may have typed into it).
        char text[64];
        GetWindowTextA(m_buddy, text, sizeof text);
        char* end = nullptr;
        const long value = std::strtol(text, &end, m_base == 16 ? 16 : 10);
        const bool valid = end != text && value >= std::min(m_lower, m_upper) && value <= std::max(m_lower, m_upper);
        if (error)
            *error = !valid;
        return valid ? static_cast<int>(value) : m_pos;
    }
    return m_pos;
}

HWND SpinHost::SetBuddy(HWND buddy)
{
    const HWND previous = m_buddy;
    if (auto* edit = previous && IsWindow(previous) ? dynamic_cast<EditHost*>(WindowHost::Of(previous)) : nullptr) {
        if (edit->ArrowKeyUpDown() == Hwnd())
            edit->SetArrowKeyUpDown(nullptr);
    }
    m_buddy = IsWindow(buddy) ? buddy : nullptr;
    if (auto* edit = m_buddy && (Style() & UDS_ARROWKEYS) ? dynamic_cast<EditHost*>(WindowHost::Of(m_buddy)) : nullptr)
        edit->SetArrowKeyUpDown(Hwnd());
    AlignToBuddy();
    ShowInBuddy();
    return previous;
}

int SpinHost::SetBase(int base)
{
    if (base != 10 && base != 16)
        return 0;
    return std::exchange(m_base, base);
}

void SpinHost::ShowInBuddy()
{
    if (!m_buddy || !(Style() & UDS_SETBUDDYINT) || !IsWindow(m_buddy))
        return;
    char text[32];
    std::snprintf(text, sizeof text, m_base == 16 ? "0x%X" : "%d", m_pos);
    SetWindowTextA(m_buddy, text);
}

void SpinHost::AlignToBuddy()
{
    const DWORD style = Style();
    if (!m_buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    WindowHost* buddy = WindowHost::Of(m_buddy);
    if (!buddy)
        return;
    // The up-down takes its width out of the buddy and sits beside it, as tall as it.
    const QRect area = buddy->WindowRect();
    const int width = std::max(1, WindowRect().width());
    if (style & UDS_ALIGNRIGHT) {
        buddy->SetWindowRect(QRect(area.left(), area.top(), area.width() - width, area.height()), true, true);
        SetWindowRect(QRect(area.right() - width + 1, area.top(), width, area.height()), true, true);
    } else {
        buddy->SetWindowRect(QRect(area.left() + width, area.top(), area.width() - width, area.height()), true, true);
        SetWindowRect(QRect(area.left(), area.top(), width, area.height()), true, true);
    }
}

void SpinHost::Step(int direction)
{
    Busy busy(*this);
    const int towardsUpper = m_upper >= m_lower ? 1 : -1;
    const auto now = std::chrono::steady_clock::now();
    if (!m_pressing) {
        m_pressing = true;
        m_pressStart = now;
    }
    const auto held = std::chrono::duration_cast<std::chrono::seconds>(now - m_pressStart).count();
    int increment = 1;
    for (const UDACCEL& entry : m_accel) {
        if (static_cast<long long>(entry.nSec) <= held)
            increment = static_cast<int>(entry.nInc);
    }
    NMUPDOWN change{};
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = Pos(nullptr);
    change.iDelta = direction * towardsUpper * increment;
    if (Notify(change.hdr))
        return;  // the parent refused the step
    const int low = std::min(m_lower, m_upper);
    const int high = std::max(m_lower, m_upper);
    int next = change.iPos + change.iDelta;
    if (next > high)
        next = (Style() & UDS_WRAP) ? low : high;
    else if (next < low)
        next = (Style() & UDS_WRAP) ? high : low;
    m_pos = next;
    ShowInBuddy();
    if (const HWND parent = NotifyHwnd()) {
        const UINT message = (Style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        SendMessage(parent, message, MAKEWPARAM(SB_THUMBPOSITION, m_pos), reinterpret_cast<LPARAM>(Hwnd()));
    }
}

LRESULT SpinHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case UDM_SETRANGE:
        SetRange(static_cast<short>(HIWORD(lParam)), static_cast<short>(LOWORD(lParam)));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower));
    case UDM_SETRANGE32:
        SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = m_lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = m_upper;
        return 0;
    case UDM_SETPOS:
        return SetPos(static_cast<short>(LOWORD(lParam)));
    case UDM_SETPOS32:
        return SetPos(static_cast<int>(lParam));
    case UDM_GETPOS: {
        bool error = false;
        const int pos = Pos(&error);
        return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
    }
    case UDM_GETPOS32: {
        bool error = false;
        const int pos = Pos(&error);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return pos;
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(m_buddy);
    default:
        break;
    }
    if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) && !InQtInput()) {
        if (message == WM_LBUTTONUP) {
            StepReleased();
            return 0;
        }
        // The arrow towards the upper end is the top (vertical) or right (horizontal) half.
        const QSize size = ClientSize();
        const int x = static_cast<short>(LOWORD(lParam));
        const int y = static_cast<short>(HIWORD(lParam));
        const bool upper = (Style() & UDS_HORZ) ? x >= size.width() / 2 : y < size.height() / 2;
        if (IsWindowEnabled(Hwnd()))
            Step(upper ? +1 : -1);
        return 0;
    }
    return ControlHost::ControlProc(message, wParam, lParam);
}

void StepUpDownByKey(HWND upDown, int direction)
{
    if (auto* spin = dynamic_cast<SpinHost*>(WindowHost::Of(upDown)); spin && IsWindowEnabled(upDown))
        spin->Step(direction);
}

void EndUpDownKeySteps(HWND upDown)
{
    if (auto* spin = dynamic_cast<SpinHost*>(WindowHost::Of(upDown)))
        spin->StepReleased();
}

void SpinHost::StepReleased()
{
    m_pressing = false;
    if (const HWND parent = NotifyHwnd()) {
        const UINT message = (Style() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        SendMessage(parent, message, MAKEWPARAM(SB_ENDSCROLL, m_pos), reinterpret_cast<LPARAM>(Hwnd()));
    }
}

// --- Trackbar ----------------------------------------------------------------------------------

QWidget* SliderHost::MakeWidget(QWidget* parent)
{
    const DWORD style = Style();
    auto* slider = new HostedWidget<QSlider>(this, (style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    m_slider = slider;
    slider->setRange(0, 100);
    slider->setPageStep(20);
    slider->setSingleStep(1);
    if (style & TBS_NOTICKS)
        slider->setTickPosition(QSlider::NoTicks);
    else if (style & TBS_BOTH)
        slider->setTickPosition(QSlider::TicksBothSides);
    else if (style & TBS_TOP)
        slider->setTickPosition(QSlider::TicksAbove);
    else
        slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval((style & TBS_AUTOTICKS) ? 1 : 0);
    Prepare(slider, true);
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider,
                     [this](int action) { m_pendingAction = action; });
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [this](int) {
        if (m_programmatic)
            return;
        UINT code = TB_THUMBTRACK;
        switch (m_pendingAction) {
        case QAbstractSlider::SliderSingleStepAdd:
            code = TB_LINEDOWN;
            break;
        case QAbstractSlider::SliderSingleStepSub:
            code = TB_LINEUP;
            break;
        case QAbstractSlider::SliderPageStepAdd:
            code = TB_PAGEDOWN;
            break;
        case QAbstractSlider::SliderPageStepSub:
            code = TB_PAGEUP;
            break;
        case QAbstractSlider::SliderToMinimum:
            code = TB_TOP;
            break;
        case QAbstractSlider::SliderToMaximum:
            code = TB_BOTTOM;
            break;
        default:
            break;
        }
        m_pendingAction = -1;
        Send(code);
        if (code != TB_THUMBTRACK)
            Send(TB_ENDTRACK);
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [this] {
        Send(TB_THUMBPOSITION);
        Send(TB_ENDTRACK);
    });
    return slider;
}

void SliderHost::Send(UINT code)
{
    Busy busy(*this);
    const HWND parent = NotifyHwnd();
    if (!parent)
        return;
    const UINT message = (Style() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    const int pos = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? Pos() : 0;
    SendMessage(parent, message, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(Hwnd()));
}

void SliderHost::SetRange(int minPos, int maxPos)
{
    if (!m_slider)
        return;
    Programmatic guard(*this);
    m_slider->setRange(minPos, maxPos);
}

int SliderHost::Min() const
{
    return m_slider ? m_slider->minimum() : 0;
}

int SliderHost::Max() const
{
    return m_slider ? m_slider->maximum() : 0;
}

void SliderHost::SetPos(int pos)
{
    if (!m_slider)
        return;
    Programmatic guard(*this);
    m_slider->setValue(pos);
}

int SliderHost::Pos() const
{
    return m_slider ? m_slider->value() : 0;
}

void SliderHost::SetTicFrequency(int frequency)
{
    m_ticFrequency = std::max(1, frequency);
    if (m_slider && (Style() & TBS_AUTOTICKS))
        m_slider->setTickInterval(m_ticFrequency);
}

UINT SliderHost::TicCount() const
{
    if (!(Style() & TBS_AUTOTICKS))
        return static_cast<UINT>(m_tics.size() + 2);
    return static_cast<UINT>((Max() - Min()) / m_ticFrequency + 1);
}

int SliderHost::SetPageSize(int size)
{
    if (!m_slider)
        return 0;
    const int previous = m_slider->pageStep();
    m_slider->setPageStep(size);
    return previous;
}

int SliderHost::PageSize() const
{
    return m_slider ? m_slider->pageStep() : 0;
}

int SliderHost::SetLineSize(int size)
{
    if (!m_slider)
        return 0;
    const int previous = m_slider->singleStep();
    m_slider->setSingleStep(size);
    return previous;
}

int SliderHost::LineSize() const
{
    return m_slider ? m_slider->singleStep() : 0;
}

// --- Progress bar ------------------------------------------------------------------------------

QWidget* ProgressHost::MakeWidget(QWidget* parent)
{
    auto* bar = new HostedWidget<QProgressBar>(this, parent);
    m_bar = bar;
    bar->setOrientation((Style() & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    Prepare(bar, false);
    if (Style() & PBS_MARQUEE)
        SetMarquee(true);
    return bar;
}

void ProgressHost::SetRange(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    if (m_bar)
        m_bar->setRange(lower, upper);
}

void ProgressHost::Range(int& lower, int& upper) const
{
    lower = m_lower;
    upper = m_upper;
}

int ProgressHost::SetPos(int pos)
{
    const int previous = Pos();
    if (m_bar)
        m_bar->setValue(std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper)));
    return previous;
}

int ProgressHost::Pos() const
{
    return m_bar ? std::max(m_bar->value(), m_bar->minimum()) : 0;
}

int ProgressHost::StepIt()
{
    const int previous = Pos();
    int next = previous + m_step;
    if (next > m_upper)
        next = m_lower + (next - m_upper);  // starts over from the beginning, as on Windows
    if (m_bar)
        m_bar->setValue(std::clamp(next, m_lower, m_upper));
    return previous;
}

COLORREF ProgressHost::SetBarColor(COLORREF color)
{
    const COLORREF previous = std::exchange(m_barColor, color);
    ShowColorInPalette(m_bar, {QPalette::Highlight}, color, COLOR_HIGHLIGHT);
    return previous;
}

COLORREF ProgressHost::SetBackColor(COLORREF color)
{
    const COLORREF previous = std::exchange(m_backColor, color);
    ShowColorInPalette(m_bar, {QPalette::Base, QPalette::Window}, color, COLOR_3DFACE);
    return previous;
}

void ProgressHost::SetMarquee(bool on)
{
    if (!m_bar)
        return;
    if (on)
        m_bar->setRange(0, 0);  // Qt's busy indicator
    else
        m_bar->setRange(m_lower, m_upper);
}

void RegisterRangeControlClasses()
{
    RegisterHostClass(WC_SCROLLBAR, CS_DBLCLKS, nullptr, &MakeHost<ScrollBarHost>);
    RegisterHostClass(UPDOWN_CLASS, 0, nullptr, &MakeHost<SpinHost>);
    RegisterHostClass(TRACKBAR_CLASS, 0, nullptr, &MakeHost<SliderHost>);
    RegisterHostClass(PROGRESS_CLASS, 0, nullptr, &MakeHost<ProgressHost>);
}

}  // namespace platform::ui::detail

using platform::ui::detail::ControlHost;
using platform::ui::detail::ProgressHost;
using platform::ui::detail::ScrollBarHost;
using platform::ui::detail::SliderHost;
using platform::ui::detail::SpinHost;

// --- CScrollBar --------------------------------------------------------------------------------

CScrollBar* CScrollBar::FromHandle(HWND hwnd)
{
    return platform::ui::detail::WindowObject<CScrollBar>(hwnd);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_SCROLLBAR, nullptr, style, rect, parent, id);
}

int CScrollBar::GetScrollLimit() const
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, SB_CTL, &info))
        return 0;
    return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

// --- CSpinButtonCtrl ---------------------------------------------------------------------------

CSpinButtonCtrl::~CSpinButtonCtrl() = default;

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
}

void CSpinButtonCtrl::SetRange32(int lower, int upper)
{
    if (SpinHost* host = ControlHost::As<SpinHost>(m_hWnd))
        host->SetRange(lower, upper);
}

DWORD CSpinButtonCtrl::GetRange() const
{
    int lower = 0;
    int upper = 0;
    GetRange(lower, upper);
    return static_cast<DWORD>(MAKELONG(upper, lower));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    lower = upper = 0;
    if (SpinHost* host = ControlHost::As<SpinHost>(m_hWnd))
        host->Range(lower, upper);
}

int CSpinButtonCtrl::SetPos(int pos)
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    return host ? host->SetPos(pos) : 0;
}

int CSpinButtonCtrl::GetPos() const
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    if (!host)
        return MAKELONG(0, 1);
    bool error = false;
    const int pos = host->Pos(&error);
    return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
}

int CSpinButtonCtrl::SetPos32(int pos)
{
    return SetPos(pos);
}

int CSpinButtonCtrl::GetPos32(LPBOOL error) const
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    bool failed = host == nullptr;
    const int pos = host ? host->Pos(&failed) : 0;
    if (error)
        *error = failed ? TRUE : FALSE;
    return pos;
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    return host ? CWnd::FromHandle(host->SetBuddy(buddy ? buddy->m_hWnd : nullptr)) : nullptr;
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    return host ? CWnd::FromHandle(host->Buddy()) : nullptr;
}

int CSpinButtonCtrl::SetBase(int base)
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    return host ? host->SetBase(base) : 0;
}

UINT CSpinButtonCtrl::GetBase() const
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    return host ? static_cast<UINT>(host->Base()) : 0;
}

BOOL CSpinButtonCtrl::SetAccel(int count, UDACCEL* accel)
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    if (!host || count < 0 || (count > 0 && !accel))
        return FALSE;
    host->SetAccel(std::vector<UDACCEL>(accel, accel + count));
    return TRUE;
}

UINT CSpinButtonCtrl::GetAccel(int count, UDACCEL* accel) const
{
    SpinHost* host = ControlHost::As<SpinHost>(m_hWnd);
    if (!host)
        return 0;
    const std::vector<UDACCEL>& all = host->Accel();
    for (int i = 0; accel && i < count && static_cast<size_t>(i) < all.size(); ++i)
        accel[i] = all[static_cast<size_t>(i)];
    return static_cast<UINT>(all.size());
}

// --- CSliderCtrl -------------------------------------------------------------------------------

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id);
}

void CSliderCtrl::SetRange(int minPos, int maxPos, BOOL /*redraw*/)
{
    if (SliderHost* host = ControlHost::As<SliderHost>(m_hWnd))
        host->SetRange(minPos, maxPos);
}

void CSliderCtrl::GetRange(int& minPos, int& maxPos) const
{
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int minPos, BOOL redraw)
{
    SetRange(minPos, GetRangeMax(), redraw);
}

void CSliderCtrl::SetRangeMax(int maxPos, BOOL redraw)
{
    SetRange(GetRangeMin(), maxPos, redraw);
}

int CSliderCtrl::GetRangeMin() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->Min() : 0;
}

int CSliderCtrl::GetRangeMax() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->Max() : 0;
}

void CSliderCtrl::SetPos(int pos)
{
    if (SliderHost* host = ControlHost::As<SliderHost>(m_hWnd))
        host->SetPos(pos);
}

int CSliderCtrl::GetPos() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->Pos() : 0;
}

void CSliderCtrl::SetTicFreq(int frequency)
{
    if (SliderHost* host = ControlHost::As<SliderHost>(m_hWnd))
        host->SetTicFrequency(frequency);
}

BOOL CSliderCtrl::SetTic(int pos)
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->SetTic(pos);
    return TRUE;
}

void CSliderCtrl::ClearTics(BOOL /*redraw*/)
{
    if (SliderHost* host = ControlHost::As<SliderHost>(m_hWnd))
        host->ClearTics();
}

UINT CSliderCtrl::GetNumTics() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->TicCount() : 0;
}

int CSliderCtrl::SetPageSize(int size)
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->SetPageSize(size) : 0;
}

int CSliderCtrl::GetPageSize() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->PageSize() : 0;
}

int CSliderCtrl::SetLineSize(int size)
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->SetLineSize(size) : 0;
}

int CSliderCtrl::GetLineSize() const
{
    SliderHost* host = ControlHost::As<SliderHost>(m_hWnd);
    return host ? host->LineSize() : 0;
}

// --- CProgressCtrl -----------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    if (ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd))
        host->SetRange(lower, upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = upper = 0;
    if (ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd))
        host->Range(lower, upper);
}

int CProgressCtrl::SetPos(int pos)
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->SetPos(pos) : 0;
}

int CProgressCtrl::GetPos() const
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->Pos() : 0;
}

int CProgressCtrl::OffsetPos(int delta)
{
    return SetPos(GetPos() + delta);
}

int CProgressCtrl::SetStep(int step)
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->SetStep(step) : 0;
}

int CProgressCtrl::StepIt()
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->StepIt() : 0;
}

COLORREF CProgressCtrl::SetBarColor(COLORREF color)
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->SetBarColor(color) : CLR_DEFAULT;
}

COLORREF CProgressCtrl::SetBkColor(COLORREF color)
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    return host ? host->SetBackColor(color) : CLR_DEFAULT;
}

BOOL CProgressCtrl::SetMarquee(BOOL on, int /*intervalMs*/)
{
    ProgressHost* host = ControlHost::As<ProgressHost>(m_hWnd);
    if (!host)
        return FALSE;
    host->SetMarquee(on != FALSE);
    return TRUE;
}

CProgressCtrl::~CProgressCtrl() = default;
