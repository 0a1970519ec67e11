// The screens of the balancers: the free screens from the machine database and their own screens
// 100 (settings), 110 (pre-balancing) and 120 (spectrum), with the pages each class names.
#include "vqapp/tarvos/modules/BalancerModule.h"

#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqapp/tarvos/modules/base/ModuleConstants.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"

#include <algorithm>

namespace {

constexpr int kHighScreen = 620;  // from this height the old pre-balancing also shows the partner's values

}  // namespace

// Views are saved before RemoveAllViews, since afterwards there is nothing left to save. The
// screens 100, 110 and 120 are built only for the selected module; otherwise the page number is
// still recorded, with no view behind it.
void CBalancerModule::SelectPage(int page, int save)
{
    if (save)
        SaveViews();
    m_nRateSends = 0;
    RemoveAllViews();
    const int previous = m_nPage;
    if (page >= 0 && page <= kLastFreeScreen) {
        ::SendData(ModuleTelegram::kModuleState, m_nAddress, nullptr, 0);
        // Menus 2 and 21 only fall back to the main menu. Leaving a pre-balancing menu also ends
        // the run: from menu 4 to page 2, m_nMenu becomes 0 and the module gets 8 [1, 0], as does
        // a two-plane partner where partnerFollows is set.
        if (m_nMenu == kMenuSettings || m_nMenu == kMenuSpectrum) {
            m_nMenu = kMenuMain;
        } else if ((m_nMenu >= 3 && m_nMenu <= 18) ||
                   (m_codes.partnerFollows && (m_nMenu == 19 || (m_nMenu >= 22 && m_nMenu <= 36)))) {
            m_nMenu = kMenuMain;
            SendState(m_nAddress, 1, 0);
            if (m_codes.partnerFollows && m_bTwoPlane)
                SendStateToPartner(1);
        }
        LoadFreeScreenViews(page, previous);
    } else if (m_bSelected && page == 100) {
        BuildSettingsScreen();
    } else if (m_bSelected && page == 110) {
        BuildPrebalancingScreen();
    } else if (m_bSelected && page == 120) {
        BuildSpectrumScreen();
    }
    // The rates follow from the views on screen, so they are configured only after the new views
    // exist.
    m_nPage = page;
    if (CSystemConfiguration* list = ModuleList())
        list->ConfigModuleDataRates();
}

void CBalancerModule::BuildSettingsScreen()
{
    m_nMenu = kMenuSettings;
    const CSize size = ControlClientSize();
    const int w = size.cx;
    const int h = size.cy;
    // One large dimension is enough, so a window may count as large and still be low or narrow;
    // the placement below tells these cases apart.
    const bool large = w > 680 || h > 550;
    if (CModuleView* values = CreatePlacedView(large ? m_codes.valuesPage : "mechview2.dll", m_nAddress)) {
        values->MoveBy(10, 30);
        SelectView(values);
    }
    CModuleView* settings = CreatePlacedView(m_codes.settingsPage, m_nAddress);
    if (settings == nullptr)
        return;
    CRect client;
    settings->m_pWnd->GetClientRect(&client);
    const int pw = client.Width();
    const int ph = client.Height();
    CRect place;
    // At 1024 x 500 the settings page stands right of the values, 704 wide at most and 460 high
    // whatever its own height. At 600 x 600 it goes below them at y 330, at most 260 high. At 600
    // x 400 it starts at y 115, under the small values page.
    if (large && h < 550)
        place = CRect(310, 30, 310 + std::min(pw, w - 320), 30 + h - 40);
    else if (large)
        place = CRect(10, 330, 10 + std::min(pw, w - 20), 330 + std::min(ph, h - 340));
    else
        place = CRect(10, 115, 10 + std::min(pw, w - 20), 115 + std::min(ph, h - 125));
    settings->MoveToRect(place);
    SelectView(settings);
    m_pActiveView = settings->m_pWnd;
}

void CBalancerModule::BuildPrebalancingScreen()
{
    m_nMenu = kMenuPrebalancing;
    SendState(m_nAddress, 7, 0);
    const CSize size = ControlClientSize();
    const int w = size.cx;
    const int h = size.cy;
    // The current event of the main menu's key 3 decides between one and two planes, so that key
    // must be up to date before this screen is built.
    const bool twoPlaneKey = PrebalancingEvent() == m_codes.prebalancingTwoPlanes;
    if (m_bUseOldPrebalancing) {
        if (w >= m_codes.wideScreen) {
            if (CModuleView* values = CreatePlacedView(m_codes.valuesPage, m_nAddress)) {
                values->MoveBy(10, 30);
                SelectView(values);
            }
        }
        LPARAM initWord = 0;
        if (twoPlaneKey) {
            SendStateToPartner(7);
            if (w >= m_codes.wideScreen && h >= kHighScreen) {
                if (CModuleView* partner = CreatePlacedView(m_codes.valuesPage, m_nPartnerAddress))
                    partner->MoveBy(10, 330);
            }
            // The old page learns its partner from the init word: the address for two planes, 0
            // for one.
            initWord = m_nPartnerAddress;
        }
        CModuleView* page = CreatePlacedView("trimpage.dll", m_nAddress, true, initWord);
        if (page == nullptr)
            return;
        if (w < m_codes.wideScreen)
            PlaceFullScreen(page);
        else
            page->MoveToRect(CRect(310, 30, 310 + std::min(w - 320, 800), 30 + std::min(h - 40, 600)));
        SelectView(page);
        m_pActiveView = page->m_pWnd;
        return;
    }
    if (m_codes.partnerFollows)
        SendStateToPartner(7);
    CTarvosControlInterface* control = GetControl();
    LPARAM initWord = (control != nullptr ? control->GetValidAccessLevel() : 0) | (m_codes.moduleKind << 16);
    // With partner 12 this adds 0x0C02: the address in bits 8 to 15, and bit 1 for two planes.
    if (twoPlaneKey)
        initWord |= (m_nPartnerAddress & 0xFF) << 8 | 2;
    CModuleView* page = CreatePlacedView("trimguide.dll", m_nAddress, true, initWord);
    if (page == nullptr)
        return;
    PlaceFullScreen(page);
    SelectView(page);
    m_pActiveView = page->m_pWnd;
}

void CBalancerModule::BuildSpectrumScreen()
{
    // Unlike pre-balancing, showing this screen sends no state telegram.
    m_nMenu = kMenuSpectrum;
    CModuleView* page = CreatePlacedView("spectrum.dll", m_nAddress);
    if (page == nullptr)
        return;
    PlaceFullScreen(page);
    SelectView(page);
    m_pActiveView = page->m_pWnd;
}
