// The class library's document/view pieces a single-document program needs: CDocument (title,
// path, modified flag, its views, loading through Serialize), CView (a child window of the
// frame showing one document; OnInitialUpdate on WM_INITIALUPDATE, OnDraw on paint),
// CDocTemplate and CSingleDocTemplate (one document and one frame at a time, made by the
// template's factories), and CCreateContext, the record a frame is created with.
// Threads: UI thread. Ownership: the application owns its templates; a template owns its
// document; a frame and its views delete themselves when their windows go.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Wnd.h"

#include <vector>

class CArchive;
class CObject;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

// Factories of the template's classes (AfxNew<CDoc, CDocument> ...).
using AfxDocumentFactory = CDocument* (*)();
using AfxFrameFactory = CFrameWnd* (*)();
using AfxViewFactory = CView* (*)();
template <class T, class Base>
Base* AfxNew()
{
    return new T;
}

struct CCreateContext {
    AfxViewFactory m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class PLATFORM_API CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR title);
    const CString& GetPathName() const { return m_strPathName; }
    // Sets the path and, as the title, its file name.
    virtual void SetPathName(LPCTSTR path, BOOL addToRecentList = TRUE);
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // Repaints the views (OnUpdate) but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    // A fresh document: DeleteContents, not modified. FALSE refuses the new document.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize; FALSE (nothing kept) when it cannot be read.
    virtual BOOL OnOpenDocument(LPCTSTR path);
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& archive);

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    std::vector<CView*> m_views;  // borrowed: views belong to their windows
};

class PLATFORM_API CView : public CWnd {
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate();
    // Repaints the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC* dc) = 0;

    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    CDocument* m_pDocument = nullptr;

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class PLATFORM_API CDocTemplate : public CCmdTarget {
public:
    CDocTemplate(UINT resourceId, AfxDocumentFactory document, AfxFrameFactory frame, AfxViewFactory view);
    ~CDocTemplate() override;

    UINT GetResourceId() const { return m_nIDResource; }
    // A new document (path null) or the file's; the frame is shown when `makeVisible`.
    // Null when the document or its frame cannot be made.
    virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;

protected:
    CDocument* CreateNewDocument();
    CFrameWnd* CreateNewFrame(CDocument* document);

    UINT m_nIDResource;
    AfxDocumentFactory m_documentFactory;
    AfxFrameFactory m_frameFactory;
    AfxViewFactory m_viewFactory;
};

class PLATFORM_API CSingleDocTemplate : public CDocTemplate {
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;

    CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
    CDocument* GetOnlyDocument() const { return m_pOnlyDoc; }

private:
    CDocument* m_pOnlyDoc = nullptr;  // owned
};
