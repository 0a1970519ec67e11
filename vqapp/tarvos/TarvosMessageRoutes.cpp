// The control window's messages, all on one route: the Q5 page's parameter and save messages go
// on to the module at 242; the window's creation, destruction, background and size and the
// messages and menu commands of the table go to the part of the control that handles them;
// everything else takes the base class's handling. A routed message answers as its handler says,
// or the default handling runs after the handler (and may give the answer) where the handler
// leaves the message to it.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

#include "vqapp/tarvos/TarvosContextMenu.h"
#include "vqapp/tarvos/modules/ModuleQ5.h"
#include "vqapp/tarvos/modules/pagehost/TarvosMessages.h"
#include "vqdll/devlink/Devlink.h"

namespace {

// What a routed handler answers.
struct RouteAnswer {
    enum class Kind {
        kResult,         // the message is handled: `result`
        kDefaultAfter,   // the default handling runs, the answer is `result`
        kDefaultAnswers  // the default handling runs and gives the answer
    };
    Kind kind;
    LRESULT result;
};

RouteAnswer Handled(LRESULT result)
{
    return {RouteAnswer::Kind::kResult, result};
}

constexpr RouteAnswer kDefaultAfterZero{RouteAnswer::Kind::kDefaultAfter, 0};
constexpr RouteAnswer kDefaultAnswers{RouteAnswer::Kind::kDefaultAnswers, 0};

// A menu command (WM_COMMAND without a control handle, notification code 0); a handled command
// answers 1, as the message map's commands do.
constexpr LRESULT kCommandHandled = 1;

CPoint PointOf(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

}  // namespace

LRESULT CTarvosCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    return m_impl->Route(message, wParam, lParam, &result) ? result : COleControl::WindowProc(message, wParam, lParam);
}

