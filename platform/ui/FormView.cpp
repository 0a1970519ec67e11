/*
 * Turns a dialog template into a live child view: Create makes the window first, since the
 * controls need it as parent, and MakeControls then chooses a font, derives pixel sizes from it
 * and creates the items. OnInitialUpdate fills those controls later, so it must follow a
 * successful Create. The view draws nothing itself beyond the background.
 */
#include "platform/ui/FormView.h"

#include "platform/core/DebugOutput.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/internal/WindowHost.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CFormView, CView)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CFormView::CFormView(UINT templateId) : m_templateId(templateId) {}

CFormView::~CFormView() = default;

BOOL CFormView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       void* context)
{
    if (!CreateEx(WS_EX_CONTROLPARENT, className, windowName, style, rect, parent, id, context))
        return FALSE;
    if (!MakeControls()) {
        // The object deletes itself along with its window, so no member may be touched after this
        // call.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

bool CFormView::MakeControls()
{
    platform::DialogTemplate form;
    if (!platform::FindDialogTemplate(m_templateId, form)) {
        CString line;
        line.Format("Form view: dialog template %u is not registered\n", m_templateId);
        OutputDebugStringA(line);
        return false;
    }
    HFONT font = reinterpret_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
    if (form.fontPoints > 0) {
        LOGFONT log{};
        // A negative height asks for character height; 8 points give MulDiv(8, 96, 72) = 11, so
        // -11.
        log.lfHeight = -MulDiv(form.fontPoints, 96, 72);
        log.lfWeight = FW_NORMAL;
        log.lfCharSet = DEFAULT_CHARSET;
        std::strncpy(log.lfFaceName, form.fontName.c_str(), LF_FACESIZE - 1);
        // If creation fails, the stock font stays in use for both measuring and display.
        if (m_font.CreateFontIndirect(&log))
            font = m_font;
    }
    const SIZE units = platform::ui::detail::DialogBaseUnits(font);
    // With base units of 6 by 13 pixels, 50 by 16 dialog units become 75 by 26 pixels.
    auto toX = [&](int dlu) { return MulDiv(dlu, units.cx, 4); };
    auto toY = [&](int dlu) { return MulDiv(dlu, units.cy, 8); };
    m_templateSize = CSize(toX(form.cx), toY(form.cy));
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    for (const platform::DialogItem& item : form.items) {
        const HWND control =
            ::CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             toX(item.x), toY(item.y), toX(item.cx), toY(item.cy), m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
        // A control that cannot be created is left out; the form still counts as built.
        if (control == nullptr)
            continue;
        ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        platform::CompleteWindowCreation(control);
    }
    return true;
}

void CFormView::OnInitialUpdate()
{
    UpdateData(FALSE);
    CView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC* /*dc*/) {}

BOOL CFormView::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_3DFACE));
    return TRUE;
}
