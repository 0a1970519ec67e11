// Message-map dispatch: CCmdTarget's table walk, CWnd::OnWndMsg with command, notification
// and reflection routing, the default handlers of CWnd and the invokers that crack wParam
// and lParam for each handler signature.
#include "platform/ui/OwnerDraw.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/internal/WndInternal.h"

#include <bit>

// --- CCmdTarget --------------------------------------------------------------------------------

CCmdTarget::~CCmdTarget() = default;

// Ends the chain of maps: the null base getter stops FindEntry's outer loop, and the single row,
// having no invoker, stops the inner one at once.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Walks from the map GetMessageMap gives to its base maps, one table at a time. The first matching
// row wins, so a row in a derived class's map hides a row for the same message in a base, and
// within one table the earlier row hides the later.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // The closing row is known by its null pfnInvoke alone. A table without one would be read
        // past its end, and a row without an invoker would cut off all rows behind it.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfnInvoke; ++entry) {
            // Both ends of the ID range belong to it: a row for 100 to 110 takes 100 and 110.
            // Messages that have no ID are looked up with 0, so their rows must include 0 in the
            // range.
            if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID)
                return entry;
        }
    }
    return nullptr;
}

// Runs, or only looks up, the handler of one command. FALSE means that no row fits or that the
// invoker declined, so the caller may try elsewhere.
BOOL CCmdTarget::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // The cast turns a negative code into its 32-bit pattern, -1 into 0xFFFFFFFF, and the row's
    // nCode must hold the same pattern to match.
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_COMMAND, static_cast<UINT>(code), id);
    if (!entry)
        return FALSE;
    if (handlerInfo != nullptr) {  // only asked whether someone handles it
        auto* info = static_cast<AFX_CMDHANDLERINFO*>(handlerInfo);
        info->pTarget = this;
        info->pmf = entry->pfn;
        return TRUE;
    }
    // A command has no answer for the caller: the invoker needs somewhere to write, but only its
    // return value counts.
    LRESULT result = 0;
    // A state request carries its CCmdUI record in lParam.
    const LPARAM record = code == CN_UPDATE_COMMAND_UI ? reinterpret_cast<LPARAM>(extra) : 0;
    // ID and code are packed as in a real WM_COMMAND, 16 bits each, because the invokers unpack
    // them again with LOWORD and HIWORD.
    return entry->pfnInvoke(this, entry->pfn, WM_COMMAND, MAKEWPARAM(id, code), record, &result) ? TRUE : FALSE;
}

// --- CWnd dispatch -------------------------------------------------------------------------------

const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // CWnd has no rows of its own, but its map still links to CCmdTarget's, so a walk that comes
    // through here ends properly.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const
{
    return GetThisMessageMap();
}

// Routes one message and returns TRUE once somebody has handled it, with the answer in *result.
// FALSE leaves the message to the caller. Handlers reached through this window's own map write to
// a local answer first, so one that declines leaves *result as it was.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Checked before OnNotify, which reads the header without a test and passes hwndFrom on as
        // the control to reflect to.
        if (!header || !header->hwndFrom)
            return FALSE;
        LRESULT answer = 0;
        if (!OnNotify(wParam, lParam, &answer))
            return FALSE;
        *result = answer;
        return TRUE;
    }
    // lParam names the scroll bar control that sent the message, and that control is asked first.
    // The window's own scroll bars send 0 here, so their messages go straight to the map lookup
    // below.
    if ((message == WM_HSCROLL || message == WM_VSCROLL) && lParam &&
        ReflectLastMsg(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result)) {
        return TRUE;
    }
    // Here the parent comes first, the reverse of scrolling and colours: the item goes to the
    // control only if this window has no WM_DRAWITEM row. ReflectChildNotify has no case for this
    // message, so the control's class has to take it in OnChildNotify.
    if (message == WM_DRAWITEM && lParam && !FindEntry(WM_DRAWITEM, 0, 0)) {
        // Not drawn by the parent: the control's own class draws its item.
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A menu entry's hwndItem is the menu's handle: there is no control to pass it to.
        if (item->CtlType != ODT_MENU && item->hwndItem &&
            ReflectLastMsg(item->hwndItem, message, wParam, lParam, result))
            return TRUE;
    }
    UINT lookup = message;
    // The seven colour messages share one WM_CTLCOLOR row. Only the lookup number changes; message
    // keeps its value, because the invoker works out the kind of control from it.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // The control may choose its own colours first. If it declines, the row of this window is
        // tried.
        if (lParam && ReflectLastMsg(reinterpret_cast<HWND>(lParam), message, wParam, lParam, result))
            return TRUE;
        lookup = WM_CTLCOLOR;
    }
    const AFX_MSGMAP_ENTRY* entry = FindEntry(lookup, 0, 0);
    if (!entry)
        return FALSE;
    LRESULT answer = 0;
    // Passes message, not lookup: Invoke_h_DWu subtracts WM_CTLCOLORMSGBOX from it and would get a
    // meaningless kind from WM_CTLCOLOR.
    if (!entry->pfnInvoke(this, entry->pfn, message, wParam, lParam, &answer))
        return FALSE;
    *result = answer;
    return TRUE;
}

