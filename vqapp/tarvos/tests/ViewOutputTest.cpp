// CViewOutput, printing and data export of the free screens, over a model with the language
// library's captions and a recording host over a window standing in for the control's: the hard
// copy of that window on one printer page (pixels on an
// in-memory printer, pages of a PDF file) between two repaints of the control, the printout of the
// one selected view page by page as its page answers, the operator told when there is no one view
// or its page cannot print, and the export of a view's data with the choices of the export
// dialog, answered through the platform's dialog hooks.
#include "vqapp/tarvos/ViewOutput.h"

#include "PageTestSupport.h"
#include "PartsTestSupport.h"
#include "../modules/tests/testpage/TestPageRecord.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TestTree.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Printing.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/CaptionSource.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ControlWindowHost.h"
#include "vqapp/tarvos/ExportDlg.h"
#include "vqapp/tarvos/HardCopy.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// The one module of these tests. AddView creates its views for the same address, so that a view
// and the module asked for data rates belong together.
constexpr int kModuleAddress = 21;
constexpr COLORREF kPrintRed = RGB(255, 0, 0);
constexpr COLORREF kPrintWhite = RGB(255, 255, 255);

// Writes each call as text: "repaint", "message <text> (<caption>, <icon>)"; repaints the window
// as the control's own host does, so that the hard copy has its picture.
class RecordingHost final : public CViewOutputHost {
public:
    // The host keeps working on the window given here. The windowless test passes a CWnd that was
    // never created, to see how the output behaves without one.
    explicit RecordingHost(CWnd& window) : m_control(window) {}

    CWnd& ControlWindow() override { return m_control.ControlWindow(); }
    // The call is noted before it is passed on, so the list keeps the order in which the output
    // asked for repaints and messages.
    void RepaintControlNow() override
    {
        m_calls.push_back("repaint");
        m_control.RepaintControlNow();
    }
    // The message goes into the list instead of a box, so the message box hook of the export tests
    // does not see it.
    void MessageToOperator(const char* text, const char* caption, UINT type) override
    {
        m_calls.push_back(Message(text, caption, type));
    }
    // Of the type, just the icon bits go into the text: MB_OK | MB_ICONWARNING becomes 48, and a
    // different set of buttons would not fail a comparison.
    static std::string Message(const char* text, const char* caption, UINT type)
    {
        return std::string("message ") + text + " (" + caption + ", " + std::to_string(type & MB_ICONMASK) + ")";
    }
    // Taking empties the list, so each comparison covers the calls since the previous one and a
    // stray extra call fails the exact match.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    CControlWindowHost m_control;  // the control's own host
    std::vector<std::string> m_calls;
};

// The message of a text key in the print commands' box.
std::string PrintMessage(const char* key, UINT icon)
{
    // The expected text is built by the same function as the recorded one, so the two can differ
    // in wording, caption or icon but not in layout. The wording comes from the lexicon, in the
    // language then set.
    return RecordingHost::Message(GetText(key).GetString(), "Korvel Cockpit", icon);
}

// The control's window stood in for: a white child of the container, as large as the control.
class CControlStandIn : public CWnd {
public:
    // The container's window must exist already, because this one is created as its child at the
    // top left, 400 by 150. It has no frame, so client and window coordinates agree.
    explicit CControlStandIn(CWnd& container)
    {
        const LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                        reinterpret_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        EXPECT_TRUE(
            CreateEx(0, windowClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 400, 150, container.GetSafeHwnd(), nullptr));
    }
    // The check covers a window that is already gone, for example destroyed together with its
    // parent. Otherwise it is destroyed here, while the object is still there to receive its last
    // messages.
    ~CControlStandIn() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }
};

