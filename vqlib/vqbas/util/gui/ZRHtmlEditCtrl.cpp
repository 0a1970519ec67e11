/*
 * Shows an address or a given text as an HTML document and reports navigation to the parent
 * window. Create stores the address and starts the first navigation; the browser events then pass
 * through NotifyParent, whose answer can stop a navigation. For addresses other than the stored
 * one, a timer polls until the document is ready. The display flags live in this object and are
 * applied again after loading, since they act on the current document.
 */
#include "vqlib/vqbas/util/gui/ZRHtmlEditCtrl.h"

#include "platform/core/File.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <string>

namespace {

constexpr int kZRHtmlTabBlanks = 8;
constexpr UINT kZRHtmlSniffBytes = 10;

// The text with its markup characters written as entities, so that it shows as it stands.
std::string ZRHtmlEscaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the source never meets its own output, so an ampersand it writes is not
    // escaped again.
    for (const char c : text) {
        if (c == '&')
            escaped += "&amp;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

CZRHtmlEditCtrl::CZRHtmlEditCtrl() = default;

CZRHtmlEditCtrl::~CZRHtmlEditCtrl()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CZRHtmlEditCtrl::Create(LPCTSTR address, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Stored before Navigate, because OnNavigateComplete2 compares the reached address with it.
    m_strAddress = address != nullptr && *address != '\0' ? address : "about:blank";
    if (!CHtmlEditCtrl::Create("zrHTMLEditCtrl", style, rect, parent, id))
        return FALSE;
    Navigate(m_strAddress.GetString());
    return TRUE;
}

LRESULT CZRHtmlEditCtrl::NotifyParent(int code, const CString& text)
{
    CWnd* parent = GetParent();
    if (parent == nullptr)
        return 0;
    // The record lives on the stack, which suffices because SendMessage returns only after the
    // parent has handled it. The parent must not keep the pointer.
    CZRCtrlNotify record(this, code, 0, text);
    return parent->SendMessage(WM_USER_CTRLNOTIFY, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&record));
}

void CZRHtmlEditCtrl::ApplySettings()
{
    // Without a window the flags simply stay stored until a later call applies them.
    if (GetSafeHwnd() == nullptr)
        return;
    // Selecting text in the document is allowed; scroll bars and cursor as wanted.
    SetBodyScroll(m_bScrollBars);
    SetBodyCursorAuto(m_bCursorAuto);
    SetContextMenuEnabled(m_bContextMenu);
}

HRESULT CZRHtmlEditCtrl::SetDocumentText(const CString& text)
{
    if (GetSafeHwnd() == nullptr)
        return kHtmlNoDocument;
    if (text.IsEmpty())
        return Navigate(m_strAddress.GetString()) ? S_OK : kHtmlNoDocument;
    return SetDocumentHTML(text.GetString());
}

HRESULT CZRHtmlEditCtrl::GetDocumentText(CString& text) const
{
    return GetDocumentHTML(text);
}

// Storing writes through the archive, but loading reads the underlying file directly. The read
// asks for the whole file length from the current position, so the file must stand at its
// beginning; a shorter read ends in the endOfFile exception.
void CZRHtmlEditCtrl::Serialize(CArchive& archive)
{
    CFile* file = archive.GetFile();
    const CString name = file != nullptr ? file->GetFilePath() : CString();
    if (archive.IsStoring()) {
        CString text;
        GetDocumentText(text);
        archive.Write(text.GetString(), static_cast<UINT>(text.GetLength()));
        return;
    }
    if (file == nullptr)
        throw new CArchiveException(CArchiveException::genericException, name.GetString());
    std::string bytes;
    try {
        const ULONGLONG length = file->GetLength();
        bytes.resize(static_cast<size_t>(length));
        if (length > 0 && file->Read(bytes.data(), static_cast<UINT>(length)) != length)
            throw new CArchiveException(CArchiveException::endOfFile, name.GetString());
    } catch (CArchiveException*) {
        // This handler must precede the general one, which would otherwise turn endOfFile into
        // genericException.
        throw;
    } catch (CException* error) {
        // The caught exception is replaced by a new one, so it has to be deleted here.
        error->Delete();
        throw new CArchiveException(CArchiveException::genericException, name.GetString());
    }
    // The tag has 6 characters, so it must start at offset 0 to 4 to lie within the first 10
    // bytes. The comparison is case-sensitive.
    const bool html = bytes.substr(0, kZRHtmlSniffBytes).find("<html>") != std::string::npos;
    const HRESULT result = html ? SetDocumentHTML(bytes.c_str())
                                : SetDocumentHTML((std::string("<pre>\n") + ZRHtmlEscaped(bytes) + "</pre>").c_str());
    if (result != S_OK)
        throw new CArchiveException(CArchiveException::genericException, name.GetString());
}

void CZRHtmlEditCtrl::SetContextMenuAllowed(BOOL allowed)
{
    // The flag is kept for WindowProc, which swallows right clicks by it, and for ApplySettings
    // after the next load.
    m_bContextMenu = allowed;
    SetContextMenuEnabled(allowed);
}

void CZRHtmlEditCtrl::SetCursorAuto(BOOL automatic)
{
    m_bCursorAuto = automatic;
    ApplySettings();
}

void CZRHtmlEditCtrl::SetScrollBarsWanted(BOOL wanted)
{
    m_bScrollBars = wanted;
    ApplySettings();
}

LRESULT CZRHtmlEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (!m_bContextMenu)
            return 0;
        break;
    case WM_TIMER:
        if (wParam == kReadyTimer) {
            OnReadyTimer();
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // All three messages of the key are swallowed, but only WM_KEYDOWN inserts, so one press
        // does not indent twice.
        if (wParam == VK_TAB || (message == WM_CHAR && wParam == '\t')) {
            // TAB indents by 8 blanks and keeps the focus here; Shift+TAB does nothing.
            if (message == WM_KEYDOWN && (::GetKeyState(VK_SHIFT) & 0x8000) == 0)
                InsertText(std::string(kZRHtmlTabBlanks, ' ').c_str());
            return 0;
        }
        break;
    default:
        break;
    }
    return CHtmlEditCtrl::WindowProc(message, wParam, lParam);
}

