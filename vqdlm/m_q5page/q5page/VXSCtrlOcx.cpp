/*
 * Drives an ActiveX control through dispatch calls and mirrors its soft keys in ten local buttons.
 * Create makes the control, connects its events and only then switches it on; DestroyWindow and
 * the destructor switch it off again. Events come in through the sink map, update the buttons or
 * send a message to the parent window, which can then read the buttons and trigger them by index.
 * The page last selected is kept so that a new access level can be applied by selecting it again.
 * The list builders query the control and hand new records over to owning lists.
 */
#include "vqdlm/m_q5page/q5page/VXSCtrlOcx.h"

#include "platform/com/Bstr.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlIds.h"

namespace {

using platform::com::Method;

// The control's events as the wrapper handles them.
const platform::com::DispatchTable<CVXSCtrlOcx>
    kEventSinkMap(VXS::kHmiEventsIid, "VxsCtrlEventSink",
                  {
                      Method<&CVXSCtrlOcx::OnOcxActivate>(VXS::kEventActivate, "Activate"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(2, "Deactivate"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(3, "Click"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(4, "DblClick"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(5, "Paint"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(6, "Create"),
                      Method<&CVXSCtrlOcx::OnIgnoredEvent>(15, "Destroy"),
                      Method<&CVXSCtrlOcx::OnUpdateSoftkeyList>(VXS::kEventUpdateSoftkeyList, "UpdateSoftkeyList"),
                      Method<&CVXSCtrlOcx::OnAddSoftkey, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL, VT_BOOL, VT_I4>(
                          VXS::kEventAddSoftkey, "AddSoftkey"),
                      Method<&CVXSCtrlOcx::OnResetSoftkeyList>(VXS::kEventResetSoftkeyList, "ResetSoftkeyList"),
                      Method<&CVXSCtrlOcx::OnChangeSoftkey, VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BOOL, VT_BOOL, VT_I4>(
                          VXS::kEventChangeSoftkey, "ChangeSoftkey"),
                  });

// The VTS_* marks are plain character strings, while InvokeHelper takes the parameter types as
// bytes.
const BYTE* Params(const char* types)
{
    return reinterpret_cast<const BYTE*>(types);
}

// Takes over the string: it is freed here and the caller's variable becomes null, so it cannot be
// freed twice. Null gives an empty text, and SysFreeString accepts null.
CString TakeBstr(BSTR& text)
{
    CString result = text != nullptr ? CString(platform::BstrToUtf8(text).c_str()) : CString();
    SysFreeString(text);
    text = nullptr;
    return result;
}

// Tells pages 999, 1000 and 1001 from ordinary page numbers; the answer becomes the `special`
// argument of ocxSelectPage.
bool IsSpecialPage(int page)
{
    return page == CVXSCtrlPageInfo::kRootPage || page == CVXSCtrlPageInfo::kAutomaticPage ||
           page == CVXSCtrlPageInfo::kChosenPage;
}

}  // namespace

CVXSCtrlOcx::~CVXSCtrlOcx()
{
    // Reached with a live control when DestroyWindow was not called before; the buttons release
    // their icons in their own destructors.
    if (IsCreated())
        ocxEnableActiveX(FALSE);
}

BOOL CVXSCtrlOcx::Create(LPCTSTR /*className*/, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                         UINT id, void* /*context*/)
{
    // A second Create is refused, so a running control keeps its parent and its event connection.
    if (IsCreated() || parent == nullptr)
        return FALSE;
    if (!CreateControl(VXS::kHmiControlClsid, windowName, style, rect, parent, id))
        return FALSE;
    // The parent and the event connection are set before the control is switched on, so that
    // events raised while it starts find their handlers and Notify has a window to send to.
    m_hParent = parent->GetSafeHwnd();
    AdviseEvents(kEventSinkMap.Bind(this));
    PreSubclassWindow();
    return TRUE;
}

BOOL CVXSCtrlOcx::DestroyWindow()
{
    // The control must be switched off while its window still exists; after the base call
    // IsCreated would fail and the call would be dropped.
    if (IsCreated())
        ocxEnableActiveX(FALSE);
    ResetButtons();
    return CControlWnd::DestroyWindow();
}

void CVXSCtrlOcx::PreSubclassWindow()
{
    // The steps below are calls into the control, so nothing is done as long as the window or the
    // control is missing.
    if (!IsCreated())
        return;
    ocxEnableActiveX(TRUE);
    ocxSetLongValue(VXS::kValueContainerMode, 1);
    SetAxBorderStyle(0);
}

int CVXSCtrlOcx::IsCreated() const
{
    // The control's interface and a live window are both needed; IsWindow also catches a handle
    // whose window is already gone.
    return GetControlUnknown() != nullptr && m_hWnd != nullptr && ::IsWindow(m_hWnd) ? 1 : 0;
}

void CVXSCtrlOcx::ResetButtons()
{
    for (CVXSCtrlBtnInfo& button : m_buttons)
        button.Destroy();
}

void CVXSCtrlOcx::Notify(int code)
{
    // SendMessage returns only after the parent has handled the message, so the parent's code runs
    // inside the control's event. A parent that no longer exists is skipped.
    if (m_hParent != nullptr && ::IsWindow(m_hParent))
        ::SendMessage(m_hParent, WM_OCXCTRLNOTIFY, reinterpret_cast<WPARAM>(this), code);
}

// --- pages, keys, language, level -----------------------------------------------------------------

int CVXSCtrlOcx::SetActivePage(int instance, int page, int function, int level)
{
    // The check cannot be left to ocxSelectPage: its 0 for a missing control would be read below
    // as success.
    if (!IsCreated())
        return 0;
    // The soft keys belong to the page being left; the control fills them again through AddSoftkey
    // events. They must be emptied before the selection, or keys added during that call would be
    // lost.
    ResetButtons();
    m_nPage = page;
    m_nFunction = function;
    m_nInstance = instance;
    m_nSelector4 = -1;
    m_nSelector5 = -1;
    m_bSpecialPage = IsSpecialPage(page) ? 1 : 0;
    m_nSelector8 = -1;
    // The control answers 0 for success, which is turned into 1 here. The page fields were stored
    // before the call and stay changed when it fails.
    return ocxSelectPage(page, function, instance, -1, -1, m_bSpecialPage, level, -1) == 0 ? 1 : 0;
}

int CVXSCtrlOcx::SoftkeyExecution(int eventId)
{
    if (!IsCreated())
        return 0;
    // One key stroke is a down followed by an up with the same identifier. The control's answers
    // are not evaluated, so 1 means only that the control existed.
    Call(VXS::kSoftkeyExecutionDown, VTS_I4, static_cast<LONG>(eventId));
    Call(VXS::kSoftkeyExecutionUp, VTS_I4, static_cast<LONG>(eventId));
    return 1;
}

int CVXSCtrlOcx::SoftkeyExecution(int eventId, int down)
{
    if (!IsCreated())
        return 0;
    Call(down != 0 ? VXS::kSoftkeyExecutionDown : VXS::kSoftkeyExecutionUp, VTS_I4, static_cast<LONG>(eventId));
    return 1;
}

CString CVXSCtrlOcx::ReadStringValue(LONG index)
{
    BSTR value = nullptr;
    // The variable starts as null, so a call that delivers no string ends in an empty text.
    ocxGetStringValue(index, &value);
    return TakeBstr(value);
}

int CVXSCtrlOcx::SetLanguage(const CString& code)
{
    if (!IsCreated())
        return 0;
    ReadStringValue(VXS::kValueLanguage);
    ocxSetStringValue(VXS::kValueLanguage, code);
    // Success is judged by reading the value back, not by the result of the set call. If "de" is
    // set but "fr" is read back, the control is switched to "en" and the answer is 0, so 0 can
    // mean that the language has changed to English.
    const CString readBack = ReadStringValue(VXS::kValueLanguage);
    if (readBack == code)
        return 1;
    if (readBack != "en")
        ocxSetStringValue(VXS::kValueLanguage, "en");
    return 0;
}

int CVXSCtrlOcx::SetAccessLevel(int level)
{
    if (!IsCreated() || ocxSetLongValue(VXS::kValueAccessLevel, level) != 0)
        return 0;
    // Kept only once the control has accepted the level, so GetAccessLevel does not report a
    // refused one.
    m_nAccessLevel = level;
    // Selects the stored page again with the new level. The soft keys are not emptied here, unlike
    // in SetActivePage.
    return ocxSelectPage(m_nPage, m_nFunction, m_nInstance, m_nSelector4, m_nSelector5, m_bSpecialPage, level,
                         m_nSelector8) == 0
               ? 1
               : 0;
}

int CVXSCtrlOcx::GetTouchScreenEnabled()
{
    LONG value = 0;
    ocxGetLongValue(VXS::kValueTouchScreen, &value);
    return value;
}

int CVXSCtrlOcx::SetTouchScreenEnabled(int enabled)
{
    return ocxSetLongValue(VXS::kValueTouchScreen, enabled) == 0 ? 1 : 0;
}

BOOL CVXSCtrlOcx::EnableWindow(BOOL enable)
{
    if (!IsCreated())
        return FALSE;
    // The control has its own enabled state besides that of the window, so both are set.
    SetEnabled(enable);
    return CWnd::EnableWindow(enable);
}

// --- properties ------------------------------------------------------------------------------------

int CVXSCtrlOcx::GetBoolProperty(DISPID id)
{
    BOOL value = FALSE;
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BOOL, &value, Params(VTS_NONE));
    return value ? 1 : 0;
}

void CVXSCtrlOcx::SetBoolProperty(DISPID id, int value)
{
    // Any nonzero value is reduced to TRUE, in the BOOL type that goes with VTS_BOOL.
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_BOOL), static_cast<BOOL>(value != 0));
}

LONG CVXSCtrlOcx::GetLongProperty(DISPID id, LONG fallback)
{
    // The fallback is what the caller gets while no control exists, for example -1 for the border
    // width.
    LONG value = fallback;
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYGET, VT_I4, &value, Params(VTS_NONE));
    return value;
}

void CVXSCtrlOcx::SetLongProperty(DISPID id, LONG value)
{
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_I4), value);
}