// A window inside the control painted in one colour: what the hard copy must show.
class CSolidWnd : public CWnd {
protected:
    // BeginPaint and EndPaint must enclose the filling: they mark the area as painted, and without
    // them WM_PAINT would keep coming. Messages other than WM_PAINT go to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(m_hWnd, &paint);
            CRect client;
            GetClientRect(&client);
            CDC::FromHandle(dc)->FillSolidRect(&client, kPrintRed);
            ::EndPaint(m_hWnd, &paint);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A module whose data rates the test knows; records the view it was asked about.
class CRateModule : public CModule {
public:
    // The module gets a real but hidden window, since WS_VISIBLE is not given, and therefore does
    // not appear in the picture of the control. The control's window must exist before this runs.
    CRateModule(CWnd* control, int address) : CModule(address, 0, 0, "   R:21")
    {
        EXPECT_TRUE(Create(nullptr, "", WS_CHILD, CRect(0, 0, 65, 19), control, 1, nullptr));
    }
    ~CRateModule() override
    {
        if (::IsWindow(m_hWnd))
            DestroyWindow();
    }
    // The four rates differ so that a mixed-up channel shows. 12.25 lies exactly between 12.2 and
    // 12.3 and so fixes the rounding as well: the dialog is expected to show 12.2.
    void GetCurrentDataRate(double* rate1, double* rate2, double* rate3, double* rate4, CModuleView* view) override
    {
        askedView = view;
        ++asked;
        *rate1 = 100;
        *rate2 = 200;
        *rate3 = 12.25;
        *rate4 = 50;
    }
    // Null both before the first question and after one asked without a view; the counter beside
    // it tells the two apart.
    CModuleView* askedView = nullptr;
    int asked = 0;
};

// Read in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, which then fails the comparison of the caller.
std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Counts the page objects of the document. The newline belongs to the pattern: without it the page
// tree's own entry, "/Type /Pages", would be counted too, and one printed sheet would give 2.
size_t PdfPages(const std::filesystem::path& path)
{
    const std::string document = ReadWhole(path);
    size_t count = 0;
    for (size_t at = document.find("/Type /Page\n"); at != std::string::npos;
         at = document.find("/Type /Page\n", at + 1))
        ++count;
    return count;
}

// Texts longer than 63 characters are cut. The buffer starts zeroed, so a control without text
// gives an empty string.
std::string DialogText(HWND dialog, int id)
{
    char text[64] = {};
    ::GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Whether the control is shown in its dialog (the answered dialog itself never is).
bool Shown(HWND control)
{
    // The style bit is read because IsWindowVisible also looks at the parents and would be false
    // for each control of a dialog that is not shown.
    return (::GetWindowLong(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The tests select views in the model, call the output and then compare what the host, the print
// hook and the files received. The members are built in the order of their declaration and each
// takes ones above it: container, control, model, host, output. Changing that order would hand out
// objects not yet constructed.
class ViewOutputTest : public kvtest::TarvosTest {
protected:
    void SetUp() override
    {
        TarvosTest::SetUp();
        kvtest::InstallTestPage();
        m_views.CreateTracker();
        pdf = std::filesystem::path(m_dir.Path()) / "hardcopy.pdf";
        // The hook holds this fixture, so the handler it replaces is kept and put back in
        // TearDown. printAnswer is read when the dialog is asked for, which lets a test change its
        // answer between two prints.
        m_previousPrintHook = platform::SetPrintDialogHook([this](platform::PrintDialogRequest& request) {
            ++printDialogs;
            printFlags = request.flags;
            request.outputFile = pdf.string().c_str();
            return printAnswer;
        });
        // Made after the member windows, since its constructor creates a child of the control. The
        // fixture keeps the pointer to read what the module was asked.
        module = new CRateModule(&m_control, kModuleAddress);
        m_model.Modules().AddModule(module);
    }
    void TearDown() override
    {
        // The print hook refers to this object and has to go before the fixture does. Closing the
        // test page returns the one reference ScriptPrint took; a test that scripted nothing has
        // none.
        platform::SetPrintDialogHook(m_previousPrintHook);
        if (m_testPage != nullptr)
            ::dlclose(m_testPage);
        TarvosTest::TearDown();
    }

    // A view of the test page standing in for the page library `dll`, at (x, y) of the control.
    CModuleView* AddView(const char* dll, int configuration, int x, int y)
    {
        // The view is returned even when it could not be created, so a caller has no null pointer
        // to deal with; the failure is already reported by then.
        auto* view = new CModuleView(&module->m_viewList);
        if (view->CreateView(kvtest::kTestPageDll, kModuleAddress, &m_control) != 1) {
            ADD_FAILURE() << "the test page is not found in the installation's ctrl folder";
            return view;
        }
        // Renamed after loading: the library behind the view remains the test page, while the
        // output, which decides about the export by this name, sees the page under test.
        view->m_strDLLName = dll;
        view->m_nParameter[0] = configuration;
        view->MoveTo(x, y);
        return view;
    }
    // The band is the union of the views' rectangles, so another view lying between them would be
    // caught as well. UnionRect ignores an empty rectangle, which is why the band can start empty
    // and take the first view's rectangle as it is. A new selection replaces the one before.
    bool Select(std::initializer_list<CModuleView*> views)
    {
        CRect band;
        band.SetRectEmpty();
        for (CModuleView* view : views) {
            const CRect rect = view->GetWindowRect();
            band.UnionRect(&band, &rect);
        }
        return m_views.SelectIn(band, m_model.Modules());
    }
    // The answers of the test page's next print requests.
    void ScriptPrint(std::initializer_list<LRESULT> answers)
    {
        // RTLD_NOLOAD gives a handle just when the library is loaded already, so a view has to be
        // added first. The script then reaches the very instance that will answer the print
        // requests. The handle is kept, so repeated calls take one reference.
        if (m_testPage == nullptr)
            m_testPage = ::dlopen(kvtest::BuildPath(KV_TESTPAGE_FULL).c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(m_testPage, nullptr) << "the test page is loaded by its view";
        auto script = reinterpret_cast<TestPageScriptPrintProc>(::dlsym(m_testPage, kTestPageScriptPrint));
        ASSERT_NE(script, nullptr);
        script(answers.begin(), static_cast<int>(answers.size()));
    }

    std::filesystem::path pdf;
    int printAnswer = IDOK;
    // Counts the print dialogs asked for, cancelled ones included. Zero shows that the output gave
    // up before it came to the dialog.
    int printDialogs = 0;
    DWORD printFlags = 0;
    CRateModule* module = nullptr;
    kvtest::CContainerWindow m_container;
    CControlStandIn m_control{m_container};
    kvtest::CQuietPartHosts m_softkeyEvents;  // no key is shown here
    CControlModel m_model{LexiconCaptions(), m_softkeyEvents};
    // A reference into the model and not a selection of its own: what a test selects here is what
    // the output finds.
    CViewSelection& m_views = m_model.Views();
    RecordingHost host{m_control};
    CViewOutput output{host, m_model};

private:
    platform::PrintDialogHandler m_previousPrintHook;
    void* m_testPage = nullptr;
};

// --- hard copy -------------------------------------------------------------------------------

TEST_F(ViewOutputTest, TheHardCopyIsScaledOntoThePageByTheScreenSize)
{
    // A red rectangle of 60 by 40 in a white control gives edges whose place on the sheet can be
    // computed.
    CSolidWnd solid;
    const CRect at(40, 20, 100, 60);  // control client coordinates
    ASSERT_TRUE(solid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, at, &m_control, 77, nullptr));
    CRect control;
    // Both rectangles are in screen coordinates. Subtracting the control's corner gives the place
    // in the picture, which begins at that corner: 40, 20, 100, 60 for a control without a frame.
    m_control.GetWindowRect(&control);
    CRect shown;
    solid.GetWindowRect(&shown);
    shown.OffsetRect(-control.left, -control.top);  // in the picture

    // The scale depends on the screen the test runs on, so its size is read here and not assumed.
    HDC screen = ::GetDC(nullptr);
    const int screenWidth = ::GetDeviceCaps(screen, HORZRES);
    const int screenHeight = ::GetDeviceCaps(screen, VERTRES);
    ::ReleaseDC(nullptr, screen);

    struct Sheet {
        int width, height;
        double scale;  // what the page is scaled by
    };
    // An upright sheet is scaled by its width over the screen's width, a sheet on its side by its
    // height over the screen's height. On a screen of 1920 by 1080 that gives about 0.65 and 1.15,
    // so the picture is once reduced and once enlarged.
    for (const Sheet& sheet : {Sheet{1240, 1754, 1240.0 / screenWidth}, Sheet{1754, 1240, 1240.0 / screenHeight}}) {
        SCOPED_TRACE(std::to_string(sheet.width) + " x " + std::to_string(sheet.height));
        EXPECT_DOUBLE_EQ(CHardCopy::PageScale(sheet.width, sheet.height, screenWidth, screenHeight), sheet.scale);
        CHardCopy copy;  // one picture for one print
        ASSERT_TRUE(copy.Capture(m_control));
        HDC printer = platform::CreateImagePrinterDC(sheet.width, sheet.height, 150, 1 << 24);
        ASSERT_NE(printer, nullptr);
        ASSERT_TRUE(copy.Print(printer, nullptr));
        // Takes a point of the picture and reads the sheet's pixel there. At a scale of 0.65 the
        // middle of the red window, x = 70, is looked up in column 45 or 46, depending on the
        // exact fraction.
        const auto page = [&](double x, double y) {
            return ::GetPixel(printer, static_cast<int>(std::lround(x * sheet.scale)),
                              static_cast<int>(std::lround(y * sheet.scale)));
        };
        const double middleY = (shown.top + shown.bottom) / 2.0;
        EXPECT_EQ(page((shown.left + shown.right) / 2.0, middleY), kPrintRed);
        // The right edge is exclusive: the last red column is 99, so 98.5 lies just inside and 102
        // just outside. The margins leave room for the rounding to whole pixels of the sheet.
        EXPECT_EQ(page(shown.left + 1, middleY), kPrintRed);
        EXPECT_EQ(page(shown.right - 1.5, middleY), kPrintRed);
        EXPECT_NE(page(shown.right + 2, middleY), kPrintRed);
        EXPECT_NE(page(shown.left - 2, middleY), kPrintRed);
        EXPECT_NE(page((shown.left + shown.right) / 2.0, shown.bottom + 2), kPrintRed);
        // Beyond the scaled picture the sheet stays white.
        EXPECT_EQ(page(control.Width() + 3, 2), kPrintWhite);
        EXPECT_EQ(page(2, control.Height() + 3), kPrintWhite);
        ::DeleteDC(printer);
    }
}

// The cancelled print comes first, while no PDF exists yet; after a successful one the missing
// file would prove nothing.
TEST_F(ViewOutputTest, PrintContentPrintsOnePageAndNothingWhenCancelled)
{
    printAnswer = IDCANCEL;
    output.PrintContent();
    EXPECT_EQ(printDialogs, 1);
    // The hard copy is one page, so page numbers and a selection cannot be chosen, and printing to
    // a file is not offered.
    EXPECT_EQ(printFlags, static_cast<DWORD>(PD_ALLPAGES | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"repaint", "repaint"})) << "before the picture, after the dialog";

    printAnswer = IDOK;
    output.PrintContent();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 1u);
    // The same two repaints as after the cancel: printing itself adds none.
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"repaint", "repaint"}));
}