// Offers a command to the control that sent it, then to this window's map through OnCmdMsg. Menu
// and accelerator commands carry no control handle and go directly to the map.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Goes through short to keep the sign: a high word of 0xFFFF becomes -1, not 65535, and so
    // matches codes defined as negative numbers.
    const int code = static_cast<short>(HIWORD(wParam));
    if (code == CN_UPDATE_COMMAND_UI)
        return FALSE;  // a state request never comes as a message: it carries a record
    const auto control = reinterpret_cast<HWND>(lParam);
    // The test of m_hWnd keeps a window without a handle from matching a null lockout window,
    // which would swallow its control notifications.
    if (control && m_hWnd && platform::ui::detail::LockoutNotifyWindow() == m_hWnd)
        return TRUE;  // our own data exchange changed the control: not the user's doing
    // No place for an answer is given, as a command has none; ReflectChildNotify tests the pointer
    // before it writes.
    if (control && ReflectLastMsg(control, WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;  // the control handled its own notification
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// Needs a valid header in lParam, which OnWndMsg has checked. The sending control comes first,
// then this window's row for the notification code and the control's ID. result may be null.
BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, header->idFrom, lParam, result))
        return TRUE;
    // The ID comes from the header, not from wParam, and the invoker receives the same value in
    // place of wParam.
    const UINT id = static_cast<UINT>(header->idFrom);
    const AFX_MSGMAP_ENTRY* entry = FindEntry(WM_NOTIFY, header->code, id);
    if (!entry)
        return FALSE;
    LRESULT answer = 0;
    if (!entry->pfnInvoke(this, entry->pfn, WM_NOTIFY, id, lParam, &answer))
        return FALSE;
    if (result)
        *result = answer;
    return TRUE;
}

// Finds the control's C++ object and lets it handle the message its parent received. A handle
// without a permanent object gives FALSE, and the parent goes on as if nothing had been asked.
BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* wnd = FromHandlePermanent(child);
    return wnd ? wnd->OnChildNotify(message, wParam, lParam, result) : FALSE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks in the control's own map for the reflected form of a parent's message. Such rows are
// stored under WM_REFLECT_BASE plus the message number, apart from the control's ordinary rows,
// and with ID 0, since the control needs no ID to know itself.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const AFX_MSGMAP_ENTRY* entry = nullptr;
    switch (message) {
    case WM_COMMAND:
        // Widened with its sign, as in OnCommand and OnCmdMsg, so a code of 0xFFFF is looked up as
        // 0xFFFFFFFF and one spelling in the tables serves both paths.
        entry = FindEntry(WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(static_cast<short>(HIWORD(wParam))), 0);
        break;
    case WM_NOTIFY:
        entry = FindEntry(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0);
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        entry = FindEntry(WM_REFLECT_BASE + message, 0, 0);
        break;
    default:
        // Of the remaining messages only the colour range can be reflected; others, WM_DRAWITEM
        // among them, end here as not handled.
        if (message < WM_CTLCOLORMSGBOX || message > WM_CTLCOLORSTATIC)
            return FALSE;
        entry = FindEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        break;
    }
    if (!entry)
        return FALSE;
    LRESULT answer = 0;
    // The invoker gets the message without WM_REFLECT_BASE, so that the kind of control can be
    // computed from it. If it declines, FALSE sends the message back to the parent's own lookup.
    if (!entry->pfnInvoke(this, entry->pfn, message, wParam, lParam, &answer))
        return FALSE;
    if (result)
        *result = answer;
    return TRUE;
}

// --- Default handlers: the message goes on to the default handling --------------------------------

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // Default takes no arguments, here and in the handlers below, so values that an override
    // changes before it calls the base handler do not get to it through the parameters.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnNcDestroy()
{
    Default();
}
void CWnd::OnClose()
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    // The answer tells whether the background was erased, so it has to be handed back, not dropped
    // as in the void handlers.
    return static_cast<BOOL>(Default());
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseHover(UINT, CPoint)
{
    Default();
}
void CWnd::OnMouseLeave()
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    return static_cast<BOOL>(Default());
}
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return static_cast<BOOL>(Default());
}
UINT CWnd::OnGetDlgCode()
{
    return static_cast<UINT>(Default());
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    // For the colour messages the message result is itself the brush handle, hence the cast from a
    // number to a handle.
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnSysColorChange()
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
}

