/*
 * Ties documents, the views that show them and the templates that make them to the creation and
 * destruction of windows. A template makes the document first and then its frame, and hands both
 * on in a CCreateContext; a view created with that context adds itself to the document in
 * OnCreate. Document and view point at each other, and either destructor clears the other's side.
 * OpenDocumentFile fills the document once its frame exists, sets title or path after loading has
 * succeeded, and calls InitialUpdateFrame last.
 */
#include "platform/ui/DocView.h"

#include "platform/core/Archive.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"

#include <algorithm>

// --- CDocument -----------------------------------------------------------------------------------

CDocument::CDocument() = default;

// Views can outlive the document; with their pointer cleared, ~CView does not call RemoveView on a
// deleted object.
CDocument::~CDocument()
{
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

void CDocument::SetTitle(LPCTSTR title)
{
    m_strTitle = title != nullptr ? title : "";
    for (CView* view : m_views) {
        // A view without a window has no parent frame whose title could change.
        if (view->m_hWnd == nullptr)
            continue;
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(view->m_hWnd))))
            frame->OnUpdateFrameTitle(TRUE);
    }
}

void CDocument::SetPathName(LPCTSTR path, BOOL addToRecentList)
{
    m_strPathName = path != nullptr ? path : "";
    const int slash = m_strPathName.ReverseFind('/');
    // "/tmp/a.txt" has its last slash at 4, so the title is Mid(5), "a.txt". Without a slash the
    // whole path is the title, and a null path gives an empty one.
    SetTitle(slash < 0 ? m_strPathName : m_strPathName.Mid(slash + 1));
    if (addToRecentList && !m_strPathName.IsEmpty()) {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(m_strPathName);
    }
}

void CDocument::AddView(CView* view)
{
    // A view already listed is not added again, so UpdateAllViews calls it once.
    if (std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The loop runs over m_views itself, so an OnUpdate override must not add or remove views of
    // this document. A null sender skips no view.
    for (CView* view : m_views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR path)
{
    CFile file;
    // The file is opened before DeleteContents, so a path that cannot be opened leaves the present
    // contents alone.
    if (path == nullptr || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    DeleteContents();
    try {
        CArchive archive(&file, CArchive::load);
        Serialize(archive);
        archive.Close();
    } catch (CException* error) {
        error->Delete();
        // Serialize may have filled part of the document before it threw; that part is dropped
        // here.
        DeleteContents();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::Serialize(CArchive& /*archive*/) {}

// --- CView ---------------------------------------------------------------------------------------

CView::CView() = default;

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

BOOL CView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                   void* context)
{
    return CreateEx(0, className, windowName, style, rect, parent, id, context);
}

int CView::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // The creation parameter is cast unchecked, so whoever creates a view passes a CCreateContext
    // or null. With null the view starts without a document.
    auto* context = static_cast<CCreateContext*>(create->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame lets go of the view while the window still exists; otherwise it would keep a
    // pointer to an object that PostNcDestroy deletes.
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
        frame != nullptr && frame->GetActiveView() == this) {
        frame->SetActiveView(nullptr, FALSE);
    }
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // A view must therefore come from new, as AfxNew makes it, and nothing may use it after this.
    // The destructor takes it off its document's list.
    delete this;
}

void CView::OnPaint()
{
    PAINTSTRUCT paint;
    CDC* dc = BeginPaint(&paint);
    OnDraw(dc);
    EndPaint(&paint);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*sender*/, LPARAM /*hint*/, CObject* /*hintObject*/)
{
    Invalidate(TRUE);
}

LRESULT CView::OnInitialUpdateMessage(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    OnInitialUpdate();
    return 0;
}

// --- Templates -----------------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT resourceId, AfxDocumentFactory document, AfxFrameFactory frame, AfxViewFactory view)
    : m_nIDResource(resourceId), m_documentFactory(document), m_frameFactory(frame), m_viewFactory(view)
{
}

CDocTemplate::~CDocTemplate() = default;

CDocument* CDocTemplate::CreateNewDocument()
{
    CDocument* document = m_documentFactory != nullptr ? m_documentFactory() : nullptr;
    if (document != nullptr)
        document->m_pDocTemplate = this;
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document)
{
    CFrameWnd* frame = m_frameFactory != nullptr ? m_frameFactory() : nullptr;
    if (frame == nullptr)
        return nullptr;
    // The context is a local, so a pointer to it is valid only until this method returns.
    CCreateContext context;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_viewFactory;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = frame;
    // A frame that fails to be created has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context))
        return nullptr;
    return frame;
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    delete m_pOnlyDoc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR path, BOOL makeVisible)
{
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document != nullptr) {
        if (!document->GetViews().empty())
            frame =
                dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(document->GetViews().front()->m_hWnd)));
    } else {
        document = CreateNewDocument();
        if (document == nullptr)
            return nullptr;
        m_pOnlyDoc = document;
        created = true;
    }
    // A document held from before also gets here when it has no views left, and is then given a
    // new frame.
    if (frame == nullptr) {
        frame = CreateNewFrame(document);
        if (frame == nullptr) {
            // Only a document made by this call is deleted; one held from before stays.
            if (created) {
                delete m_pOnlyDoc;
                m_pOnlyDoc = nullptr;
            }
            return nullptr;
        }
    }
    const BOOL loaded = path == nullptr ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!loaded) {
        if (created)
            frame->DestroyWindow();  // the new frame goes with the document it was made for
        return nullptr;
    }
    if (path == nullptr) {
        CString title;
        document->SetTitle(title.LoadString(AFX_IDS_UNTITLED) ? title : CString("Untitled"));
    } else {
        // Set after loading, so a file that could not be read does not enter the recent list.
        document->SetPathName(path);
    }
    CWinApp* app = AfxGetApp();
    // The first frame opened becomes the main window, set before InitialUpdateFrame so that code
    // run from there can find it.
    if (app != nullptr && app->m_pMainWnd == nullptr) {
        app->m_pMainWnd = frame;
        platform::SetMainWnd(frame);
    }
    frame->InitialUpdateFrame(document, makeVisible);
    return document;
}
