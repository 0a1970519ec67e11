// CPreBalTabCtrl: the tab control of the pre-balancing page: parameters, calibration and, while
// the data set is calibrated, re-balancing.
#include "vqdlm/m_zuv/trimpage/page/PreBalTabCtrl.h"

#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

namespace {

// Builds the page's tab strip and keeps its captions in the current language. These lexicon keys
// stand in tab order, and SetTabs and RefreshTabTexts take the first two, or all three for a
// calibrated set, so position i here must remain tab i.
const char* const kTabTexts[3] = {"PREBAL_PARAMETERS_TEXT", "PREBAL_CALIBRATION_TEXT", "PREBAL_RE_BALANCING_TEXT"};

}  // namespace

// clang-format off
BEGIN_MESSAGE_MAP(CPreBalTabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
// clang-format on

CPreBalTabCtrl::CPreBalTabCtrl() = default;
CPreBalTabCtrl::~CPreBalTabCtrl() = default;

BOOL CPreBalTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CTabCtrl::Create(style, rect, parent, id))
        return FALSE;
    m_clrBackground = ::GetSysColor(COLOR_BTNFACE);
    // The font is a member because the control keeps using the handle after SetFont and makes no
    // copy.
    m_font.CreateFont(14, 0, 0, 0, 100, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    SetFont(&m_font);
    return TRUE;
}

void CPreBalTabCtrl::SetTabs(int mode, BOOL calibrated)
{
    m_nTabMode = mode;
    DeleteAllItems();
    const int count = calibrated ? 3 : 2;
    for (int i = 0; i < count; ++i)
        InsertItem(i, ::GetText(kTabTexts[i]));
}

// Rewrites captions in place, so the selection survives, which SetTabs with its DeleteAllItems
// does not offer.
void CPreBalTabCtrl::RefreshTabTexts(BOOL calibrated)
{
    const int count = calibrated ? 3 : 2;
    for (int i = 0; i < count && i < GetItemCount(); ++i) {
        CString text = ::GetText(kTabTexts[i]);
        TCITEM item{};
        item.mask = TCIF_TEXT;
        // TCITEM wants a writable pointer; it must stay valid until SetItem has returned, hence
        // ReleaseBuffer afterwards.
        item.pszText = text.GetBuffer(text.GetLength());
        SetItem(i, &item);
        text.ReleaseBuffer();
    }
}

void CPreBalTabCtrl::OnPaint()
{
    Default();
}

void CPreBalTabCtrl::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/)
{
    Default();
}

BOOL CPreBalTabCtrl::OnEraseBkgnd(CDC* /*dc*/)
{
    return static_cast<BOOL>(Default());
}

}  // namespace Trimpage