// --- Invokers -----------------------------------------------------------------------------------

namespace platform::ui::msgmap {

namespace {

// Gives a handler its real signature back from the one type the tables store. Only the size is
// checked: a row that pairs a handler with the wrong invoker still compiles here and then calls it
// with the wrong arguments.
template <class Fn>
Fn As(AFX_PMSG handler)
{
    static_assert(sizeof(Fn) == sizeof(AFX_PMSG), "member-function pointers share one size");
    return std::bit_cast<Fn>(handler);
}

// Takes a WPARAM; invokers whose message names the window in lParam cast it first.
CWnd* WndOf(WPARAM wParam)
{
    return CWnd::FromHandle(reinterpret_cast<HWND>(wParam));
}

}  // namespace

// All invokers share this contract: unpack the parameters, call the handler, put the answer in *r
// and return whether the message counts as handled. A void handler cannot decline, so it answers 0
// and true.
bool Invoke_v_v(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)()>(h))();
    *r = 0;
    return true;
}

// The handler's int is the answer to WM_CREATE, where -1 stops the creation of the window.
bool Invoke_i_CS(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    *r = (t->*As<int (CCmdTarget::*)(LPCREATESTRUCT)>(h))(reinterpret_cast<LPCREATESTRUCT>(l));
    return true;
}

// The two words stay unsigned, which suits a width and a height; Invoke_v_ii is the signed
// counterpart for positions.
bool Invoke_v_uii(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, int, int)>(h))(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
    *r = 0;
    return true;
}

// Positions can be negative, as on a monitor left of the primary one: a low word of 0xFFFB must
// arrive as -5, not as 65531.
bool Invoke_v_ii(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(int, int)>(h))(static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l)));
    *r = 0;
    return true;
}

bool Invoke_b_D(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM, LRESULT* r)
{
    *r = (t->*As<BOOL (CCmdTarget::*)(CDC*)>(h))(CDC::FromHandle(reinterpret_cast<HDC>(w)));
    return true;
}

// The GET_ macros keep the sign, which LOWORD and HIWORD would lose; a captured mouse left of or
// above the client area gives negative coordinates.
bool Invoke_v_uP(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, CPoint)>(h))(static_cast<UINT>(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    *r = 0;
    return true;
}

// The high word of wParam is the signed wheel movement: 0xFF88 is -120, one notch towards the
// user. The low word holds the key flags.
bool Invoke_b_usP(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = (t->*As<BOOL (CCmdTarget::*)(UINT, short, CPoint)>(h))(LOWORD(w), static_cast<short>(HIWORD(w)),
                                                                CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    return true;
}

// lParam of a key message is split in two: 0x001E0001 gives a repeat count of 1 and flags of
// 0x001E, with the scan code in their low byte.
bool Invoke_v_uuu(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, UINT, UINT)>(h))(static_cast<UINT>(w), LOWORD(l), HIWORD(l));
    *r = 0;
    return true;
}

bool Invoke_v_W(CCmdTarget* t, AFX_PMSG h, UINT message, WPARAM w, LPARAM l, LRESULT* r)
{
    // WM_CAPTURECHANGED names the window in lParam; the focus messages in wParam.
    const WPARAM window = message == WM_CAPTURECHANGED ? static_cast<WPARAM>(l) : w;
    (t->*As<void (CCmdTarget::*)(CWnd*)>(h))(WndOf(window));
    *r = 0;
    return true;
}

bool Invoke_v_b(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(BOOL)>(h))(static_cast<BOOL>(w));
    *r = 0;
    return true;
}

// The timer ID keeps its full pointer width, since programs may use an address as the ID.
bool Invoke_v_t(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT_PTR)>(h))(static_cast<UINT_PTR>(w));
    *r = 0;
    return true;
}

bool Invoke_v_uuS(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    // Null tells the handler that the window's own scroll bar moved, not a control.
    CScrollBar* bar = l ? CScrollBar::FromHandle(reinterpret_cast<HWND>(l)) : nullptr;
    (t->*As<void (CCmdTarget::*)(UINT, UINT, CScrollBar*)>(h))(LOWORD(w),
                                                               static_cast<UINT>(static_cast<short>(HIWORD(w))), bar);
    *r = 0;
    return true;
}

bool Invoke_b_Wuu(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = (t->*As<BOOL (CCmdTarget::*)(CWnd*, UINT, UINT)>(h))(WndOf(w), LOWORD(l), HIWORD(l));
    return true;
}

bool Invoke_u_v(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM, LRESULT* r)
{
    *r = static_cast<LRESULT>((t->*As<UINT (CCmdTarget::*)()>(h))());
    return true;
}

