// CPreBalSoftKeys: the menu and key-mask messages of the pre-balancing page to the control.
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace Trimpage {

CPreBalSoftKeys::CPreBalSoftKeys(CWnd& page) : m_page(page) {}

void CPreBalSoftKeys::SetPrebalMenu(int menu, uint64_t keys)
{
    // The parent has finished with the menu message before the key mask goes out, because
    // SendMessage waits for the handler.
    SendMenu(menu, 0);
    EnableKeys(keys);
}

void CPreBalSoftKeys::EnableKeys(uint64_t keys)
{
    // Stored before the send: SendMessage runs the parent's handler before it returns, so a
    // handler that asks GetKeyMask already gets the new mask.
    m_nKeyMask = keys;
    SendKeysAgain();
}

void CPreBalSoftKeys::SendMenu(int menu, LPARAM lParam)
{
    if (CWnd* parent = m_page.GetParent())
        parent->SendMessage(trimpage::kMsgSetPrebalMenu, static_cast<WPARAM>(menu), lParam);
}

void CPreBalSoftKeys::SendKeysAgain()
{
    if (CWnd* parent = m_page.GetParent())
        parent->SendMessage(trimpage::kMsgEnableButtons, static_cast<WPARAM>(m_nKeyMask), 0);
}

}  // namespace Trimpage