TEST_F(ViewOutputTest, AControlWithoutItsWindowHasNoHardCopy)
{
    // Never created, so it has no window handle. The host and the output are built anew because
    // those of the fixture are bound to the control with a window; the fixture's print hook still
    // counts dialogs.
    CWnd none;
    RecordingHost windowless(none);
    CViewOutput windowlessOutput(windowless, m_model);
    windowlessOutput.PrintContent();
    EXPECT_EQ(printDialogs, 0);
    EXPECT_TRUE(windowless.Take().empty());
}

// --- printout of one view --------------------------------------------------------------------

TEST_F(ViewOutputTest, PrintSelectedWantsExactlyOneView)
{
    CModuleView* first = AddView("testpage_full.dll", 0, 10, 30);
    CModuleView* second = AddView("testpage_full.dll", 0, 250, 30);
    struct Case {
        const char* name;
        std::initializer_list<CModuleView*> selection;
        const char* key;
    };
    // The case without a selection must come first: it relies on a fresh fixture in which nothing
    // was selected, and the next case leaves two views selected.
    for (const Case& c : {Case{"none", {}, "NOTHING_SELECTED"}, Case{"two", {first, second}, "SELECT_ONLY_ONE"}}) {
        SCOPED_TRACE(c.name);
        if (c.selection.size() > 0) {
            ASSERT_TRUE(Select(c.selection));
        }
        output.PrintSelected();
        EXPECT_EQ(host.Take(), std::vector<std::string>{PrintMessage(c.key, MB_ICONWARNING)}) << "and no repaint";
        EXPECT_EQ(printDialogs, 0) << "no print dialog";
    }
}