bool Invoke_h_DWu(CCmdTarget* t, AFX_PMSG h, UINT message, WPARAM w, LPARAM l, LRESULT* r)
{
    // For WM_CTLCOLOREDIT this is 0x0133 - 0x0132 = 1, which is CTLCOLOR_EDIT.
    const UINT kind = message - WM_CTLCOLORMSGBOX;  // CTLCOLOR_MSGBOX ... CTLCOLOR_STATIC
    const HBRUSH brush = (t->*As<HBRUSH (CCmdTarget::*)(CDC*, CWnd*, UINT)>(h))(
        CDC::FromHandle(reinterpret_cast<HDC>(w)), CWnd::FromHandle(reinterpret_cast<HWND>(l)), kind);
    *r = reinterpret_cast<LRESULT>(brush);
    return true;
}

// Colour handler of the control itself, without a window parameter. Unlike Invoke_h_DWu, which
// always counts as handled, it declines on a null brush; the FALSE passes through
// ReflectChildNotify, and OnWndMsg then tries the parent's WM_CTLCOLOR row.
bool Invoke_h_Du(CCmdTarget* t, AFX_PMSG h, UINT message, WPARAM w, LPARAM, LRESULT* r)
{
    const UINT kind = message - WM_CTLCOLORMSGBOX;
    const HBRUSH brush =
        (t->*As<HBRUSH (CCmdTarget::*)(CDC*, UINT)>(h))(CDC::FromHandle(reinterpret_cast<HDC>(w)), kind);
    *r = reinterpret_cast<LRESULT>(brush);
    return brush != nullptr;  // no brush: the parent's colours
}

bool Invoke_v_bu(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(BOOL, UINT)>(h))(static_cast<BOOL>(w), static_cast<UINT>(l));
    *r = 0;
    return true;
}

// A context menu asked for from the keyboard has lParam -1, which arrives as the point (-1, -1); a
// handler must test for it before using the point as a position.
bool Invoke_v_WP(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(CWnd*, CPoint)>(h))(WndOf(w), CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)));
    *r = 0;
    return true;
}

bool Invoke_v_MMI(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(MINMAXINFO*)>(h))(reinterpret_cast<MINMAXINFO*>(l));
    *r = 0;
    return true;
}

// The low word is the activation state and the high word is nonzero for a minimized window,
// reduced here to TRUE or FALSE. The other window is named in lParam.
bool Invoke_v_uWb(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, CWnd*, BOOL)>(h))(LOWORD(w), WndOf(static_cast<WPARAM>(l)), HIWORD(w) != 0);
    *r = 0;
    return true;
}

bool Invoke_v_ul(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, LPARAM)>(h))(static_cast<UINT>(w), l);
    *r = 0;
    return true;
}

// The handler gets both parameters untouched and its result is the answer as it stands.
bool Invoke_l_wl(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    *r = (t->*As<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(h))(w, l);
    return true;
}

// The record comes from OnCmdMsg, which puts it in lParam. OnCommand refuses this code when it
// arrives as a message, so no number from a message is taken for a CCmdUI pointer on that path.
bool Invoke_v_CmdUI(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(CCmdUI*)>(h))(reinterpret_cast<CCmdUI*>(l));
    *r = 0;
    return true;
}

// Passes the command ID alone, without the notification code in the high word.
bool Invoke_v_u(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT)>(h))(LOWORD(w));
    *r = 0;
    return true;
}

bool Invoke_v_NMpl(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    // Starts at 0, so a handler that never sets its result still gives a defined answer.
    LRESULT result = 0;
    (t->*As<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(h))(reinterpret_cast<NMHDR*>(l), &result);
    *r = result;
    return true;
}

// Lets the handler decline. On FALSE the callers drop the answer written to *r, and a notification
// declined by the control goes on to the parent's row.
bool Invoke_b_NMpl(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM, LPARAM l, LRESULT* r)
{
    LRESULT result = 0;
    const BOOL handled = (t->*As<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(h))(reinterpret_cast<NMHDR*>(l), &result);
    *r = result;
    return handled != FALSE;
}

// wParam is the control's ID, as OnNotify passes it from the header, so one handler can serve a
// range of controls.
bool Invoke_v_uNMpl(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM l, LRESULT* r)
{
    LRESULT result = 0;
    (t->*As<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(h))(static_cast<UINT>(w), reinterpret_cast<NMHDR*>(l),
                                                              &result);
    *r = result;
    return true;
}

// The code gets its sign back, so the handler sees the same value that FindEntry matched.
bool Invoke_v_uu(CCmdTarget* t, AFX_PMSG h, UINT, WPARAM w, LPARAM, LRESULT* r)
{
    (t->*As<void (CCmdTarget::*)(UINT, UINT)>(h))(LOWORD(w), static_cast<UINT>(static_cast<short>(HIWORD(w))));
    *r = 0;
    return true;
}

}  // namespace platform::ui::msgmap