CString CVXSCtrlOcx::GetStringProperty(DISPID id)
{
    CString value;
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYGET, VT_BSTR, &value, Params(VTS_NONE));
    return value;
}

void CVXSCtrlOcx::SetStringProperty(DISPID id, const CString& value)
{
    if (IsCreated())
        InvokeHelper(id, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, Params(VTS_BSTR), value.GetString());
}

// --- methods ---------------------------------------------------------------------------------------

#define VXS_CALL(id, types, ...) return IsCreated() ? Call(id, types, __VA_ARGS__) : 0

LONG CVXSCtrlOcx::ocxEnableActiveX(BOOL enable)
{
    // VXS_CALL contains the return statement and answers 0 without a control. Each VTS_* mark
    // describes the argument at the same position, so marks and arguments must be changed
    // together. Since 0 also means success for several methods, callers that need the difference
    // test IsCreated first.
    VXS_CALL(VXS::kEnableActiveX, VTS_BOOL, enable);
}

LONG CVXSCtrlOcx::ocxSoftkeyExecutionUp(LONG eventId)
{
    VXS_CALL(VXS::kSoftkeyExecutionUp, VTS_I4, eventId);
}

LONG CVXSCtrlOcx::ocxSoftkeyExecutionDown(LONG eventId)
{
    VXS_CALL(VXS::kSoftkeyExecutionDown, VTS_I4, eventId);
}

