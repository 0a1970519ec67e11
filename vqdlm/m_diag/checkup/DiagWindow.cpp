/*
 * Appends debug texts to a text window and reads that window back line by line for the host's
 * print and export commands. OnInitWindow registers the page for one module, after which
 * OnModuleDebugText handles each delivered telegram. The text is held twice, in
 * m_InfoWnd.m_strText and in the window itself, and both have to change together. PrintPage and
 * OnExportData take their lines from the window, not from the string.
 */
#include "vqdlm/m_diag/checkup/DiagWindow.h"

#include "platform/core/File.h"
#include "platform/ui/DeviceContext.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageLibrary.h"
#include "vqdlm/pageframe/SelectionFrame.h"
#include "vqlib/vqbas/BaseGuiHelpers.h"
#include "vqlib/vqbas/PageMessages.h"

#include <array>
#include <cstring>

using Devlink::CDeliveredTelegram;

namespace {

constexpr int kCreateInset = 10;  // pixels around the text window before the first layout
constexpr int kLayoutInset = 4;
constexpr int kPrintPoints = 10;  // Courier, points
constexpr int kPrintLeft = 10;    // pixels
constexpr int kPrintLineChars = 1024;
constexpr int kExportLineChars = 1022;

}  // namespace

#define CHECKUP_LEVEL_DEBUGINFO LOG_LEVEL_ARGS(CDiagWindow::kDebugInfoLevel, "ModuleDebugInfo")

BEGIN_MESSAGE_MAP(CDiagWindow, PageFrame::CPageWindow)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_MESSAGE(WM_MODULEDEBUGTEXT, OnModuleDebugText)
ON_MESSAGE(WM_MODULEOFFLINE, OnIgnored)
ON_MESSAGE(WM_ACCESSLEVELCHANGED, OnIgnored)
ON_MESSAGE(WM_PRINTVIEW, OnPrintView)
ON_MESSAGE(WM_EXPORTDATA, OnExportData)
END_MESSAGE_MAP()

CDiagWindow::CDiagWindow() : CPageWindow(SelectionShow::eRepaint)
{
    Base::CreateGuiFont(&m_TextFont, "Courier", 12, FW_NORMAL);
}

CDiagWindow::~CDiagWindow()
{
    // The text window goes before its parent, and the font goes last because SetFont lends it to
    // the window without handing over ownership.
    if (::IsWindow(m_InfoWnd.GetSafeHwnd()))
        m_InfoWnd.DestroyWindow();
    if (::IsWindow(m_hWnd))
        DestroyWindow();
    m_TextFont.DeleteObject();
}

int CDiagWindow::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CWnd::OnCreate(createStruct) == -1)
        return -1;
    // The colours must be taken before SetBkColor below passes one of them on.
    TakeFrameColors(m_InactiveColor, m_ActiveColor);
    const CRect rect = ClientInset(kCreateInset);
    m_InfoWnd.Create(CInfoWnd::kStyle, rect, this, kTextId);
    m_InfoWnd.SetFont(&m_TextFont);
    m_InfoWnd.SetBkColor(m_InactiveColor);
    return 0;
}

void CDiagWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // The guard covers a size message that comes while the text window does not exist. A client of
    // 290 x 290 gives a text window of 282 x 282.
    if (::IsWindow(m_InfoWnd.GetSafeHwnd()))
        m_InfoWnd.MoveWindow(kLayoutInset, kLayoutInset, cx - 2 * kLayoutInset, cy - 2 * kLayoutInset);
}

void CDiagWindow::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.SetBkMode(TRANSPARENT);
    PageFrame::DrawRaisedBorder(&dc, client, IsSelectedView() ? m_ActiveColor : m_InactiveColor);
}

LRESULT CDiagWindow::OnInitWindow(WPARAM wParam, LPARAM /*lParam*/)
{
    // The address is stored first because the registration on the next line uses it.
    m_nModuleAddress = static_cast<int>(wParam);
    ::Notify(m_hWnd, Devlink::kNotifyDebugText, m_nModuleAddress);
    return 1;
}