TEST_F(ViewOutputTest, ThePageDecidesHowManySheetsItPrints)
{
    CModuleView* view = AddView("testpage_full.dll", 0, 10, 30);
    ASSERT_TRUE(Select({view}));
    // The page answers each sheet in turn: -1 asks for another one and 1 ends the document, so
    // these three answers make three sheets. An answer of 0, used below, means that the page
    // cannot print.
    ScriptPrint({-1, -1, 1});
    output.PrintSelected();
    EXPECT_EQ(host.Take(), (std::vector<std::string>{"repaint", "repaint"})) << "after the dialog, at the end";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(PdfPages(pdf), 3u);

    // Without this the first document would still be there and the check for an aborted print
    // would look at the wrong file.
    std::filesystem::remove(pdf);
    ScriptPrint({0});
    output.PrintSelected();
    // The message stands between the repaints: the print dialog has closed by then, and the
    // closing repaint follows after a failure too.
    EXPECT_EQ(host.Take(),
              (std::vector<std::string>{"repaint", PrintMessage("PRINTING_NOT_SUPPORTED", MB_ICONERROR), "repaint"}));
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "the aborted document leaves no file";
}

// --- export ----------------------------------------------------------------------------------

TEST_F(ViewOutputTest, ExportIsOfferedForOneViewOfTheExportingPages)
{
    CModuleView* other = AddView("testpage_full.dll", 0, 10, 30);
    CModuleView* emission = AddView("EmitBasic1.DLL", 0x700, 250, 30);
    ASSERT_TRUE(Select({other}));
    EXPECT_FALSE(output.CanExport());
    // Selecting the second view drops the first. If both stayed selected, the answer here would be
    // false, as it is two steps below.
    ASSERT_TRUE(Select({emission}));
    EXPECT_TRUE(output.CanExport()) << "the name compared without case";
    ASSERT_TRUE(Select({other, emission}));
    EXPECT_FALSE(output.CanExport());

    platform::ScopedMessageBoxAnswer boxes(IDOK);
    platform::ScopedFileDialogAnswer files(platform::FileDialogAnswer::Cancel());
    // Called although CanExport said no: Export checks the selection itself and does not rely on
    // the caller having asked.
    output.Export();
    EXPECT_EQ(boxes.Count() + files.Count(), 0u) << "two selected: no dialog";
    EXPECT_TRUE(host.Take().empty());
}

