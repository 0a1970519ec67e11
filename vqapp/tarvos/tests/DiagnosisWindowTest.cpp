// The diagnosis log: events logged through the control's log component from several threads
// reach the handler's list and its window (dialog 229). The window is answered through the
// message-box hook, which looks at it while it runs; where a test must see the window end by
// itself, it runs in its own loop with the display made interactive. The countdown's ticks are
// delivered as WM_TIMER by the test, so no test waits for the 10 seconds.
#include "BusTestSupport.h"
#include "ControlTestAccess.h"
#include "SimBusMembers.h"
#include "TarvosTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/LogEventDialog.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/LogEventPictures.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <latch>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// The handler's parts a test looks at.
class CLogEventHandlerTestAccess {
public:
    static CLogEventDialog& Dialog(CLogEventHandler& handler) { return *handler.m_pDialog; }
    static bool Shown(const CLogEventHandler& handler) { return handler.m_bDialogShown != 0; }
    // The messages of the list, head (newest) first.
    static std::vector<std::string> Messages(CLogEventHandler& handler)
    {
        std::vector<std::string> messages;
        CLogEventListLock lock(*handler.m_pList);
        for (POSITION pos = handler.m_pList->GetHeadPosition(); pos != nullptr;)
            messages.emplace_back(handler.m_pList->GetNext(pos)->m_strMessage.GetString());
        return messages;
    }
};

// Names of their own: the test program's sources are compiled in shared batches.
namespace diagnosis_window_test {
namespace {

using Access = CLogEventHandlerTestAccess;
using kvtest::Pump;
using kvtest::PumpUntil;

constexpr DWORD kError = 0x1;
constexpr DWORD kWarning = 0x2;
constexpr DWORD kInformation = 0x4;
constexpr DWORD kSuccess = 0x8;
constexpr DWORD kDebug = 0x8000;
constexpr DWORD kProxy = 0x200;

std::string Text(const char* textId)
{
    return GetText(textId).GetString();
}

// An event through the control's log component, as any code of the process raises one.
void RaiseEvent(DWORD level, const char* levelName, const std::string& text)
{
    ::Tarvos::g_pLogTarvos->LogEvent(__FILE__, static_cast<DWORD>(__LINE__), "DiagnosisWindowTest", level, levelName,
                                     "%s", text.c_str());
}

struct Row {
    std::string type;
    std::string time;
    std::string text;
    int image = -1;
};

CListCtrl* ListOf(CLogEventDialog& dialog)
{
    return dynamic_cast<CListCtrl*>(dialog.GetDlgItem(CLogEventDialog::kListId));
}

std::vector<Row> Rows(CLogEventDialog& dialog)
{
    std::vector<Row> rows;
    CListCtrl* const list = ListOf(dialog);
    if (list == nullptr)
        return rows;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = i;
        list->GetItem(&item);
        rows.push_back({list->GetItemText(i, 0).GetString(), list->GetItemText(i, 1).GetString(),
                        list->GetItemText(i, 2).GetString(), item.iImage});
    }
    return rows;
}

std::string WindowText(CWnd* window)
{
    CString text;
    if (window != nullptr)
        window->GetWindowText(text);
    return text.GetString();
}

std::string AutoHideText(CLogEventDialog& dialog)
{
    return WindowText(dialog.GetDlgItem(CLogEventDialog::kAutoHideId));
}

std::string Countdown(int seconds)
{
    return Text("AUTO_HIDE") + " (" + std::to_string(seconds) + " s)";
}

// One tick of the window's countdown, as its timer delivers it.
void Tick(CLogEventDialog& dialog, int ticks = 1)
{
    const UINT_PTR id = dialog.GetTimerID().ID;
    for (int i = 0; i < ticks; ++i)
        dialog.SendMessage(WM_TIMER, id, 0);
}

// Answers the diagnosis window (dialog 229) after `inspect` has looked at it while it runs;
// counts the times it was opened.
class DiagnosisAnswers {
public:
    using Inspect = std::function<void(CLogEventDialog&)>;
    explicit DiagnosisAnswers(Inspect inspect = {})
        : m_inspect(std::move(inspect)), m_answers([this](const platform::MessageBoxRequest& box) {
              if (box.text != "dialog " + std::to_string(CLogEventDialog::kTemplateId))
                  return 0;
              ++m_opened;
              auto* const dialog = dynamic_cast<CLogEventDialog*>(CWnd::FromHandle(box.owner));
              EXPECT_NE(dialog, nullptr);
              if (dialog != nullptr && m_inspect)
                  m_inspect(*dialog);
              return IDOK;
          })
    {
    }
    int Opened() const { return m_opened; }

private:
    int m_opened = 0;
    Inspect m_inspect;
    platform::ScopedMessageBoxAnswer m_answers;
};

// Runs the handler's window in its own loop (the display made interactive, so that it is not
// answered at once): `trigger` makes the handler open it and `whileOpen` runs inside the window's
// loop once it is shown. Returns whether the window then ended by itself. A window that is still
// running 200 ms after `whileOpen` is ended by the test: a window ends itself synchronously
// inside the tick that closes it, and has left its loop long before that.
bool EndsByItself(CLogEventHandler& handler, const std::function<void()>& trigger,
                  const std::function<void(CLogEventDialog&)>& whileOpen)
{
    platform::ScopedUiInteractive interactive(true);
    kvtest::ui::LoopWatchdog watchdog(kvtest::ui::kBound, "the diagnosis window never ended");
    CLogEventDialog& dialog = Access::Dialog(handler);
    bool acted = false;
    bool endedByTest = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (dialog.GetSafeHwnd() != nullptr) {
            endedByTest = true;
            dialog.EndDialog(IDCANCEL);
        }
    });
    QTimer waitForWindow;
    waitForWindow.setInterval(1);
    QObject::connect(&waitForWindow, &QTimer::timeout, [&] {
        if (acted || dialog.GetSafeHwnd() == nullptr || !dialog.IsWindowVisible())
            return;
        acted = true;
        waitForWindow.stop();
        whileOpen(dialog);
        probe.start(200);
    });
    waitForWindow.start();
    trigger();
    EXPECT_TRUE(PumpUntil([&] { return acted && !Access::Shown(handler); }));
    return acted && !endedByTest;
}