LONG CVXSCtrlOcx::ocxSelectPage(LONG page, LONG function, LONG instance, LONG selector4, LONG selector5, BOOL special,
                                LONG level, LONG selector8)
{
    // Eight marks for eight arguments; the sixth is the BOOL `special`, the others are longs.
    VXS_CALL(VXS::kSelectPage, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_BOOL VTS_I4 VTS_I4, page, function, instance,
             selector4, selector5, special, level, selector8);
}

LONG CVXSCtrlOcx::ocxFreezeActiveX(BOOL freeze)
{
    VXS_CALL(VXS::kFreezeActiveX, VTS_BOOL, freeze);
}

LONG CVXSCtrlOcx::ocxIsValidPage(LONG page, LONG function, LONG instance)
{
    VXS_CALL(VXS::kIsValidPage, VTS_I4 VTS_I4 VTS_I4, page, function, instance);
}

LONG CVXSCtrlOcx::ocxConnection(LPCTSTR first, LPCTSTR second, LPCTSTR third)
{
    VXS_CALL(VXS::kConnection, VTS_BSTR VTS_BSTR VTS_BSTR, first, second, third);
}

LONG CVXSCtrlOcx::ocxOnlineHelp(BSTR* file, BSTR* topic)
{
    // The control writes through both pointers; as with other BSTR results, the strings then
    // belong to the caller, who must free them.
    VXS_CALL(VXS::kOnlineHelp, VTS_PBSTR VTS_PBSTR, file, topic);
}

