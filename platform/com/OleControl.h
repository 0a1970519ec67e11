// COleControl: the base of a control, a window object (CWnd) that is also an automation object.
// Its container creates it by class id, asks it to make its window as a child of a container
// window (IControlWindow), calls its methods through IDispatch and connects a sink to its event
// interface (IConnectionPointContainer); the control fires events to that sink by dispatch id.
// The derived class registers its dispatch table and its event interface in its constructor:
//
//   CMyCtrl::CMyCtrl() { InitializeIIDs(kDispatch.Bind(this), kEvents, &kTypeLibrary); }
//
// and draws itself in OnDraw. A control with property pages declares their class ids in a page
// table, which answers ISpecifyPropertyPages:
//
//   class CMyCtrl : public COleControl { ... DECLARE_PROPPAGEIDS(CMyCtrl) };
//   BEGIN_PROPPAGEIDS(CMyCtrl, 1)
//       PROPPAGEID(kMyPageClsid)
//   END_PROPPAGEIDS(CMyCtrl)
//
// A dispatch method that throws a CException* (AfxThrowOleException) is answered to the
// container as DISP_E_EXCEPTION with the exception's code (OleException.h). Threads: a control
// and its window belong to the container's UI thread. Ownership: the object is reference counted
// (the creator holds the first reference);
// the last Release destroys its window (when it still has one) and deletes it. The window may go
// before the object (its parent went); the object then lives on without one.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyPage.h"
#include "platform/com/TypeLibrary.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

#include <atomic>
#include <memory>

// How a container places a control: the control makes its window as a child of the container's.
struct IControlWindow : IUnknown {
    // Creates the control's window (WS_CHILD | style) in `rect` of `parent` with the child id;
    // E_UNEXPECTED when it has one already, E_FAIL when it cannot be made.
    virtual HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, HWND* window) = 0;
    // Destroys the control's window (S_FALSE when it has none).
    virtual HRESULT DestroyControlWindow() = 0;

protected:
    ~IControlWindow() = default;
};
PLATFORM_API extern const IID IID_IControlWindow;

class PLATFORM_API COleControl : public CWnd,
                                 public IDispatch,
                                 public IConnectionPointContainer,
                                 public IProvideClassInfo,
                                 public IControlWindow,
                                 public ISpecifyPropertyPages {
public:
    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IDispatch, answered by the dispatch table
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
    HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override;
    // IConnectionPointContainer: the event interface
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
    // IProvideClassInfo: the class's description in the type library given to InitializeIIDs
    HRESULT GetClassInfo(ITypeInfo** info) override;
    // IControlWindow
    HRESULT CreateControlWindow(HWND parent, const RECT& rect, UINT id, DWORD style, HWND* window) override;
    HRESULT DestroyControlWindow() override;
    // ISpecifyPropertyPages: the class ids of the page table
    HRESULT GetPages(CAUUID* pages) override;

    // The control's IDispatch (with a reference of the caller's when addRef is TRUE).
    IDispatch* GetIDispatch(BOOL addRef);

    // Fires event `id` synchronously to every connected sink, with C++ arguments converted to
    // the event's parameter types (see ConnectionPoint::FireEvent). DISP_E_MEMBERNOTFOUND,
    // DISP_E_BADPARAMCOUNT or DISP_E_TYPEMISMATCH when the event interface has no such event
    // or the arguments do not fit it (nothing is fired then).
    template <typename... A>
    HRESULT FireEvent(DISPID id, A&&... arguments)
    {
        if (!m_events)
            return DISP_E_MEMBERNOTFOUND;
        Keep keep(this);
        return m_events->FireEvent(id, std::forward<A>(arguments)...);
    }

    // Asks for the control to be drawn again (the whole control, or `rect` of it).
    void InvalidateControl(LPCRECT rect = nullptr, BOOL erase = TRUE);

    // Draws the control: `bounds` is its rectangle in the context, `invalid` the part to draw.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid);

protected:
    COleControl();
    ~COleControl() override;

    // Registers the control's dispatch interface (its table bound to this object), its event
    // interface and the type library that describes its class.
    void InitializeIIDs(platform::com::DispatchTarget dispatch, const platform::com::DispInterface& events,
                        const platform::com::TypeLibrary* library = nullptr);
    // The class ids of the control's property pages and their count (the page table); none here.
    virtual const CLSID* GetPropPageIDs(ULONG& count);

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    // A reference held while the control calls out (a sink may release the last other one).
    class Keep {
    public:
        explicit Keep(COleControl* control) : m_control(control) { m_control->AddRef(); }
        ~Keep() { m_control->Release(); }
        Keep(const Keep&) = delete;
        Keep& operator=(const Keep&) = delete;

    private:
        COleControl* m_control;
    };

    std::atomic<ULONG> m_references{1};
    platform::com::DispatchTarget m_dispatch;
    std::unique_ptr<platform::com::ConnectionPoint> m_events;
    const platform::com::TypeLibrary* m_library = nullptr;
};

// The page table of a control class (see the top of this file).
#define DECLARE_PROPPAGEIDS(theClass)                                                                                  \
protected:                                                                                                             \
    const CLSID* GetPropPageIDs(ULONG& count) override;

#define BEGIN_PROPPAGEIDS(theClass, pageCount)                                                                         \
    const CLSID* theClass::GetPropPageIDs(ULONG& count)                                                                \
    {                                                                                                                  \
        static const CLSID kPropPageIds[pageCount] = {
#define PROPPAGEID(clsid) clsid,
#define END_PROPPAGEIDS(theClass)                                                                                      \
    }                                                                                                                  \
    ;                                                                                                                  \
    count = static_cast<ULONG>(sizeof(kPropPageIds) / sizeof(kPropPageIds[0]));                                        \
    return kPropPageIds;                                                                                               \
    }