TEST_F(ViewOutputTest, ExportDialogOffersTheViewsChannels)
{
    struct Channel {
        bool shown, enabled, ticked;
        std::string name, rate;
    };
    struct Case {
        const char* dll;
        int configuration;
        Channel channels[4];
        const char* fileName;
        std::string written;  // the export word the page got, method 1
    };
    const std::string ae(GetText("AE_CHANNEL").GetString());
    const std::string crash(GetText("CRASH_CHANNEL").GetString());
    const std::string voltage(GetText("VOLTAGE_CHANNEL").GetString());
    // Channel 1 stands for 0x100 in the export word, channel 2 for 0x200 and channel 3 for 0x400;
    // method 1 leaves the low byte 0. The first page has just its voltage channel enabled, hence
    // 0x400. The second has the configuration 0x102 but writes 0x300, which shows that the word is
    // built from the ticked channels and not copied from the configuration.
    const Case cases[] = {
        {"emitbasic1.dll",
         0x400,
         {{true, false, false, ae, "---"},
          {true, false, false, crash, "---"},
          {true, true, true, voltage, "12.2"},
          {false, false, false, "", "---"}},
         "Osprey.csv",
         "export 0x400\n"},
        {"harrier001.dll",
         2 | (0 << 3) | (4 << 6),
         {{true, true, true, crash, "100.0"},
          {true, true, true, "P1", "200.0"},
          {false, false, false, "", "---"},
          {false, false, false, "", "---"}},
         "VQ4700.csv",
         "export 0x300\n"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dll);
        // The view of the first case is still there during the second, so the next one goes 240
        // further right, at x = 250 after 10, and the band around it selects one view.
        CModuleView* view = AddView(c.dll, c.configuration, 10 + 240 * index++, 30);
        ASSERT_TRUE(Select({view}));
        // The module serves both cases, so the count starts again for each.
        module->asked = 0;
        int dialogs = 0;
        // Runs while the export dialog is open, with the dialog as the owner of the request. All
        // checks of its controls have to happen in here; returning IDOK closes it with its preset
        // choices.
        platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) {
            ++dialogs;
            HWND dialog = box.owner;
            char caption[64] = {};
            ::GetWindowText(dialog, caption, sizeof caption);
            EXPECT_EQ(std::string(caption), std::string(GetText("EXPORT_DATA").GetString()));
            for (int n = 0; n < 4; ++n) {
                SCOPED_TRACE("channel " + std::to_string(n + 1));
                // A channel that is not offered is checked as well: its controls are hidden and
                // disabled, without a name, and its rate text is the dashes.
                const Channel& expected = c.channels[n];
                HWND check = ::GetDlgItem(dialog, CExportDlg::kChannelChecks[n]);
                HWND rate = ::GetDlgItem(dialog, CExportDlg::kDataRateTexts[n]);
                EXPECT_EQ(Shown(check), expected.shown);
                EXPECT_EQ(Shown(rate), expected.shown);
                EXPECT_EQ(::IsWindowEnabled(check) != FALSE, expected.enabled);
                EXPECT_EQ(::IsDlgButtonChecked(dialog, CExportDlg::kChannelChecks[n]) == BST_CHECKED, expected.ticked);
                EXPECT_EQ(DialogText(dialog, CExportDlg::kChannelChecks[n]), expected.name);
                EXPECT_EQ(DialogText(dialog, CExportDlg::kDataRateTexts[n]), expected.rate);
            }
            // Method 1 is preset. The rate list belongs to method 2 and is therefore disabled,
            // though it already shows an entry.
            EXPECT_TRUE(::IsDlgButtonChecked(dialog, CExportDlg::kMethod1Radio));
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CExportDlg::kDataRateCombo)));
            EXPECT_EQ(DialogText(dialog, CExportDlg::kDataRateCombo), "50");
            return IDOK;
        });
        const std::filesystem::path file = std::filesystem::path(m_dir.Path()) / c.fileName;
        platform::ScopedFileDialogAnswer files(platform::FileDialogAnswer::Choose(file.string()));
        output.Export();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(module->asked, 1);
        // The harrier page's rates are asked for the view itself, those of the emission page
        // without one. As null is also the starting value, the count above is what proves that the
        // question was put.
        EXPECT_EQ(module->askedView, std::string(c.dll) == "harrier001.dll" ? view : nullptr);
        ASSERT_EQ(files.Count(), 1u);
        const platform::FileDialogRequest request = files.Requests()[0];
        // A dialog for saving, proposing a name that depends on the page. The scripted answer uses
        // the same name in the test's own folder.
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.fileName, c.fileName);
        EXPECT_NE(request.flags & OFN_OVERWRITEPROMPT, 0u);
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].patterns, "*.csv");
        EXPECT_EQ(ReadWhole(file), c.written);
    }
}

