/*
 * Runs a property sheet in wizard mode whose page sequence depends on the view page chosen. The
 * caller passes the module and access level to the first page; ReadPageNames and DefaultPage
 * supply the names on offer and the preset for a module type. Once a name is chosen,
 * ReplaceFollowingPages rebuilds everything behind the first page. The page objects are members of
 * the sheet, so removing one from the sequence does not destroy the object.
 */
#include "vqapp/tarvos/modules/addview/AddViewWizard.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/PageTable.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

namespace {

constexpr int kServiceLevel = 0x05000000;

// The configuration page of a chosen page; null: none.
CNewViewPage* ConfigPageOf(const CString& pageName, CNewViewPage* cfg1, CNewViewPage* cfg2, CNewViewPage* cfg3,
                           CNewViewPage* cfg4, CNewViewPage* cfg5, CNewViewPage* cfg6, CNewViewPage* cfg7,
                           CNewViewPage* cfg8)
{
    // A name without an entry in the page table is treated like a page that needs no
    // configuration, so the result is null in both cases.
    const CPageFacts* page = FindPageFacts(pageName.GetString());
    switch (page != nullptr ? page->configuration : EPageConfiguration::kNone) {
    case EPageConfiguration::kEmissionData:
        return cfg1;
    case EPageConfiguration::kLabel:
        return cfg2;
    case EPageConfiguration::kBalancerValues:
        return cfg3;
    case EPageConfiguration::kEnvelope:
        return cfg4;
    case EPageConfiguration::kHarrierStandard:
        return cfg5;
    case EPageConfiguration::kHarrierExtended:
        return cfg6;
    case EPageConfiguration::kPlaneBalancer:
        return cfg7;
    case EPageConfiguration::kHarrierDistance:
        return cfg8;
    case EPageConfiguration::kNone:
        break;
    }
    return nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CAddViewWizard, CPropertySheet)
ON_WM_PAINT()
END_MESSAGE_MAP()

CAddViewWizard::CAddViewWizard()
    : m_ppg1(this), m_cfg1(this), m_cfg2(this), m_cfg3(this), m_cfg4(this), m_cfg5(this), m_cfg6(this), m_cfg7(this),
      m_cfg8(this), m_cfg9(this), m_ppg2(this)
{
    m_captionFont.CreateFont(22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
    SetWizardMode();
    // This sequence is provisional: ReplaceFollowingPages later keeps the page at index 0 and
    // swaps the rest, so m_ppg1 must be added first.
    AddPage(&m_ppg1);
    AddPage(&m_cfg1);
    AddPage(&m_cfg2);
    AddPage(&m_ppg2);
}

CAddViewWizard::~CAddViewWizard() = default;

void CAddViewWizard::SetModule(const char* typeKey, const char* displayName)
{
    m_ppg1.m_strModuleType = typeKey != nullptr ? typeKey : "";
    m_strDisplayName = displayName != nullptr ? displayName : "";
}

void CAddViewWizard::SetAccessLevel(int accessLevel)
{
    m_ppg1.m_nAccessLevel = accessLevel;
}

void CAddViewWizard::ReadPageNames(const CString& typeKey, const CString& displayName, int accessLevel,
                                   CStringList& names)
{
    // The list stays empty, and no names are added, when the level is below or otherwise different
    // from kServiceLevel and either the display name contains "LA" or the store cannot be opened.
    // The service level takes the built-in list whatever the display name is.
    CString list;
    if (accessLevel == kServiceLevel) {
        list = OfferedPageList(typeKey.GetString()).c_str();
    } else if (displayName.Find("LA") < 0) {
        CVQXMLConfig store;
        if (store.Open())
            list = store.GetString("system_4700\\dll\\" + typeKey, "value", "");
    }
    // Both separators are accepted by turning commas into semicolons first: "a, b;;c" becomes "a;
    // b;;c" and yields a, b and c.
    list = ReplaceString(list, ",", ";");
    SplitToList(list, ";", names);  // trimmed, empty names dropped
}

CString CAddViewWizard::DefaultPage(const CString& typeKey)
{
    const CModuleTypePages* type = FindModuleTypePages(typeKey.GetString());
    return type != nullptr ? CString(type->defaultPage) : CString();
}

void CAddViewWizard::SetButtonTexts()
{
    // The button texts can be set only while the sheet's window exists; an earlier call has no
    // effect.
    if (m_hWnd == nullptr)
        return;
    SetDlgItemText(ID_WIZBACK, GetText("WIZARD_BACK"));
    SetDlgItemText(ID_WIZNEXT, GetText("WIZARD_NEXT"));
    SetDlgItemText(ID_WIZFINISH, GetText("WIZARD_FINISHED"));
    SetDlgItemText(IDCANCEL, GetText("WIZARD_CANCEL"));
}

void CAddViewWizard::ReplaceFollowingPages(const CString& pageName)
{
    // A page taken out of the sheet loses its window: put in again, it starts afresh.
    while (GetPageCount() > 1)
        RemovePage(1);
    // A page with the configuration kEnvelope gives the sequence m_ppg1, m_cfg4, m_ppg2; one
    // without a configuration gives m_ppg1, m_ppg2.
    if (CNewViewPage* config =
            ConfigPageOf(pageName, &m_cfg1, &m_cfg2, &m_cfg3, &m_cfg4, &m_cfg5, &m_cfg6, &m_cfg7, &m_cfg8))
        AddPage(config);
    AddPage(&m_ppg2);
    m_nColorCount = 0;
}

void CAddViewWizard::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect caption(client.left + 20, client.bottom - 38, client.left + 200, client.bottom - 7);
    const CString text = GetText("MODULE") + " " + m_strDisplayName;
    CFont* old = dc.SelectObject(&m_captionFont);
    dc.SetBkMode(TRANSPARENT);
    CRect raised = caption;
    // The text is drawn twice for an engraved look: first in the highlight colour one pixel right
    // and down, then in the shadow colour on top. Reversing the order would let the highlight
    // cover the shadow text.
    raised.OffsetRect(1, 1);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    dc.SetTextColor(::GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(text, &raised, format);
    dc.SetTextColor(::GetSysColor(COLOR_BTNSHADOW));
    dc.DrawText(text, &caption, format);
    // The previous font goes back before dc is destroyed, so that m_captionFont does not stay
    // selected in a device context.
    dc.SelectObject(old);
}
