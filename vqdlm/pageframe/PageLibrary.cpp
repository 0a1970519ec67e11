/*
 * Ties a page library's start and end to the constructor and destructor of one object. In between,
 * windows come from the row's factory and stay listed until deleted, while a file-scope pointer
 * lets static code reach the log.
 */
#include "vqdlm/pageframe/PageLibrary.h"

#include "vqdll/journal/LogMacros.h"

namespace PageFrame {

namespace {

constexpr DWORD kDebugLevel = 0x8000;
CPageLibrary* g_pLibrary = nullptr;  // the deliverable's one library object while it exists

}  // namespace

// Only a reference to the row is kept, so the row must outlive the object.
CPageLibrary::CPageLibrary(const CPageRow& row)
    : m_row(row), m_logComponent(row.logName, &m_pLog), m_preferred(0, 0, row.width, row.height)
{
    g_pLibrary = this;
    LogLifecycle(m_row.startText);
    const CPreviewRow& preview = m_row.preview;
    if (preview.bitmap != 0 && !preview.shapes.empty())
        RegisterPreview(preview.bitmap, preview.shapes, preview.background);
    if (m_row.registerResources != nullptr)
        m_row.registerResources();
    if (preview.bitmap != 0)
        m_preview.LoadBitmap(preview.bitmap);
}

CPageLibrary::~CPageLibrary()
{
    LogLifecycle(m_row.endText);
    m_preview.DeleteObject();
    // Deleted while g_pLibrary is still set, so a page's destructor can still get the log from
    // LibraryLog().
    m_windows.DeleteAll();
    if (g_pLibrary == this)
        g_pLibrary = nullptr;
}

CLogComponent* CPageLibrary::LibraryLog()
{
    return g_pLibrary != nullptr ? g_pLibrary->Log() : nullptr;
}

CWnd* CPageLibrary::GetWindow()
{
    CWnd* const window = m_row.makeWindow();
    m_windows.Add(window);
    return window;
}

void CPageLibrary::DeleteDllWindow(CWnd* window)
{
    m_windows.Delete(window);
}

void CPageLibrary::LogLifecycle(const char* text)
{
    if (m_pLog != nullptr && (m_pLog->GetLevel() & kDebugLevel) != 0u)
        m_pLog->Log(__FILE__, static_cast<DWORD>(__LINE__), "DllMain", kDebugLevel, "Debug", "%s", text);
}

}  // namespace PageFrame