TEST_F(ViewOutputTest, MethodTwoPutsTheChosenRateIntoTheLowByte)
{
    CModuleView* view = AddView("emitbasic1.dll", 0x300, 10, 30);
    ASSERT_TRUE(Select({view}));
    int overwritePrompts = 0;
    platform::ScopedMessageBoxAnswer boxes([&](const platform::MessageBoxRequest& box) {
        HWND dialog = box.owner;
        // Two boxes pass through this hook, the export dialog and then the question about the
        // existing file. The rate list exists in the first alone and tells them apart.
        if (::GetDlgItem(dialog, CExportDlg::kDataRateCombo) == nullptr) {
            ++overwritePrompts;  // the save dialog asks before it replaces the file
            return IDYES;
        }
        // The operator picks method 2 (the radio button ticked, its parent told).
        ::CheckRadioButton(dialog, CExportDlg::kMethod1Radio, CExportDlg::kMethod2Radio, CExportDlg::kMethod2Radio);
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CExportDlg::kMethod2Radio, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, CExportDlg::kMethod2Radio)));

        // CheckRadioButton moves the tick without notifying the dialog, so it is the BN_CLICKED
        // sent after it that switches the fields: now the list is enabled and the fixed rate is
        // not, the reverse of method 1.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, CExportDlg::kDataRateCombo)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, CExportDlg::kDataRateTexts[0])));
        ::SendMessage(::GetDlgItem(dialog, CExportDlg::kDataRateCombo), CB_SETCURSEL, 10, 0);
        // Index 10 is the eleventh entry. CB_SETCURSEL sends no change notification, so the dialog
        // has to read the list itself to learn the choice.
        EXPECT_EQ(DialogText(dialog, CExportDlg::kDataRateCombo), "1000");
        return IDOK;
    });
    const std::filesystem::path file = std::filesystem::path(m_dir.Path()) / "rate.csv";
    {
        // The stream closes at the end of this block, before the export opens the same file. The
        // old text is longer than the new one so that any remainder would show in the comparison.
        std::ofstream old(file);
        old << "an older export that is longer than the new one\n";
    }
    platform::ScopedFileDialogAnswer files(platform::FileDialogAnswer::Choose(file.string()));
    output.Export();
    EXPECT_EQ(overwritePrompts, 1);
    // 0x300 for the channels plus 11 gives 0x30B. Because 1 is added, even the first rate differs
    // from the 0 that method 1 leaves in the low byte.
    EXPECT_EQ(ReadWhole(file), "export 0x30B\n") << "channels 1 and 2, rate index 10 + 1; the old file emptied";
}

