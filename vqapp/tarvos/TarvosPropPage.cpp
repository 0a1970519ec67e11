// The control's property page "General": its dialog template, caption and registration.
#include "vqapp/tarvos/TarvosPropPage.h"

#include "vqapp/tarvos/TarvosIds.h"

#include "platform/com/Server.h"
#include "platform/ui/UiServices.h"

namespace {

// The page's one static text: the control's file name, then what the control is.
constexpr char kPropPageText[] = "Tarvos.ocx\nModule host of the control center";

}  // namespace

// Hands the base class all it needs to make pages on request: the class id, the creating function
// and the ProgID.
CTarvosPropPage::CTarvosPropPageFactory::CTarvosPropPageFactory()
    : COleObjectFactory(CTarvosPropPage::ClassId(), &platform::com::CreateObject<CTarvosPropPage>,
                        kTarvosPropPageProgId)
{
}

BOOL CTarvosPropPage::CTarvosPropPageFactory::UpdateRegistry(BOOL bRegister)
{
    if (!bRegister)
        return AfxOleUnregisterClass(m_clsid, nullptr);
    // The type name is passed below as a string id, so the strings must exist first. Registration
    // can run before any page was constructed, so the constructor's own call is not enough.
    CTarvosPropPage::RegisterResources();
    return AfxOleRegisterPropertyPageClass(ModuleInstance(), m_clsid, kTarvosPropPageTypeNameId);
}

// The base class gets only the two ids; the template and strings behind them are registered in the
// body, before the page is shown.
CTarvosPropPage::CTarvosPropPage() : COlePropertyPage(kTarvosPropPageTemplateId, kTarvosPropPageCaptionId)
{
    RegisterResources();
}

const CLSID& CTarvosPropPage::ClassId()
{
    // Converted once, at the first call; a text that is no valid GUID would give GUID_NULL.
    static const CLSID clsid = platform::GuidFromString(kTarvosPropPageClassId).value_or(GUID_NULL);
    return clsid;
}

CTarvosPropPage::CTarvosPropPageFactory& CTarvosPropPage::Factory()
{
    static CTarvosPropPageFactory factory;
    return factory;
}

void CTarvosPropPage::DoDataExchange(CDataExchange* dx)
{
    // Must stay the last step: any DDP_ exchange added later belongs before it.
    DDP_PostProcessing(dx);
}

void CTarvosPropPage::RegisterResources()
{
    platform::DialogTemplate page;
    page.style = WS_CHILD;
    page.cx = 250;
    page.cy = 62;
    page.fontName = "MS Sans Serif";
    page.fontPoints = 8;
    // Positions are in dialog units: the text spans 10 to 237 of the width 250 and 6 to 56 of the
    // height 62. The id -1 suits a static text that no code addresses.
    page.items.push_back(platform::DialogItem::LText(kPropPageText, -1, 10, 6, 227, 50));
    platform::RegisterDialogTemplate(kTarvosPropPageTemplateId, page);
    platform::RegisterStringResources(
        {{kTarvosPropPageTypeNameId, kTarvosPropPageTypeName}, {kTarvosPropPageCaptionId, kTarvosPropPageCaption}});
}
