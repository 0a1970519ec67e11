// A static splitter gives its columns and rows their ideal sizes in order and the last ones the
// rest, with a nested splitter in one pane; a form view makes the controls of its dialog
// template in dialog units, writes its members into them at the initial update and gets their
// commands; the screen's density and the fonts' digitized aspect follow the process's settings.
#include "UiTestSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FormView.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/SplitterWnd.h"

#include <gtest/gtest.h>

namespace SplitterFormViewTests {

using namespace uitest;

namespace {

// Builds a frame with one splitter nested in another and measures the panes in the frame's client
// area, then exercises the form view in the lower right pane. The form's template has to be
// registered before the frame is created, because creating the frame creates the views as well. A
// second test changes the process-wide screen density and digitized aspect and reads them back
// through a device context that already exists.
constexpr UINT kSplitFormTemplate = 39501;
constexpr int kSplitFormEdit = 1001;
constexpr int kSplitFormButton = 1002;

class SplitPlainView : public CView {
public:
    void OnDraw(CDC* /*dc*/) override {}
};

class SplitFormView : public CFormView {
public:
    SplitFormView() : CFormView(kSplitFormTemplate) {}
    // DDX_Text copies in the direction dx gives: value into the field at the initial update, the
    // field into value when data is saved.
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kSplitFormEdit, value); }
    afx_msg void OnButton() { ++clicks; }
    int value = 42;
    int clicks = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SplitFormView, CFormView)
ON_BN_CLICKED(kSplitFormButton, OnButton)
END_MESSAGE_MAP()

class SplitTestFrame : public CFrameWnd {
public:
    CSplitterWnd outer;
    CSplitterWnd inner;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT /*create*/, CCreateContext* context) override
    {
        // The order matters: outer must exist before inner can be its child, and inner before its
        // views. Inner takes the id of outer's cell (0, 1), which makes it that pane, so no view
        // is created there. The first failure ends the chain and returns FALSE.
        return outer.CreateStatic(this, 1, 2) &&
               inner.CreateStatic(&outer, 2, 1, WS_CHILD | WS_VISIBLE, static_cast<UINT>(outer.IdFromRowCol(0, 1))) &&
               outer.CreateView(0, 0, &AfxNew<SplitPlainView, CView>, CSize(100, 10), context) &&
               inner.CreateView(0, 0, &AfxNew<SplitPlainView, CView>, CSize(50, 80), context) &&
               inner.CreateView(1, 0, &AfxNew<SplitFormView, CView>, CSize(50, 10), context);
    }
};

// Goes through screen coordinates, so panes of the outer and the nested splitter can be compared
// in one system.
CRect PaneRect(CWnd* pane, CWnd* frame)
{
    CRect place;
    pane->GetWindowRect(&place);
    frame->ScreenToClient(&place);
    return place;
}

TEST(SplitterFormView, PanesTakeTheirIdealSizesAndTheFormItsTemplate)
{
    platform::DialogTemplate form;
    form.style = WS_CHILD;
    form.cx = 100;
    form.cy = 50;
    form.items = {
        platform::DialogItem::EditText(kSplitFormEdit, 10, 10, 40, 12),
        platform::DialogItem::PushButton("Press", kSplitFormButton, 10, 30, 40, 14),
    };
    platform::RegisterDialogTemplate(kSplitFormTemplate, form);

    // A CFrameWnd deletes itself when its window is destroyed, so it is made with new, has no
    // delete here and must not be used after DestroyWindow.
    auto* frame = new SplitTestFrame;
    CCreateContext context;
    ASSERT_TRUE(
        frame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, nullptr, 0, &context));
    CRect client;
    frame->GetClientRect(&client);
    frame->RecalcLayout();

    const CRect left = PaneRect(frame->outer.GetPane(0, 0), frame);
    const CRect top = PaneRect(frame->inner.GetPane(0, 0), frame);
    const CRect bottom = PaneRect(frame->inner.GetPane(1, 0), frame);
    // Column 0 gets its ideal width of 100. The only row is also the last one, so it takes the
    // whole client height instead of its ideal 10.
    EXPECT_EQ(left, CRect(0, 0, 100, client.Height()));
    EXPECT_EQ(top.left, 100 + CSplitterWnd::kSplitterGap);
    EXPECT_EQ(top.right, client.right);
    EXPECT_EQ(top.Height(), 80);
    EXPECT_EQ(bottom.top, 80 + CSplitterWnd::kSplitterGap);
    EXPECT_EQ(bottom.bottom, client.bottom);

    auto* view = dynamic_cast<SplitFormView*>(frame->inner.GetPane(1, 0));
    ASSERT_NE(view, nullptr);
    CWnd* edit = view->GetDlgItem(kSplitFormEdit);
    ASSERT_NE(edit, nullptr);
    CRect editPlace;
    edit->GetWindowRect(&editPlace);
    view->ScreenToClient(&editPlace);
    EXPECT_NEAR(editPlace.left, view->GetTemplateSize().cx / 10, 1);  // 10 of 100 dialog units across
    // Called directly, as the step that runs DoDataExchange; the 42 read below depends on it.
    view->OnInitialUpdate();
    CString text;
    view->GetDlgItemText(kSplitFormEdit, text);
    EXPECT_STREQ(text.GetString(), "42");
    view->SendMessage(WM_COMMAND, MAKEWPARAM(kSplitFormButton, BN_CLICKED), 0);
    EXPECT_EQ(view->clicks, 1);

    // Columns and rows with a new ideal size.
    frame->outer.SetColumnInfo(0, 150, 10);
    // SetColumnInfo only stores the ideal width of 150 and the minimum of 10; the panes move when
    // the layout is recalculated.
    frame->outer.RecalcLayout();
    EXPECT_EQ(PaneRect(frame->outer.GetPane(0, 0), frame).Width(), 150);
    frame->DestroyWindow();
    kvtest::ui::Pump();
    platform::UnregisterDialogTemplate(kSplitFormTemplate);
}

TEST(SplitterFormView, ScreenDensityAndDigitizedAspectFollowTheSettings)
{
    CClientDC screen(nullptr);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    TEXTMETRIC metrics{};
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSX), 96);
    // Different values for the two axes, so a mix-up of x and y would show. The memory context was
    // created earlier and still reports them, so the settings are read at each query.
    platform::SetScreenDpi(120, 144);
    platform::SetDigitizedAspect(120, 130);
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSX), 120);
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), 144);
    ASSERT_TRUE(memory.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmDigitizedAspectX, 120);
    EXPECT_EQ(metrics.tmDigitizedAspectY, 130);
    // Zero brings back the defaults, 96 in the checks below. The settings hold for the whole
    // process, so other tests would otherwise see the changed values.
    platform::SetScreenDpi(0, 0);
    platform::SetDigitizedAspect(0, 0);
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), 96);
    ASSERT_TRUE(memory.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmDigitizedAspectX, 96);
}

}  // namespace

}  // namespace SplitterFormViewTests
