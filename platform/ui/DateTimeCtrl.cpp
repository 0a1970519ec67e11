// The date and time picker over QDateTimeEdit: its host (value, calendar drop-down,
// notifications), its class registration and CDateTimeCtrl.
#include "platform/ui/DateTimeCtrl.h"

#include "platform/ui/internal/ControlHost.h"
#include "platform/ui/internal/HostedWidget.h"
#include "platform/ui/internal/WndInternal.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>

#include <functional>
#include <memory>
#include <utility>

namespace platform::ui::detail {

// Runs a QDateTimeEdit behind the window messages of the date and time picker. The value lives in
// m_date, m_time and m_none: SetTime changes them and Show copies them to the widget, while
// OnUserChange takes the user's edit back from the widget and notifies. A value set before the
// widget exists is kept and appears when MakeWidget calls Show. CDateTimeCtrl stores no time
// itself; it sends DTM_ messages, which ControlProc answers.
class DateTimeHost final : public ControlHost {
public:
    using ControlHost::ControlHost;
    // nullptr: no time (DTS_SHOWNONE only). False for a time outside the calendar.
    bool SetTime(const SYSTEMTIME* time);
    DWORD GetTime(SYSTEMTIME& time) const;
    LRESULT ControlProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool ReportsToCreationParent() const override { return true; }
    QWidget* MakeWidget(QWidget* parent) override;
    void OnFocusChanged(bool gained) override { NotifyFocus(gained); }

private:
    // DTS_TIMEFORMAT (0x0009) shares bit 0x0001 with DTS_UPDOWN, so the full mask is compared.
    // DTS_UPDOWN alone gives 1, not 9, and stays a date.
    bool ShowsTime() const { return (Style() & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
    void Show();
    void OnUserChange();
    void OnPopup(bool shown);

    QDateTimeEdit* m_edit = nullptr;
    QDate m_date = QDate::currentDate();
    QTime m_time = QTime(0, 0);
    // While set, the date and time members may still hold an earlier value, but GetTime reports
    // GDT_NONE.
    bool m_none = false;
};

namespace {

// The oldest date the control shows, as on Windows.
const QDate kFirstDate(1601, 1, 1);

// Notes the calendar drop-down's showing and hiding and, with DTS_RIGHTALIGN, moves it under
// the control's right edge.
class PopupWatch final : public QObject {
public:
    // The edit becomes the QObject parent, so this watcher is deleted along with it and m_edit
    // does not outlive its target.
    PopupWatch(QDateTimeEdit* edit, bool rightAlign, std::function<void(bool)> onShown)
        : QObject(edit), m_edit(edit), m_rightAlign(rightAlign), m_onShown(std::move(onShown))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* popup = qobject_cast<QWidget*>(watched);
        if (!popup)
            return false;
        if (event->type() == QEvent::Show) {
            // With a control 100 wide and a calendar 250 wide, x is -150, which puts both right
            // edges in line; y is the control's height, just below it.
            if (m_rightAlign)
                popup->move(m_edit->mapToGlobal(QPoint(m_edit->width() - popup->width(), m_edit->height())));
            m_onShown(true);
        } else if (event->type() == QEvent::Hide) {
            m_onShown(false);
        }
        // False lets the event go on to the popup, which still has to show or hide itself.
        return false;
    }

private:
    QDateTimeEdit* m_edit;
    bool m_rightAlign;
    std::function<void(bool)> m_onShown;
};

}  // namespace

QWidget* DateTimeHost::MakeWidget(QWidget* parent)
{
    auto* edit = new HostedWidget<QDateTimeEdit>(this, parent);
    m_edit = edit;
    const DWORD style = Style();
    // Set ahead of Show, which uses the lowest value to display an empty field.
    edit->setMinimumDate(kFirstDate);
    if (ShowsTime()) {
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    } else {
        edit->setDisplayFormat((style & DTS_LONGDATEFORMAT) ? QStringLiteral("dddd, d. MMMM yyyy")
                                                            : QStringLiteral("dd.MM.yyyy"));
        if (!(style & DTS_UPDOWN)) {
            // calendarWidget gives a calendar only with the popup enabled and a date in the
            // display format, so both are set first. The filter goes on the calendar's window
            // because that is what opens and closes.
            edit->setCalendarPopup(true);
            if (QCalendarWidget* calendar = edit->calendarWidget())
                calendar->window()->installEventFilter(
                    new PopupWatch(edit, (style & DTS_RIGHTALIGN) != 0, [this](bool shown) { OnPopup(shown); }));
        }
    }
    // Filled before the signal is connected, so the starting value is not reported as a change by
    // the user.
    Show();
    QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, edit, [this] { OnUserChange(); });
    Prepare(edit, true);
    return edit;
}

void DateTimeHost::Show()
{
    if (!m_edit)
        return;
    // setDateTime emits dateTimeChanged; the guard lets OnUserChange tell this from an edit by the
    // user and return early.
    Programmatic programmatic(*this);
    m_edit->setDateTime(QDateTime(m_date, m_time));
    // Qt shows the special text in place of the lowest value. It is cleared here so that a real 1
    // January 1601 appears as a date.
    m_edit->setSpecialValueText(QString());
    if (m_none) {
        // No time: the control shows an empty field at its lowest value.
        m_edit->setSpecialValueText(QStringLiteral(" "));
        m_edit->setDateTime(m_edit->minimumDateTime());
    }
}

void DateTimeHost::OnUserChange()
{
    if (m_programmatic || !m_edit)
        return;
    m_none = false;
    m_date = m_edit->date();
    // A date picker keeps the time of day given through SetTime: after 1 May 13:30, choosing 2 May
    // reports 2 May 13:30.
    if (ShowsTime())
        m_time = m_edit->time();
    NMDATETIMECHANGE change{};
    change.nmhdr.code = DTN_DATETIMECHANGE;
    // m_none was cleared above, so this fills st and yields GDT_VALID.
    change.dwFlags = static_cast<DWORD>(GetTime(change.st));
    Notify(change.nmhdr);
}

void DateTimeHost::OnPopup(bool shown)
{
    NMHDR header{};
    header.code = shown ? DTN_DROPDOWN : DTN_CLOSEUP;
    Notify(header);
}

bool DateTimeHost::SetTime(const SYSTEMTIME* time)
{
    if (!time) {
        if (!(Style() & DTS_SHOWNONE))
            return false;
        m_none = true;
        Show();
        return true;
    }
    const QDate date(time->wYear, time->wMonth, time->wDay);
    const QTime clock(time->wHour, time->wMinute, time->wSecond);
    // Checked before any member changes, so 30 February, hour 24 or a year before 1601 leaves the
    // old value in place. The weekday and milliseconds of the input are not used.
    if (!date.isValid() || !clock.isValid() || date < kFirstDate)
        return false;
    m_none = false;
    m_date = date;
    m_time = clock;
    Show();
    return true;
}

DWORD DateTimeHost::GetTime(SYSTEMTIME& time) const
{
    // Cleared first, so the caller gets zeros rather than old contents along with GDT_NONE.
    time = SYSTEMTIME{};
    if (m_none)
        return GDT_NONE;
    time.wYear = static_cast<WORD>(m_date.year());
    time.wMonth = static_cast<WORD>(m_date.month());
    time.wDay = static_cast<WORD>(m_date.day());
    // SYSTEMTIME counts from Sunday as 0: Qt's 7 becomes 0, and Wednesday stays 3.
    time.wDayOfWeek = static_cast<WORD>(m_date.dayOfWeek() % 7);  // Qt: 7 = Sunday
    time.wHour = static_cast<WORD>(m_time.hour());
    time.wMinute = static_cast<WORD>(m_time.minute());
    time.wSecond = static_cast<WORD>(m_time.second());
    return GDT_VALID;
}

LRESULT DateTimeHost::ControlProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case DTM_GETSYSTEMTIME: {
        auto* time = reinterpret_cast<SYSTEMTIME*>(lParam);
        if (!time)
            return GDT_ERROR;
        return static_cast<LRESULT>(GetTime(*time));
    }
    case DTM_SETSYSTEMTIME: {
        const auto* time = reinterpret_cast<const SYSTEMTIME*>(lParam);
        // GDT_NONE takes precedence over whatever lParam holds; with another flag a null pointer
        // is answered with FALSE.
        if (static_cast<int>(wParam) == GDT_NONE)
            return SetTime(nullptr) ? TRUE : FALSE;
        return time && SetTime(time) ? TRUE : FALSE;
    }
    default:
        return ControlHost::ControlProc(message, wParam, lParam);
    }
}