// A handler of its own (the process's event sink while it lives) on a visible owner window.
class DiagnosisLog : public kvtest::TarvosTest {
protected:
    void TearDown() override
    {
        // The switches are the process's log settings; every other test expects them on.
        m_handler.SetDoAutoShow(1);
        m_handler.SetDoAutoHide(1);
        kvtest::TarvosTest::TearDown();
    }

    kvtest::CContainerWindow m_owner;
    CLogEventHandler m_handler;
};

TEST_F(DiagnosisLog, TwentyFiveEventsFromFourThreadsLeaveTheTwentyNewestNewestFirst)
{
    m_handler.Init(&m_owner);
    constexpr std::array<int, 4> kEvents = {7, 6, 6, 6};
    std::latch start(kEvents.size());
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kEvents.size(); ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kEvents[t]; ++i)
                RaiseEvent(kInformation, "Information", std::to_string(t) + "/" + std::to_string(i));
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    Pump();  // the 25 display messages: no error, so the window stays closed

    std::vector<Row> rows;
    DiagnosisAnswers answers([&rows](CLogEventDialog& dialog) { rows = Rows(dialog); });
    m_handler.ShowDialog();
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));

    const std::vector<std::string> kept = Access::Messages(m_handler);
    ASSERT_EQ(kept.size(), 20u);
    ASSERT_EQ(rows.size(), 20u);
    const std::regex time(R"(\d\d:\d\d:\d\d\.\d\d\d)");
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text, kept[i]) << "the window lists the list from its head";
        EXPECT_EQ(rows[i].type, "Information");
        EXPECT_TRUE(std::regex_match(rows[i].time, time)) << rows[i].time;
    }
    // The list's order is the order in which the threads got to it, so each thread's own events
    // show that it kept the newest: the last ones of each thread, newest first.
    size_t total = 0;
    for (size_t t = 0; t < kEvents.size(); ++t) {
        std::vector<int> numbers;
        for (const std::string& message : kept) {
            if (message.rfind(std::to_string(t) + "/", 0) == 0)
                numbers.push_back(std::stoi(message.substr(message.find('/') + 1)));
        }
        SCOPED_TRACE(t);
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.front(), kEvents[t] - 1);
        for (size_t i = 1; i < numbers.size(); ++i)
            EXPECT_EQ(numbers[i], numbers[i - 1] - 1);
        total += numbers.size();
    }
    EXPECT_EQ(total, 20u);
}

