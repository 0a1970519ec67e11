/*
 * Shows the state of the serial driver as an HTML text. ShowPage lets GetDriverState choose the
 * section and fill the tokens, then passes both to ShowHtmlPage.
 */
#include "tools/manager/PageComDriver.h"

#include "tools/manager/ManagerIds.h"
#include "tools/manager/ManagerPageText.h"
#include "vqlib/vqbas/config/FtdiDriver.h"
#include "vqlib/vqbas/util/ZRFileVersion.h"

namespace {

// The driver's version strings are asked in German first.
constexpr WORD kDriverVersionLanguage = 1031;

}  // namespace

CPageComDriver::CPageComDriver() : CManagerPage(IDD_PAGE_COM_DRIVER, "COMPORT_BUGGY_TOK", kManagerPageTextOnly)
{
    RegisterTemplate();
}

CPageComDriver::~CPageComDriver() = default;

void CPageComDriver::RegisterTemplate()
{
    RegisterManagerPageTemplate(IDD_PAGE_COM_DRIVER, "Serial Driver Validation", kManagerPageHeightDlu);
}

const char* CPageComDriver::GetDriverState(CMapStringToString& tokens)
{
    // The verdict is independent of whether the version strings can be read below. The returned
    // pointer is to a string literal, so the caller has nothing to free.
    const char* section = IsFtdiDriverOutdated() ? "COMPORT_BUGGY_TXT" : "COMPORT_BUGGY_TOK";
    CZRFileVersionInfo info(kDriverVersionLanguage);
    if (ReadFtdiDriverVersion(info)) {
        const CZRFileVersion& version = info.GetDefault();
        tokens.SetAt("~FTDI_VERSION~", "FTDI_VERSION");
        tokens.SetAt("VER_C", version.m_companyName);
        tokens.SetAt("VER_D", version.m_fileDescription);
        tokens.SetAt("VER_F", version.m_fileVersion);
        tokens.SetAt("VER_P", version.m_productName);
        tokens.SetAt("VER_V", version.m_productVersion);
    } else {
        // The token is set to an empty text rather than left out of the map, while the five "VER_"
        // tokens are not added at all.
        tokens.SetAt("~FTDI_VERSION~", "");
    }
    return section;
}

void CPageComDriver::ShowPage()
{
    CMapStringToString tokens;
    const char* section = GetDriverState(tokens);
    ShowHtmlPage(&GetHtmlCtrl(), section, &tokens);
}