LRESULT CDiagWindow::OnModuleDebugText(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);  // the slot goes back in every case
    // Length() also counts the bytes before kData, so they are taken off to get the number of data
    // bytes.
    const int count = telegram.Length() - CDeliveredTelegram::kData;
    if (count < 1 || count > kMaxDataBytes)
        return 1;
    int first = CDeliveredTelegram::kData;
    bool cleared = false;
    // A leading 0 is skipped and the rest is still shown: 0, 'n', 'e', 'w' leaves "new", while a
    // lone 0 leaves an empty page.
    if (telegram.Byte(first) == 0) {
        cleared = true;
        ++first;
    } else if (m_InfoWnd.GetLineCount() > kMaxLines) {
        // The count is checked before the new text is added, so 1001 lines stay on view until the
        // next text replaces them.
        cleared = true;
    }
    if (cleared)
        m_InfoWnd.m_strText.Empty();
    // The text ends at the next zero byte or at the telegram's end: 'x', 'y', 0, 'z' gives "xy".
    int end = first;
    while (end < telegram.Length() && telegram.Byte(end) != 0)
        ++end;
    const BYTE* bytes = end > first ? telegram.Bytes(first, end - first) : nullptr;
    const CString text = bytes != nullptr ? CString(reinterpret_cast<const char*>(bytes), end - first) : CString();
    LOG_MSG(PageFrame::CPageLibrary::LibraryLog(), CHECKUP_LEVEL_DEBUGINFO, "%c%c%s", '\r', '\n', text.GetString());
    m_InfoWnd.m_strText += text;
    // After a clear the window still holds the old text, so it is replaced as a whole.
    if (cleared) {
        m_InfoWnd.SetWindowText(m_InfoWnd.m_strText);
    } else {
        // Only the new text goes into the window, so the cost of a text does not grow with what
        // the window shows already; the window shows the accumulated text all the same.
        const int end = m_InfoWnd.GetWindowTextLength();
        // An empty selection at the end makes ReplaceSel insert there and overwrite nothing.
        m_InfoWnd.SetSel(end, end, TRUE);
        m_InfoWnd.ReplaceSel(text);
    }
    // The full line count is at least as far as there is left to scroll, and the edit control
    // stops at its last line, so the newest text comes into view.
    m_InfoWnd.LineScroll(m_InfoWnd.GetLineCount());
    return 1;
}

LRESULT CDiagWindow::OnIgnored(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

LRESULT CDiagWindow::OnPrintView(WPARAM wParam, LPARAM lParam)
{
    CDC dc;
    if (!dc.Attach(reinterpret_cast<HDC>(wParam)))
        return 0;
    const LRESULT result = PrintPage(&dc, static_cast<int>(lParam));
    // The context belongs to the host; without Detach the CDC destructor would delete it.
    dc.Detach();
    return result;
}

LRESULT CDiagWindow::PrintPage(CDC* dc, int page)
{
    CFont font;
    LOGFONT description{};
    // A negative height asks for the character height without internal leading: 10 points at 100
    // dots per inch give -14.
    description.lfHeight = -MulDiv(kPrintPoints, dc->GetDeviceCaps(LOGPIXELSY), 72);
    description.lfWeight = FW_NORMAL;
    std::strncpy(description.lfFaceName, "Courier", sizeof description.lfFaceName - 1);
    font.CreateFontIndirect(&description);
    CFont* const oldFont = dc->SelectObject(&font);
    TEXTMETRIC metrics{};
    dc->GetTextMetrics(&metrics);
    // At least 1, so that the division below cannot be by zero.
    const int lineHeight = metrics.tmHeight > 0 ? static_cast<int>(metrics.tmHeight) : 1;
    const int linesPerPage = dc->GetDeviceCaps(VERTRES) / lineHeight;
    const int lineCount = m_InfoWnd.GetLineCount();
    LRESULT result = 1;
    std::array<char, kPrintLineChars> buffer{};
    for (int i = linesPerPage * (page - 1), row = 0;; ++i, ++row) {
        if (i > page * linesPerPage - 1) {
            result = -1;  // the page is full
            break;
        }
        if (i >= lineCount)
            break;  // the text ended on this page
        // GetLine adds no terminating zero, so the returned length has to go along to TextOut.
        const int length = m_InfoWnd.GetLine(i, buffer.data(), kPrintLineChars);
        dc->TextOut(kPrintLeft, row * lineHeight, buffer.data(), length);
    }
    // The font must leave the context before it is deleted, since GDI objects must not be deleted
    // while selected.
    dc->SelectObject(oldFont);
    font.DeleteObject();
    return result;
}

LRESULT CDiagWindow::OnExportData(WPARAM /*wParam*/, LPARAM lParam)
{
    auto* const file = reinterpret_cast<CFile*>(lParam);
    if (file == nullptr)
        return 0;
    std::array<char, kExportLineChars> buffer{};
    const int lineCount = m_InfoWnd.GetLineCount();
    try {
        // Each line gets its own line end, the last one too: "one\r\ntwo" is written as
        // "one\r\ntwo\r\n". An empty edit control still reports one line, so an empty text gives a
        // single line end.
        for (int i = 0; i < lineCount; ++i) {
            const int length = m_InfoWnd.GetLine(i, buffer.data(), kExportLineChars);
            file->Write(buffer.data(), static_cast<UINT>(length));
            file->Write("\r\n", 2);
        }
    } catch (CFileException* error) {
        // CFileException is thrown by pointer, and Delete releases it.
        error->Delete();
    }
    return 0;
}

#undef CHECKUP_LEVEL_DEBUGINFO