LONG CVXSCtrlOcx::ocxGetStringValue(LONG index, BSTR* value)
{
    VXS_CALL(VXS::kGetStringValue, VTS_I4 VTS_PBSTR, index, value);
}

LONG CVXSCtrlOcx::ocxSetStringValue(LONG index, LPCTSTR value)
{
    VXS_CALL(VXS::kSetStringValue, VTS_I4 VTS_BSTR, index, value);
}

LONG CVXSCtrlOcx::ocxGetLongValue(LONG index, LONG* value)
{
    VXS_CALL(VXS::kGetLongValue, VTS_I4 VTS_PI4, index, value);
}

LONG CVXSCtrlOcx::ocxSetLongValue(LONG index, LONG value)
{
    VXS_CALL(VXS::kSetLongValue, VTS_I4 VTS_I4, index, value);
}

LONG CVXSCtrlOcx::ocxGetDoubleValue(LONG index, double* value)
{
    VXS_CALL(VXS::kGetDoubleValue, VTS_I4 VTS_PR8, index, value);
}

LONG CVXSCtrlOcx::ocxSetDoubleValue(LONG index, double value)
{
    VXS_CALL(VXS::kSetDoubleValue, VTS_I4 VTS_R8, index, value);
}

LONG CVXSCtrlOcx::ocxGetPageList(LONG function, LONG instance, LONG arg3, LONG arg4, LONG type, LONG room,
                                 VARIANT* pages, LONG* count)
{
    VXS_CALL(VXS::kGetPageList, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_PVARIANT VTS_PI4, function, instance,
             arg3, arg4, type, room, pages, count);
}

LONG CVXSCtrlOcx::ocxGetPageDescr(LONG page, LONG function, LONG instance, BSTR* name, BSTR* iconFile, LONG* d1,
                                  LONG* d2, LONG* d3, LONG* d4)
{
    VXS_CALL(VXS::kGetPageDescr, VTS_I4 VTS_I4 VTS_I4 VTS_PBSTR VTS_PBSTR VTS_PI4 VTS_PI4 VTS_PI4 VTS_PI4, page,
             function, instance, name, iconFile, d1, d2, d3, d4);
}

LONG CVXSCtrlOcx::ocxCanExitPage(VARIANT_BOOL* canExit)
{
    VXS_CALL(VXS::kCanExitPage, VTS_PBOOL, canExit);
}

LONG CVXSCtrlOcx::ocxGetPageListOfTypeCycle(LONG arg1, LONG arg2, LONG arg3, LONG arg4, LONG arg5, VARIANT* pages,
                                            LONG* count)
{
    VXS_CALL(VXS::kGetPageListOfTypeCycle, VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_PVARIANT VTS_PI4, arg1, arg2, arg3,
             arg4, arg5, pages, count);
}

LONG CVXSCtrlOcx::ocxTouchKeyPressed(LONG key)
{
    VXS_CALL(VXS::kTouchKeyPressed, VTS_I4, key);
}

