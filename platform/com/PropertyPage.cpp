/*
 * Runs a property page as a dialog that is also a reference-counted COM object. The container
 * hands in a site and the objects, then Activate makes the dialog window that Show, Move and
 * Deactivate need; without a live window these return E_UNEXPECTED. Calls share the window handle
 * and the modified flag, which Apply and DDP_PostProcessing both clear through SetModifiedFlag.
 * The functions at the end write and remove the registry entry of a page class.
 */
#include "platform/com/PropertyPage.h"
#include "platform/com/internal/WindowObjectRelease.h"

#include "platform/com/Server.h"
#include "platform/com/TaskMemory.h"
#include "platform/core/CString.h"
#include "platform/core/Library.h"

#include <utility>

const IID IID_IPropertyPage = {0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IPropertyPageSite = {0xB196B28C, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_ISpecifyPropertyPages = {0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

COlePropertyPage::COlePropertyPage(UINT templateId, UINT captionId) : CDialog(templateId), m_captionId(captionId) {}

COlePropertyPage::~COlePropertyPage()
{
    SetObjects(0, nullptr);
    SetPageSite(nullptr);
}

HRESULT COlePropertyPage::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // The class has two bases, so the cast picks its IPropertyPage part; IUnknown gets the same
    // pointer, which keeps COM identity comparisons working.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IPropertyPage)) {
        *object = static_cast<IPropertyPage*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG COlePropertyPage::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

ULONG COlePropertyPage::Release()
{
    const ULONG left = platform::com::detail::ReleaseWindowObject(*this, m_references);
    if (left == 0)
        delete this;
    return left;
}

HRESULT COlePropertyPage::SetPageSite(IPropertyPageSite* site)
{
    // The new site is referenced before the old one is let go, so setting the same site again
    // cannot drop its last reference in between.
    if (site != nullptr)
        site->AddRef();
    if (IPropertyPageSite* old = std::exchange(m_site, site))
        old->Release();
    return S_OK;
}

HRESULT COlePropertyPage::Activate(HWND parent, LPCRECT rect, BOOL /*modal*/)
{
    if (parent == nullptr || !::IsWindow(parent))
        return E_INVALIDARG;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd))
        return E_UNEXPECTED;
    if (m_hWnd != nullptr)
        Detach();  // the window went with its parent; the page is made anew
    if (!Create(GetTemplateId(), CWnd::FromHandle(parent)))
        return E_FAIL;
    // MoveWindow takes a position and a size, so edges are subtracted: left 10 and right 110 give
    // width 100.
    if (rect != nullptr)
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, FALSE);
    return S_OK;
}

HRESULT COlePropertyPage::Deactivate()
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return E_UNEXPECTED;
    DestroyWindow();
    return S_OK;
}

HRESULT COlePropertyPage::GetPageInfo(PROPPAGEINFO* info)
{
    if (info == nullptr)
        return E_POINTER;
    CString caption;
    if (m_captionId != 0)
        caption.LoadString(m_captionId);
    platform::DialogTemplate dialogTemplate;
    const SIZE size = platform::FindDialogTemplate(GetTemplateId(), dialogTemplate)
                          ? platform::DialogTemplateClientSize(dialogTemplate)
                          : SIZE{0, 0};
    // The title is allocated before `info` is written, so on E_OUTOFMEMORY the caller's structure
    // is untouched and holds nothing to free.
    LPOLESTR title = platform::com::TaskMemString(caption.GetString());
    if (title == nullptr)
        return E_OUTOFMEMORY;
    *info = PROPPAGEINFO{sizeof(PROPPAGEINFO), title, size, nullptr, nullptr, 0};
    return S_OK;
}

HRESULT COlePropertyPage::SetObjects(ULONG count, IUnknown** objects)
{
    if (count > 0 && objects == nullptr)
        return E_POINTER;
    // New references gather in a local list, so a failure at one object leaves the page's present
    // objects in place.
    std::vector<IDispatch*> taken;
    HRESULT hr = S_OK;
    for (ULONG i = 0; i < count && SUCCEEDED(hr); ++i) {
        IDispatch* dispatch = nullptr;
        hr = objects[i] != nullptr ? objects[i]->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))
                                   : E_POINTER;
        if (SUCCEEDED(hr))
            taken.push_back(dispatch);
    }
    if (FAILED(hr)) {
        for (IDispatch* dispatch : taken)
            dispatch->Release();
        return hr;
    }
    // After the swap `taken` holds the old objects. Releasing them last means an object in both
    // lists stays referenced throughout; with count 0 an empty list is swapped in.
    std::swap(m_objects, taken);
    for (IDispatch* dispatch : taken)
        dispatch->Release();
    return S_OK;
}

HRESULT COlePropertyPage::Show(UINT cmdShow)
{
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return E_UNEXPECTED;
    ShowWindow(static_cast<int>(cmdShow));
    return S_OK;
}

HRESULT COlePropertyPage::Move(LPCRECT rect)
{
    if (rect == nullptr)
        return E_POINTER;
    if (m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return E_UNEXPECTED;
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE);
    return S_OK;
}

HRESULT COlePropertyPage::IsPageDirty()
{
    return m_bModified ? S_OK : S_FALSE;
}

HRESULT COlePropertyPage::Apply()
{
    if (!m_bModified)
        return S_OK;
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd) && !UpdateData(TRUE))
        return E_FAIL;
    // A saving exchange that ends in DDP_PostProcessing has cleared the flag already; this covers
    // pages whose exchange does not call it.
    SetModifiedFlag(FALSE);
    return S_OK;
}

HRESULT COlePropertyPage::Help(LPCOLESTR /*helpDir*/)
{
    return E_NOTIMPL;
}

HRESULT COlePropertyPage::TranslateAccelerator(MSG* msg)
{
    if (msg == nullptr)
        return E_POINTER;
    return m_hWnd != nullptr && ::IsWindow(m_hWnd) && PreTranslateMessage(msg) ? S_OK : S_FALSE;
}

void COlePropertyPage::SetModifiedFlag(BOOL modified)
{
    const BOOL was = m_bModified;
    m_bModified = modified ? TRUE : FALSE;
    // The site hears only of the step from unchanged to changed; repeated TRUE and any FALSE are
    // silent. The flag is set first, so a site asking IsPageDirty from within gets S_OK.
    if (m_bModified && !was && m_site != nullptr)
        m_site->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

void DDP_PostProcessing(CDataExchange* dx)
{
    if (dx == nullptr || !dx->m_bSaveAndValidate)
        return;
    if (auto* page = dynamic_cast<COlePropertyPage*>(dx->m_pDlgWnd))
        page->SetModifiedFlag(FALSE);
}

BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT idTypeName)
{
    const std::string path = instance != nullptr ? platform::ModuleFileName(instance) : std::string();
    CString typeName;
    // Both are checked before the registry is touched; a null instance gives an empty path and so
    // FALSE.
    if (path.empty() || !typeName.LoadString(idTypeName))
        return FALSE;
    const platform::com::ClassRegistration registration{clsid, "", typeName.GetString(), "", 0, false};
    return SUCCEEDED(platform::com::RegisterServerClass(registration, path, GUID_NULL, 0, 0)) ? TRUE : FALSE;
}

BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId)
{
    const platform::com::ClassRegistration registration{clsid, progId != nullptr ? progId : "", "", "", 0, false};
    return SUCCEEDED(platform::com::UnregisterServerClass(registration)) ? TRUE : FALSE;
}