TEST_F(ViewOutputTest, CheckupExportsWithoutOptions)
{
    CModuleView* view = AddView("checkup.dll", 0, 10, 30);
    ASSERT_TRUE(Select({view}));
    const std::filesystem::path file = std::filesystem::path(m_dir.Path()) / "out.txt";
    // The folder "missing" is not created, so opening the file in it fails.
    const std::filesystem::path unwritable = std::filesystem::path(m_dir.Path()) / "missing" / "out.txt";
    platform::ScopedMessageBoxAnswer boxes(IDOK);
    // The answers are used in order: the first export gets the good path, the second the one that
    // cannot be created.
    platform::ScopedFileDialogAnswer files(
        {platform::FileDialogAnswer::Choose(file.string()), platform::FileDialogAnswer::Choose(unwritable.string())});
    output.Export();
    EXPECT_EQ(boxes.Count(), 0u) << "no export dialog";
    ASSERT_EQ(files.Count(), 1u);
    EXPECT_EQ(files.Requests()[0].fileName, "checkup.txt");
    ASSERT_EQ(files.Requests()[0].filters.size(), 1u);
    // This page proposes a text file and filters for all files, unlike the pages above with their
    // "*.csv".
    EXPECT_EQ(files.Requests()[0].filters[0].patterns, "*.*");
    EXPECT_EQ(ReadWhole(file), "export 0x0\n");
    EXPECT_EQ(module->asked, 0) << "no data rates";

    // A file that cannot be created ends the export without a word to the operator.
    output.Export();
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

}  // namespace