void RegisterDateTimeClass()
{
    RegisterHostClass(DATETIMEPICK_CLASS, 0, nullptr, &MakeHost<DateTimeHost>);
}

}  // namespace platform::ui::detail

// --- CDateTimeCtrl -------------------------------------------------------------------------------

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(DATETIMEPICK_CLASS, nullptr, style, rect, parent, id);
}

DWORD CDateTimeCtrl::GetTime(LPSYSTEMTIME time) const
{
    // GDT_ERROR is -1 and comes back as 0xFFFFFFFF, so callers compare with the cast value.
    if (!time || !m_hWnd)
        return static_cast<DWORD>(GDT_ERROR);
    return static_cast<DWORD>(::SendMessage(m_hWnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)));
}

DWORD CDateTimeCtrl::GetTime(CTime& time) const
{
    SYSTEMTIME local{};
    const DWORD result = GetTime(&local);
    // The caller's CTime is changed only when there is a time; with GDT_NONE or an error it keeps
    // its old value.
    if (result == GDT_VALID)
        time = CTime(local);
    return result;
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* time)
{
    if (!m_hWnd)
        return FALSE;
    return static_cast<BOOL>(
        ::SendMessage(m_hWnd, DTM_SETSYSTEMTIME, time ? GDT_VALID : GDT_NONE, reinterpret_cast<LPARAM>(time)));
}

BOOL CDateTimeCtrl::SetTime(const CTime* time)
{
    // The cast selects the SYSTEMTIME overload; a bare nullptr would fit both pointer overloads
    // and not compile.
    if (!time)
        return SetTime(static_cast<const SYSTEMTIME*>(nullptr));
    SYSTEMTIME local{};
    if (!time->GetAsSystemTime(local))
        return FALSE;
    return SetTime(&local);
}