TEST_F(DiagnosisLog, EachLevelHasItsPictureAndOnlyErrorsAndProxyReportsOpenTheWindow)
{
    struct Case {
        DWORD level;
        const char* name;
        int image;
        bool opens;
        bool error;  // IsErrorInLogEventList
    };
    const Case cases[] = {
        {kError, "Error", 0, true, true},
        {kWarning, "Warning", 1, false, false},
        {kInformation, "Information", 2, false, false},
        {kSuccess, "Success", 3, false, false},
        {kDebug, "Debug", 4, false, false},
        {kProxy, "Proxy", 1, true, false},
    };
    m_handler.Init(&m_owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_handler.ClearLogEvents();
        std::vector<Row> firstRows;
        bool firstCountsDown = false;
        DiagnosisAnswers answers([&](CLogEventDialog& dialog) {
            if (!firstRows.empty())
                return;
            firstRows = Rows(dialog);
            firstCountsDown = dialog.IsActive();
        });
        RaiseEvent(c.level, c.name, std::string("one ") + c.name);
        // A request after the event: when it is answered, the event's message has been handled.
        m_handler.ShowDialog();
        ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == (c.opens ? 2 : 1); }));
        Pump();
        EXPECT_EQ(answers.Opened(), c.opens ? 2 : 1);
        ASSERT_EQ(firstRows.size(), 1u);
        EXPECT_EQ(firstRows[0].type, c.name);
        EXPECT_EQ(firstRows[0].text, std::string("one ") + c.name);
        EXPECT_EQ(firstRows[0].image, c.image);
        EXPECT_EQ(firstCountsDown, c.opens) << "an event that opens the window starts its countdown";
        EXPECT_EQ(m_handler.IsErrorInLogEventList() != FALSE, c.error);
    }
}

TEST_F(DiagnosisLog, AnErrorWhileTheWindowIsOpenRefreshesItAndRestartsTheCountdown)
{
    m_handler.Init(&m_owner);
    std::vector<std::string> seen;
    DiagnosisAnswers answers([&](CLogEventDialog& dialog) {
        seen.push_back(AutoHideText(dialog));
        Tick(dialog, 3);
        seen.push_back(AutoHideText(dialog));
        std::thread([] { RaiseEvent(kError, "Error", "second error"); }).join();
        EXPECT_TRUE(PumpUntil([&] { return Rows(dialog).size() == 2; }));
        EXPECT_EQ(Rows(dialog)[0].text, "second error");
        seen.push_back(AutoHideText(dialog));
        Tick(dialog, 2);
        RaiseEvent(kWarning, "Warning", "a warning");
        EXPECT_TRUE(PumpUntil([&] { return Rows(dialog).size() == 3; }));
        seen.push_back(AutoHideText(dialog));
    });
    RaiseEvent(kError, "Error", "first error");
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    const std::vector<std::string> expected = {Countdown(9), Countdown(6), Countdown(9), Countdown(7)};
    EXPECT_EQ(seen, expected) << "the error starts the 10 s again, the warning only refreshes";
    EXPECT_EQ(answers.Opened(), 1) << "events while it is open do not open it again";
}

