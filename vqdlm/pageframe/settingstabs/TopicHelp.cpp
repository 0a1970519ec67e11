/*
 * Builds a help address in two steps, the folder once at construction, the prefix and the topic on
 * each call of Url.
 */
#include "vqdlm/pageframe/settingstabs/TopicHelp.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

namespace PageFrame {

CTopicHelp::CTopicHelp()
{
    CString folder = GetHelpDirectory();
    folder += "/";
    // Each %%s comes out of Format as %s, which Url fills: first the prefix, then the topic.
    m_template.Format("mk:@MSITStore:%s%%s_Falcon.chm::/%%s.htm", folder.GetString());
}

CString CTopicHelp::Url() const
{
    CString url;
    url.Format(m_template.GetString(), GetText("ONLINE_HELP_PREFIX").GetString(), m_topic.GetString());
    return url;
}

}  // namespace PageFrame