#undef VXS_CALL

// --- soft-key buttons ------------------------------------------------------------------------------

CVXSCtrlBtnInfo* CVXSCtrlOcx::CtrlBtnGet(int index)
{
    // Valid indices are 0 to 9, while the events count positions from 1. The pointer leads into
    // the wrapper's own array and must not be deleted.
    return index >= 0 && index < kButtons ? &m_buttons[static_cast<size_t>(index)] : nullptr;
}

int CVXSCtrlOcx::CtrlBtnHit(int index)
{
    const CVXSCtrlBtnInfo* button = CtrlBtnGet(index);
    return button != nullptr ? SoftkeyExecution(button->m_nEventId) : 0;
}

int CVXSCtrlOcx::CtrlBtnIsEnabled(int index) const
{
    // Repeats the range test because CtrlBtnGet is not const. An empty button answers 0, as
    // Destroy clears the flag.
    return index >= 0 && index < kButtons ? m_buttons[static_cast<size_t>(index)].m_bEnabled : 0;
}

int CVXSCtrlOcx::CtrlBtnIsVisible(int index) const
{
    return index >= 0 && index < kButtons ? m_buttons[static_cast<size_t>(index)].m_bVisible : 0;
}

// --- information lists -----------------------------------------------------------------------------

int CVXSCtrlOcx::CreateInstInfoList(CVXSCtrlInstInfoList& list)
{
    list.RemoveAll(TRUE);
    if (!IsCreated())
        return 0;
    // Probes 9 instances with 11 functions each, 99 calls in all, using page 1001; an answer of 0
    // means valid. Without the IsCreated test above, a missing control would make every pair look
    // valid.
    for (int instance = 0; instance <= 8; ++instance) {
        for (int function = 0; function <= 10; ++function) {
            if (ocxIsValidPage(CVXSCtrlPageInfo::kChosenPage, function, instance) == 0) {
                auto* record = new CVXSCtrlInstInfo;
                record->Create(instance, function);
                list.AddTail(record);
            }
        }
    }
    // Means that the query ran; the list may still be empty.
    return 1;
}

int CVXSCtrlOcx::CreateTypeInfoList(CVXSCtrlTypeInfoList& list)
{
    list.RemoveAll(TRUE);
    if (!IsCreated())
        return 0;
    // The four types are fixed and not asked from the control; they match the four text keys in
    // CVXSCtrlTypeInfo::GetName.
    for (int type = 0; type <= 3; ++type) {
        auto* record = new CVXSCtrlTypeInfo;
        record->Create(type);
        list.AddTail(record);
    }
    return 1;
}

int CVXSCtrlOcx::CreatePageInfoList(CVXSCtrlPageInfoList& list, const CVXSCtrlInstInfo& instance,
                                    const CVXSCtrlTypeInfo& type)
{
    list.RemoveAll(TRUE);
    if (!IsCreated())
        return 0;
    VARIANT pages;
    // VariantClear runs on every path below, so the variant must be valid even if the control does
    // not touch it.
    VariantInit(&pages);
    LONG count = 0;
    const LONG failed = ocxGetPageList(instance.GetFuncID(), instance.GetInstID(), 0, 0, type.GetType(),
                                       VXS::kPageListRoom, &pages, &count);
    if (failed != 0) {
        VariantClear(&pages);
        return 0;
    }
    // Another variant type is treated as no array: upper stays -1 and the count drops to 0.
    SAFEARRAY* array = pages.vt == (VT_ARRAY | VT_I4) ? pages.parray : nullptr;
    LONG upper = -1;
    if (array != nullptr)
        SafeArrayGetUBound(array, 1, &upper);
    // The reported count is limited to what the array holds. With elements 0 to 4, upper is 4, so
    // a count of 8 becomes 5.
    if (count > upper + 1)
        count = upper + 1;
    for (LONG i = 0; i < count && i < VXS::kPageListRoom; ++i) {
        LONG page = 0;
        if (FAILED(SafeArrayGetElement(array, &i, &page)))
            continue;
        BSTR name = nullptr;
        BSTR iconFile = nullptr;
        LONG d1 = -1, d2 = -1, d3 = -1, d4 = -1;
        const LONG result =
            ocxGetPageDescr(page, instance.GetFuncID(), instance.GetInstID(), &name, &iconFile, &d1, &d2, &d3, &d4);
        // Must be worked out before TakeBstr sets both pointers to null. A page counts as
        // described when the call succeeds and gives at least a name or an icon file.
        const bool described = result == 0 && (name != nullptr || iconFile != nullptr);
        const CString pageName = TakeBstr(name);
        // The text is not used for the list; the call only frees the string.
        TakeBstr(iconFile);
        if (!described)
            continue;
        // The page type comes from d4 and the two attributes from d2 and d3; d1 is not used. The
        // list takes ownership of the record.
        list.AddTail(new CVXSCtrlPageInfo(instance.GetInstID(), instance.GetFuncID(), page, d4, d2, d3, pageName));
    }
    VariantClear(&pages);
    return 1;
}