TEST_F(DiagnosisLog, TheWindowEndsItselfOnlyWhenOpenedByAnErrorWithAutomaticHiding)
{
    struct Case {
        const char* name;
        bool request;  // ShowDialog, else an error event
        int autoHide;
        bool endsByItself;
    };
    const Case cases[] = {
        {"error, automatic hiding", false, 1, true},
        {"error, no automatic hiding", false, 0, false},
        {"on request, automatic hiding", true, 1, false},
    };
    m_handler.Init(&m_owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_handler.SetDoAutoHide(c.autoHide);
        std::vector<std::string> texts;
        const bool ended = EndsByItself(
            m_handler,
            [&] {
                if (c.request)
                    m_handler.ShowDialog();
                else
                    RaiseEvent(kError, "Error", "an error");
            },
            [&](CLogEventDialog& dialog) {
                if (c.request) {
                    // An error while it is open refreshes it but starts no countdown.
                    RaiseEvent(kError, "Error", "another error");
                    EXPECT_TRUE(PumpUntil([&] {
                        const std::vector<Row> rows = Rows(dialog);
                        return !rows.empty() && rows.front().text == "another error";
                    }));
                    EXPECT_FALSE(dialog.IsActive());
                }
                Tick(dialog, 9);
                texts.push_back(AutoHideText(dialog));
                Tick(dialog, 3);
            });
        EXPECT_EQ(ended, c.endsByItself);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.autoHide && !c.request ? Countdown(0) : Text("AUTO_HIDE"));
        EXPECT_EQ(m_handler.GetDoAutoHide(), c.autoHide) << "the window gives the switches back";
    }
}

TEST_F(DiagnosisLog, WithoutAutomaticShowingErrorsDoNotOpenTheWindowAndHidingIsGreyed)
{
    m_handler.SetDoAutoShow(0);
    m_handler.Init(&m_owner);
    bool autoHideEnabled = true;
    bool countsDown = true;
    int autoShowChecked = -1;
    DiagnosisAnswers answers([&](CLogEventDialog& dialog) {
        autoHideEnabled = dialog.GetDlgItem(CLogEventDialog::kAutoHideId)->IsWindowEnabled() != FALSE;
        autoShowChecked = static_cast<int>(dialog.IsDlgButtonChecked(CLogEventDialog::kAutoShowId));
        countsDown = dialog.IsActive();
    });
    RaiseEvent(kError, "Error", "an error");
    RaiseEvent(kProxy, "Proxy", "a proxy report");
    m_handler.ShowDialog();
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    Pump();
    EXPECT_EQ(answers.Opened(), 1) << "only the request opened it";
    EXPECT_FALSE(autoHideEnabled);
    EXPECT_EQ(autoShowChecked, 0);
    EXPECT_FALSE(countsDown);
    EXPECT_EQ(m_handler.GetDoAutoShow(), 0);
}

TEST_F(DiagnosisLog, EventsBeforeInitOpenTheWindowAtInitOnlyForAnError)
{
    struct Case {
        const char* name;
        std::vector<std::pair<DWORD, const char*>> before;
        bool opensAtInit;
    };
    const Case cases[] = {
        {"error among others", {{kWarning, "Warning"}, {kError, "Error"}, {kInformation, "Information"}}, true},
        {"warning only", {{kWarning, "Warning"}}, false},
        {"proxy report (listed as a warning)", {{kProxy, "Proxy"}}, false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLogEventHandler handler;
        DiagnosisAnswers answers;
        for (const auto& [level, name] : c.before)
            RaiseEvent(level, name, name);
        Pump();
        EXPECT_EQ(answers.Opened(), 0) << "nothing is posted before Init";
        handler.ShowDialog();
        Pump();
        EXPECT_EQ(answers.Opened(), 0) << "nor asked for";
        handler.Init(&m_owner);
        handler.ShowDialog();
        ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == (c.opensAtInit ? 2 : 1); }));
        Pump();
        EXPECT_EQ(answers.Opened(), c.opensAtInit ? 2 : 1);
    }
    // The handlers of the cases are gone; the fixture's is the sink again for its tear-down.
    ::Tarvos::g_pLogTarvos->SetLogInterface(&m_handler);
}