BOOL CZRHtmlEditCtrl::OnBeforeNavigate2(LPCTSTR url)
{
    // Without a parent the answer is 0, so the navigation goes on.
    return NotifyParent(kZRHtmlNotifyBeforeNavigate, url != nullptr ? url : "") == kZRHtmlCancel ? TRUE : FALSE;
}

void CZRHtmlEditCtrl::OnNavigateComplete2(LPCTSTR url)
{
    CString text(url != nullptr ? url : "");
    // For the stored address the text becomes empty, which also means that no ready check starts
    // below.
    if (text == m_strAddress)
        text.Empty();
    NotifyParent(kZRHtmlNotifyNavigateComplete, text);
    m_strLastNavigated = text;
    // Setting a timer with the same identifier replaces the running one, so a further navigation
    // restarts the 800 ms wait.
    if (!text.IsEmpty() && GetSafeHwnd() != nullptr)
        SetTimer(kReadyTimer, kFirstReadyCheckMs, nullptr);
}

void CZRHtmlEditCtrl::OnDocumentComplete(LPCTSTR)
{
    ApplySettings();
}

void CZRHtmlEditCtrl::OnCommandStateChange(long command, BOOL enable)
{
    if (command == CSC_NAVIGATEBACK)
        m_bCanGoBack = enable;
    else if (command == CSC_NAVIGATEFORWARD)
        m_bCanGoForward = enable;
}

void CZRHtmlEditCtrl::OnReadyTimer()
{
    // Each check is a single shot: it either reports or sets the timer anew. A document ready
    // after 1100 ms is missed at about 800 and 1050 ms and reported at about 1300 ms.
    KillTimer(kReadyTimer);
    if (GetReadyState() == READYSTATE_COMPLETE) {
        // Applied before the notification, so the parent is told only after the settings were
        // passed to the document.
        ApplySettings();
        NotifyParent(kZRHtmlNotifyDocumentReady, m_strLastNavigated);
    } else {
        SetTimer(kReadyTimer, kNextReadyCheckMs, nullptr);
    }
}
