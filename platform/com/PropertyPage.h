// Property pages: the interfaces through which a container shows the property pages of a
// control (IPropertyPage, IPropertyPageSite, and ISpecifyPropertyPages, which the control
// answers with the class ids of its pages), COlePropertyPage, the class library's base of a page,
// and the registration of a page class.
//
// A page is an object of its own, made by class id through its library's class factory
// (COleObjectFactory, ObjectFactory.h). The container hands it the objects it edits
// (SetObjects), asks for its title and size (GetPageInfo), lets it make its window as a child of
// a container window (Activate, from the page's dialog template, which has the child style),
// shows it, and at the end applies it and takes it down (Apply, Deactivate). The page's data
// exchange runs when its window is made (loading) and when it is applied (saving); it ends with
// DDP_PostProcessing.
//
// Threads: a page, its window and its objects belong to the container's UI thread. Ownership:
// the page is reference counted (the creator holds the first reference); the last Release
// destroys its window when it still has one and deletes it. It holds references to its site and
// its objects until they are replaced or it goes.
#pragma once

#include "platform/com/Dispatch.h"
#include "platform/ui/Dialog.h"

#include <atomic>
#include <vector>

// What GetPageInfo reports. The strings are task memory (TaskMemory.h) for the caller to free.
struct PROPPAGEINFO {
    ULONG cb;               // sizeof(PROPPAGEINFO)
    LPOLESTR pszTitle;      // the page's caption (its tab)
    SIZE size;              // the page's size in pixels
    LPOLESTR pszDocString;  // NULL: none
    LPOLESTR pszHelpFile;   // NULL: none
    DWORD dwHelpContext;
};
typedef PROPPAGEINFO* LPPROPPAGEINFO;

// IPropertyPageSite::OnStatusChange flags.
#define PROPPAGESTATUS_DIRTY 0x01u
#define PROPPAGESTATUS_VALIDATE 0x02u
#define PROPPAGESTATUS_CLEAN 0x04u

// The frame that holds a page.
struct IPropertyPageSite : IUnknown {
    // The page's state changed (PROPPAGESTATUS_* flags).
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    virtual HRESULT GetLocaleID(LCID* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT TranslateAccelerator(MSG* msg) = 0;

protected:
    ~IPropertyPageSite() = default;
};

struct IPropertyPage : IUnknown {
    // Sets (or, with NULL, drops) the page's site.
    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // Makes the page's window, hidden, as a child of `parent` in `rect`. E_INVALIDARG without a
    // parent window, E_UNEXPECTED when it has one already, E_FAIL when it cannot be made.
    virtual HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) = 0;
    // Destroys the page's window; E_UNEXPECTED without one.
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits (IDispatch of each); count 0 drops them.
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    virtual HRESULT Show(UINT cmdShow) = 0;
    virtual HRESULT Move(LPCRECT rect) = 0;
    // S_OK when the page has changes not applied yet, else S_FALSE.
    virtual HRESULT IsPageDirty() = 0;
    // Writes the page's changes to its objects.
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpDir) = 0;
    // S_OK when the page used the message, S_FALSE when not.
    virtual HRESULT TranslateAccelerator(MSG* msg) = 0;

protected:
    ~IPropertyPage() = default;
};

// A counted array of class ids in task memory (pElems) for the receiver to free.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

// An object that has property pages.
struct ISpecifyPropertyPages : IUnknown {
    // The class ids of its pages (none: cElems 0, pElems NULL).
    virtual HRESULT GetPages(CAUUID* pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

PLATFORM_API extern const IID IID_IPropertyPage;
PLATFORM_API extern const IID IID_IPropertyPageSite;
PLATFORM_API extern const IID IID_ISpecifyPropertyPages;

class PLATFORM_API COlePropertyPage : public CDialog, public IPropertyPage {
public:
    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // IPropertyPage
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT cmdShow) override;
    HRESULT Move(LPCRECT rect) override;
    HRESULT IsPageDirty() override;
    // With changes: the saving data exchange (E_FAIL when a value is refused; the page stays
    // dirty then). S_OK.
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR helpDir) override;
    HRESULT TranslateAccelerator(MSG* msg) override;

    // Marks the page changed (the site hears PROPPAGESTATUS_DIRTY) or unchanged.
    void SetModifiedFlag(BOOL modified = TRUE);
    BOOL IsModified() const { return m_bModified; }

protected:
    // The page of dialog template `templateId` (child style) with the caption of string
    // resource `captionId` (read when the caption is asked for).
    COlePropertyPage(UINT templateId, UINT captionId);
    ~COlePropertyPage() override;

private:
    std::atomic<ULONG> m_references{1};
    UINT m_captionId;
    BOOL m_bModified = FALSE;
    IPropertyPageSite* m_site = nullptr;  // referenced
    std::vector<IDispatch*> m_objects;    // referenced
};

// The closing step of a page's data exchange (the last call of its DoDataExchange): a saving
// exchange that got this far has written the page's values, so the page counts as unchanged.
PLATFORM_API void DDP_PostProcessing(CDataExchange* dx);

// Registers a property-page class of the library `instance` (HKEY_CLASSES_ROOT\CLSID\{id} with
// string resource idTypeName as its name and the library as InprocServer32). FALSE when the
// library's file or the string is unknown or the registry cannot be written.
PLATFORM_API BOOL AfxOleRegisterPropertyPageClass(HINSTANCE instance, REFCLSID clsid, UINT idTypeName);
// Removes a class's key, and its ProgID's key when one is given and still names the class.
PLATFORM_API BOOL AfxOleUnregisterClass(REFCLSID clsid, LPCSTR progId);
