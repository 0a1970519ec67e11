// The page the control shows, as its parts read it.
#include "vqapp/tarvos/PageState.h"

#include "vqapp/tarvos/HelpTopics.h"

bool CPageState::IsModuleScreen() const
{
    return m_nCurrentPage == kPageMenu || m_nCurrentPage == kPageSettings || m_nCurrentPage == kPageSpecial ||
           (m_nCurrentPage >= kPageGagingFirst && m_nCurrentPage <= kPageGagingLast);
}

void CPageState::SetHelpContext(unsigned long context)
{
    m_strHelpTopic = HelpTopicOfContext(static_cast<DWORD>(context));
}