TEST_F(DiagnosisLog, AnErrorDuringADialogInProgressOpensOneWindowWhenTheDialogHasEnded)
{
    m_handler.Init(&m_owner);
    std::vector<Row> rows;
    DiagnosisAnswers answers([&rows](CLogEventDialog& dialog) { rows = Rows(dialog); });
    // A modal dialog (the import's progress, say) runs over the program's window: it disables it.
    m_owner.EnableWindow(FALSE);
    RaiseEvent(kError, "Error", "first error");
    RaiseEvent(kError, "Error", "second error");
    // Two checks of the waiting window pass: an absence needs a bounded wait.
    kvtest::ui::PumpFor(std::chrono::milliseconds(3 * CLogEventHandler::kWaitCheckMs));
    EXPECT_EQ(answers.Opened(), 0) << "the dialog in progress keeps the window and the keys";
    m_owner.EnableWindow(TRUE);
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    kvtest::ui::PumpFor(std::chrono::milliseconds(3 * CLogEventHandler::kWaitCheckMs));
    EXPECT_EQ(answers.Opened(), 1) << "one window for both errors";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "second error");
    EXPECT_EQ(rows[1].text, "first error");

    // Switched off while an error waits: nothing opens afterwards.
    m_owner.EnableWindow(FALSE);
    RaiseEvent(kError, "Error", "third error");
    Pump();
    m_handler.CloseDialog();
    m_owner.EnableWindow(TRUE);
    kvtest::ui::PumpFor(std::chrono::milliseconds(3 * CLogEventHandler::kWaitCheckMs));
    EXPECT_EQ(answers.Opened(), 1);
}

// Count of pixels within `rect` of the picture that are exactly `colour`.
int CountColour(const platform::ImageData& image, const CRect& rect, COLORREF colour)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            count += image.Pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

// Count of pixels within `rect` darker than mid-grey in every channel (text drawn in black).
int CountDark(const platform::ImageData& image, const CRect& rect)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF p = image.Pixel(x, y);
            count += GetRValue(p) < 80 && GetGValue(p) < 80 && GetBValue(p) < 80 ? 1 : 0;
        }
    }
    return count;
}

// A rectangle of the template (dialog units) in the dialog's client pixels.
CRect TemplateRect(CLogEventDialog& dialog, int x, int y, int cx, int cy)
{
    CRect rect(x, y, x + cx, y + cy);
    dialog.MapDialogRect(&rect);
    return rect;
}

void SavePicture(CLogEventDialog& dialog, const char* name)
{
    if (const char* folder = std::getenv("KV_PICTURE_DIR")) {
        EXPECT_TRUE(platform::RenderWindowToPng(&dialog, (std::filesystem::path(folder) / name).string()));
    }
}