bool CTarvosCtrl::CImpl::Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message >= WM_VIEWPARAM0 && message <= WM_SAVEVIEWS) {
        CModule* q5 = m_model.Modules().FindModule(CQ5Module::kAddress);
        *result = q5 != nullptr && ::IsWindow(q5->GetSafeHwnd()) ? q5->SendMessage(message, wParam, lParam) : 0;
        return true;
    }

    using Handler = RouteAnswer (*)(CImpl & impl, WPARAM wParam, LPARAM lParam);
    struct Route {
        UINT message;  // WM_COMMAND for menu commands
        UINT firstId;  // the commands' identifiers; 0 for a message
        UINT lastId;
        Handler handle;
    };
    static constexpr Route kRoutes[] = {
        // The window itself: its creation and destruction after the default handling's, the
        // background covered by the drawing, the size.
        {WM_CREATE, 0, 0,
         [](CImpl& p, WPARAM, LPARAM) {
             if (static_cast<int>(p.m_control.Default()) == -1)
                 return Handled(-1);
             p.OnCreate();
             return Handled(0);
         }},
        {WM_DESTROY, 0, 0,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_control.Default();
             p.OnDestroy();
             return Handled(0);
         }},
        {WM_ERASEBKGND, 0, 0, [](CImpl&, WPARAM, LPARAM) { return Handled(TRUE); }},
        {WM_SIZE, 0, 0,
         [](CImpl& p, WPARAM, LPARAM l) {
             p.m_control.Default();
             p.m_parts.PageRequests().OnSize(LOWORD(l), HIWORD(l));
             p.FitViewScroll();
             return Handled(0);
         }},
        {WM_HSCROLL, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             p.m_viewScroll.OnScroll(SB_HORZ, LOWORD(w));
             return Handled(0);
         }},
        {WM_VSCROLL, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             p.m_viewScroll.OnScroll(SB_VERT, LOWORD(w));
             return Handled(0);
         }},
        // Connection reports and the keep-alive timer.
        {WM_DEVICE_CONNECTION, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) { return Handled(p.m_parts.Session().OnConnect(w)); }},
        {WM_TIMER, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             p.m_parts.Session().OnTimer(static_cast<UINT_PTR>(w));
             if (static_cast<UINT_PTR>(w) == CGagingKeys::kScreenTimer)
                 p.m_parts.Settings().GagingKeys().OnScreenTimer();
             return kDefaultAfterZero;
         }},
        {WM_ADDRESSCONFLICT, 0, 0,
         [](CImpl& p, WPARAM, LPARAM) { return Handled(p.m_parts.Session().OnAddressConflict()); }},
        // Module detection and measurement blocks.
        {WM_MODULESTATE, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.Discovery().OnModuleState(w, l)); }},
        {WM_MODULESET, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.Discovery().OnModuleSet(w, l)); }},
        {WM_MODULEDATA, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.Feed().OnModuleData(w, l)); }},
        // Pages.
        {WM_SELECTMODULEPAGE, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.Pages().OnSelectModulePage(w, l)); }},
        {WM_SETHELPCONTEXT, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) { return Handled(p.m_parts.Pages().OnSetHelpContext(w)); }},
        {WM_PREBALSTATECHANGED, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.Pages().OnPrebalStateChanged(w, l)); }},
        {WM_DISPLAYLAYERLOADED, 0, 0,
         [](CImpl& p, WPARAM, LPARAM) { return Handled(p.m_parts.Pages().OnDisplayLayerLoaded()); }},
        {WM_DONOTDISTURB, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) { return Handled(p.m_parts.Pages().OnDoNotDisturb(w)); }},
        // What modules and pages ask of the soft keys.
        {WM_MODULECHANGED, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             return Handled(p.m_parts.SoftkeyRequests().OnModuleChanged(reinterpret_cast<CModule*>(w)));
         }},
        {WM_ENABLEBUTTONS, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.SoftkeyRequests().OnEnableButtons(w, l)); }},
        {WM_ENABLEBUTTONSEX, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.SoftkeyRequests().OnEnableButtonsEx(w, l)); }},
        {WM_SETPREBALMENU, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             return Handled(p.m_parts.SoftkeyRequests().OnSetPrebalMenu(w, p.m_parts.Pages().CurrentPage()));
         }},
        {WM_SETQ5MENU, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) {
             return Handled(p.m_parts.SoftkeyRequests().OnSetQ5Menu(w, p.m_parts.Pages().CurrentPage()));
         }},
        {WM_PREBALTERMINATE, 0, 0,
         [](CImpl& p, WPARAM, LPARAM) { return Handled(p.m_parts.SoftkeyRequests().OnPrebalTerminate()); }},
        {WM_SETGAGINGMENU, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM) { return Handled(p.m_parts.SoftkeyRequests().OnSetGagingMenu(w)); }},
        // The end of an envelope transfer.
        {WM_COMMONAE_ENVELOPE_RECEIVED, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.EnvelopeReports().OnEnvelopeReceived(w, l)); }},
        {WM_COMMONAE_ENVELOPE_SENT, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) { return Handled(p.m_parts.EnvelopeReports().OnEnvelopeSent(w, l)); }},
        // View editing with the mouse and the context menu.
        {WM_LBUTTONDOWN, 0, 0,
         [](CImpl& p, WPARAM, LPARAM l) {
             const bool handled = p.m_parts.Editor().OnLButtonDown(PointOf(l));
             p.FitViewScroll();  // a view moved or resized
             return handled ? Handled(0) : kDefaultAfterZero;
         }},
        {WM_RBUTTONDOWN, 0, 0,
         [](CImpl& p, WPARAM, LPARAM l) {
             p.m_parts.Editor().OnRButtonDown(PointOf(l));
             p.FitViewScroll();
             return Handled(0);
         }},
        {WM_SETCURSOR, 0, 0,
         [](CImpl& p, WPARAM w, LPARAM l) {
             return p.m_parts.Editor().OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(w)), LOWORD(l))
                        ? Handled(TRUE)
                        : kDefaultAnswers;
         }},
        // The context menu's commands.
        {WM_COMMAND, kContextPage1, kContextPage6,
         [](CImpl& p, WPARAM w, LPARAM) {
             p.m_parts.Commands().OnContextPage(LOWORD(w));
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextPage7, kContextPage20,
         [](CImpl& p, WPARAM w, LPARAM) {
             p.m_parts.Commands().OnContextPage(LOWORD(w));
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextAlignRaster, kContextAlignRaster,
         [](CImpl& p, WPARAM, LPARAM) {
             // The raster and the arrangement are the screen's own, from its origin.
             p.m_viewScroll.Home();
             p.m_parts.Commands().OnAlignRaster();
             p.FitViewScroll();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextRearrange, kContextRearrange,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_viewScroll.Home();
             p.m_parts.Commands().OnRearrangeViews();
             p.FitViewScroll();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextDeleteSelectedViews, kContextDeleteSelectedViews,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_parts.Commands().OnDeleteSelectedViews();
             p.FitViewScroll();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextDeleteAllViews, kContextDeleteAllViews,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_parts.Commands().OnDeleteAllViews();
             p.FitViewScroll();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextPrintContent, kContextPrintContent,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_parts.Output().PrintContent();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextPrintSelected, kContextPrintSelected,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_parts.Output().PrintSelected();
             return Handled(kCommandHandled);
         }},
        {WM_COMMAND, kContextExportData, kContextExportData,
         [](CImpl& p, WPARAM, LPARAM) {
             p.m_parts.Output().Export();
             return Handled(kCommandHandled);
         }},
    };

    const bool menuCommand = message == WM_COMMAND && HIWORD(wParam) == CN_COMMAND && lParam == 0;
    const UINT id = menuCommand ? LOWORD(wParam) : 0;
    for (const Route& route : kRoutes) {
        if (route.message != message || id < route.firstId || id > route.lastId)
            continue;
        const RouteAnswer answer = route.handle(*this, wParam, lParam);
        switch (answer.kind) {
        case RouteAnswer::Kind::kResult:
            *result = answer.result;
            break;
        case RouteAnswer::Kind::kDefaultAfter:
            m_control.Default();
            *result = answer.result;
            break;
        case RouteAnswer::Kind::kDefaultAnswers:
            *result = static_cast<BOOL>(m_control.Default());  // as a BOOL handler passes it on
            break;
        }
        return true;
    }
    return false;
}