CVXSCtrlPageInfo CVXSCtrlOcx::QueryPageInfo(int instance, int function, int page)
{
    // Answered when there is no control or no description: the given numbers with type 1,
    // attributes 0 and empty texts, so the caller gets a filled record in every case.
    const CVXSCtrlPageInfo fallback(instance, function, page, 1, 0, 0);
    if (!IsCreated())
        return fallback;
    BSTR name = nullptr;
    BSTR iconFile = nullptr;
    LONG d1 = -1, d2 = -1, d3 = -1, d4 = -1;
    const LONG result = ocxGetPageDescr(page, function, instance, &name, &iconFile, &d1, &d2, &d3, &d4);
    const bool described = result == 0 && (name != nullptr || iconFile != nullptr);
    const CString pageName = TakeBstr(name);
    const CString pageIcon = TakeBstr(iconFile);
    if (!described)
        return fallback;
    // Built directly in the return statement, because the copy constructor does not take over the
    // icon file and a detour through a copy could lose it.
    return CVXSCtrlPageInfo(instance, function, page, d4, d2, d3, pageName, pageIcon);
}

// --- events ----------------------------------------------------------------------------------------

void CVXSCtrlOcx::OnOcxActivate()
{
    // The parent first learns of the activation (7) and then that it should read the soft keys
    // (12).
    Notify(kNotifyActivated);
    Notify(kNotifySoftkeysChanged);
}

void CVXSCtrlOcx::OnUpdateSoftkeyList()
{
    Notify(kNotifySoftkeysChanged);
}

void CVXSCtrlOcx::OnAddSoftkey(LPCSTR key, LPCSTR caption, LPCSTR iconFile, LONG position, VARIANT_BOOL visible,
                               VARIANT_BOOL enabled, LONG eventId)
{
    // Positions count from 1: position 1 goes to button 0, position 10 to button 9, and 0 or 11 is
    // ignored.
    CVXSCtrlBtnInfo* button = CtrlBtnGet(position - 1);
    if (button == nullptr)
        return;
    // Create refuses a filled button, so a key added at an occupied position would otherwise be
    // dropped.
    button->Destroy();
    button->Create(key, caption, iconFile, position, visible != 0 ? 1 : 0, enabled != 0 ? 1 : 0, eventId);
}

void CVXSCtrlOcx::OnResetSoftkeyList()
{
    // The parent is not notified here, nor when keys are added or changed; it is told by
    // UpdateSoftkeyList or an activation.
    ResetButtons();
}

void CVXSCtrlOcx::OnChangeSoftkey(LPCSTR key, LPCSTR caption, LPCSTR iconFile, LONG position, VARIANT_BOOL visible,
                                  VARIANT_BOOL enabled, LONG eventId)
{
    // Change refuses an empty button, so a change for a position that was never added has no
    // effect.
    if (CVXSCtrlBtnInfo* button = CtrlBtnGet(position - 1))
        button->Change(key, caption, iconFile, position, visible != 0 ? 1 : 0, enabled != 0 ? 1 : 0, eventId);
}