TEST_F(DiagnosisLog, TheWindowShowsTheLevelPicturesTheColumnsAndTheSwitches)
{
    m_handler.Init(&m_owner);
    const std::pair<DWORD, const char*> levels[] = {{kDebug, "Debug"},
                                                    {kSuccess, "Success"},
                                                    {kInformation, "Information"},
                                                    {kWarning, "Warning"},
                                                    {kError, "Error"}};
    for (const auto& [level, name] : levels)
        RaiseEvent(level, name, std::string("the event of level ") + name);
    Pump();  // the error opened and answered the window
    struct Picture {
        platform::ImageData image;
        std::vector<CRect> icons;  // of rows 0..4, client pixels of the dialog
        CRect firstRow;            // row 0 over all columns
        std::vector<int> columnWidths;
        int typeNeeds = 0;  // pixels
        CRect list;
        CRect autoHide;
        CRect autoShow;
    };
    const auto take = [](CLogEventDialog& dialog, const char* file) {
        Picture picture;
        dialog.ShowWindow(SW_SHOWNA);
        kvtest::Pump();
        EXPECT_TRUE(platform::RenderWindowToImageData(&dialog, picture.image));
        SavePicture(dialog, file);
        picture.list = TemplateRect(dialog, 6, 6, 310, 107);
        picture.autoShow = TemplateRect(dialog, 7, 116, 170, 10);
        picture.autoHide = TemplateRect(dialog, 7, 128, 170, 10);
        CListCtrl* const list = ListOf(dialog);
        for (int row = 0; list != nullptr && row < list->GetItemCount(); ++row) {
            CRect icon;
            list->GetItemRect(row, &icon, LVIR_ICON);
            list->MapWindowPoints(&dialog, &icon);
            picture.icons.push_back(icon);
        }
        if (list != nullptr) {
            list->GetItemRect(0, &picture.firstRow, LVIR_BOUNDS);
            list->MapWindowPoints(&dialog, &picture.firstRow);
        }
        for (int column = 0; list != nullptr && column < 3; ++column)
            picture.columnWidths.push_back(list->GetColumnWidth(column));
        if (list != nullptr) {
            // What the list itself needs to show every type text whole beside its picture.
            list->SetColumnWidth(0, LVSCW_AUTOSIZE);
            picture.typeNeeds = list->GetColumnWidth(0);
            list->SetColumnWidth(0, picture.columnWidths[0]);
        }
        return picture;
    };

    Picture on;
    DiagnosisAnswers answers([&](CLogEventDialog& dialog) { on = take(dialog, "diagnosis_229.png"); });
    m_handler.ShowDialog();
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    ASSERT_FALSE(on.image.IsEmpty());
    ASSERT_EQ(on.icons.size(), 5u);
    // Newest first: Error, Warning, Information, Success, Debug, each with its picture.
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(on.icons[static_cast<size_t>(row)].Width(), kLogEventImageSize);
        EXPECT_TRUE(on.list.PtInRect(on.icons[static_cast<size_t>(row)].TopLeft()));
        EXPECT_GE(CountColour(on.image, on.icons[static_cast<size_t>(row)], kLogEventImageColours[row]), 60)
            << "the picture of the row's level";
        EXPECT_EQ(CountColour(on.image, on.icons[static_cast<size_t>(row)], kLogEventSeeThrough), 0);
    }
    // The type column is 80 pixels, wider where a type text with its picture needs more room
    // ("Information" is cut in 80 pixels).
    ASSERT_EQ(on.columnWidths.size(), 3u);
    EXPECT_GE(on.columnWidths[0], 80);
    EXPECT_GE(on.columnWidths[0], on.typeNeeds) << "every type text whole beside its picture";
    EXPECT_EQ(on.columnWidths[1], 80);
    // The text column fits its longest text, so the time column's text is in its own 80 pixels.
    const CRect& firstRow = on.firstRow;
    const int timeLeft = firstRow.left + on.columnWidths[0];
    const CRect timeCell(timeLeft, firstRow.top, timeLeft + 80, firstRow.bottom);
    const CRect textCell(timeLeft + 80, firstRow.top, firstRow.right, firstRow.bottom);
    EXPECT_GT(CountDark(on.image, timeCell), 20);
    EXPECT_GT(CountDark(on.image, textCell), 40);
    EXPECT_GT(CountDark(on.image, on.autoHide), 20) << "automatic hiding is enabled";
    EXPECT_GT(CountDark(on.image, on.autoShow), 20);

    m_handler.SetDoAutoShow(0);
    Picture off;
    DiagnosisAnswers greyed([&](CLogEventDialog& dialog) { off = take(dialog, "diagnosis_229_no_autoshow.png"); });
    m_handler.ShowDialog();
    ASSERT_TRUE(PumpUntil([&] { return greyed.Opened() == 1; }));
    ASSERT_FALSE(off.image.IsEmpty());
    EXPECT_EQ(CountDark(off.image, off.autoHide), 0) << "automatic hiding is greyed";
    EXPECT_GT(CountDark(off.image, off.autoShow), 20);
}

