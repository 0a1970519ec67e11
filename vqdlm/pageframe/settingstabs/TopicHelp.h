// PageFrame::CTopicHelp: the online help of a settings page's focused item. The page keeps the
// topic of the last selection and, a moment later (its help timer), shows the topic's page at
// "<help directory>/<prefix>_Falcon.chm::/<topic>.htm", the prefix being the language's
// ONLINE_HELP_PREFIX text.
// Thread: the host's user-interface thread. Owner: the page window (a member).
#pragma once

#include "platform/core/CString.h"

namespace PageFrame {

class CTopicHelp {
public:
    CTopicHelp();

    // The address with the prefix and the topic still open (two %s).
    const CString& GetTemplate() const { return m_template; }
    void SetTopic(const char* topic) { m_topic = topic != nullptr ? topic : ""; }
    // The address of the topic in the current language.
    CString Url() const;

private:
    CString m_template;
    CString m_topic;
};

}  // namespace PageFrame