// Writes an executable shell script.
void WriteScript(const std::string& path, const std::string& body)
{
    ASSERT_TRUE(kvtest::WriteFile(path, "#!/bin/sh\n" + body + "\n"));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// The centre of a window's client area.
POINT Centre(CWnd* window)
{
    CRect client;
    window->GetClientRect(&client);
    return {client.Width() / 2, client.Height() / 2};
}

TEST_F(DiagnosisLog, TheLinksOpenTheLogFileAndStartTheInstalledConfigurator)
{
    // Stand-ins: the device configurator of the installation and the desktop's file handler,
    // each writing down that it ran; no proxy configurator is installed.
    const std::string root = kvtest::SharedInstallation().Root();
    const std::string started = m_dir / "started.txt";
    const std::string opened = m_dir / "opened.txt";
    const std::string nodesetup = root + "/ctrl/nodesetup";
    std::filesystem::remove(root + "/ctrl/relaysetup");
    WriteScript(nodesetup, "echo nodesetup > '" + started + "'");
    WriteScript(m_dir / "xdg-open", "echo \"$1\" > '" + opened + "'");
    const std::string path = m_dir.Path() + ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    kvtest::ScopedEnv handlerFirst("PATH", path.c_str());
    const CString logName = ::Tarvos::g_pLogTarvos->LogGetFilename();
    ASSERT_FALSE(logName.IsEmpty());
    const std::string logFile = root + "/log/" + logName.GetString();
    if (!std::filesystem::exists(logFile)) {
        std::filesystem::create_directories(root + "/log");
        ASSERT_TRUE(kvtest::WriteFile(logFile, "log"));
    }

    m_handler.Init(&m_owner);
    std::string logLink;
    std::string deviceText;
    bool deviceEnabled = false;
    bool proxyEnabled = true;
    DiagnosisAnswers answers([&](CLogEventDialog& dialog) {
        dialog.ShowWindow(SW_SHOWNA);
        Pump();
        CWnd* const log = dialog.GetDlgItem(CLogEventDialog::kLogFileLinkId);
        CWnd* const device = dialog.GetDlgItem(CLogEventDialog::kDeviceConfiguratorLinkId);
        CWnd* const proxy = dialog.GetDlgItem(CLogEventDialog::kProxyConfiguratorLinkId);
        logLink = WindowText(log);
        deviceText = WindowText(device);
        deviceEnabled = device->IsWindowEnabled() != FALSE;
        proxyEnabled = proxy->IsWindowEnabled() != FALSE;
        kvtest::ui::Click(device->GetSafeHwnd(), Centre(device));
        kvtest::ui::Click(log->GetSafeHwnd(), Centre(log));
    });
    m_handler.ShowDialog();
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    // In the selected language (the tests' German), as the other windows' links.
    EXPECT_EQ(logLink, std::string(logName.GetString()) + " öffnen");
    EXPECT_EQ(deviceText, "Geräte einrichten (nodesetup)");
    EXPECT_TRUE(deviceEnabled);
    EXPECT_FALSE(proxyEnabled) << "no proxy configurator in the control folder";
    EXPECT_TRUE(PumpUntil([&] { return kvtest::ReadFile(started) == "nodesetup\n"; }));
    EXPECT_TRUE(PumpUntil([&] { return kvtest::ReadFile(opened) == logFile + "\n"; })) << kvtest::ReadFile(opened);
    std::filesystem::remove(nodesetup);
}

// The control's own handler on the bus: it is initialised by the connection, emptied by
// switching on and ends its window when the control is switched off.
class DiagnosisOnTheBus : public kvtest::BusTest {
protected:
    void SetUp() override
    {
        kvtest::BusTest::SetUp();
        ::Tarvos::g_pLogTarvos->SetLogInterface(&Handler());
        StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    }
    CLogEventHandler& Handler() { return CTarvosCtrlTestAccess::LogEvents(*m_control); }
};

TEST_F(DiagnosisOnTheBus, TheDiagnosisKeyOfTheManagementMenuOpensTheWindow)
{
    Connect();
    std::string caption;
    DiagnosisAnswers answers([&](CLogEventDialog& dialog) { caption = WindowText(&dialog); });
    EXPECT_EQ(m_control->SoftkeyEvent(0, 5, 0), 0);  // "MANAGEMENT"
    ASSERT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 9);
    EXPECT_EQ(m_control->SoftkeyEvent(0, 6, 0), 0);  // "DIAGNOSIS"
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), 0);
    ASSERT_TRUE(PumpUntil([&] { return answers.Opened() == 1; }));
    EXPECT_EQ(caption, "Korvel " + Text("DIAGNOSIS"));
}

TEST_F(DiagnosisOnTheBus, SwitchingOnEmptiesTheListAndSwitchingOffEndsTheWindow)
{
    RaiseEvent(kWarning, "Warning", "before switching on");
    ASSERT_EQ(Access::Messages(Handler()).size(), 1u);
    Connect();
    // The connection's report is the oldest event left; the earlier one is gone.
    const std::vector<std::string> kept = Access::Messages(Handler());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back(), Text("STATUS_CONNECTED"));

    const bool ended = EndsByItself(
        Handler(), [this] { Handler().ShowDialog(); },
        [this](CLogEventDialog&) { EXPECT_EQ(m_control->EnableActiveX(0), 0); });
    EXPECT_TRUE(ended) << "the control ended the window, not the test";
}

}  // namespace
}  // namespace diagnosis_window_test
