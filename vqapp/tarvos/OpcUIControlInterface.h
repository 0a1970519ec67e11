// COpcUIControlInterface: what the control's NC items report to their owner, the control's NC
// coupling (CNcCoupling): the NC's language (its language number and the number as received),
// access level and screen (the text as received and the number).
// The control's user-interface thread (the items deliver there). The items never own it.
#pragma once

#include "platform/core/CString.h"

class COpcUIControlInterface {
public:
    virtual void OnLanguageChanged(int language, int number) = 0;
    virtual void OnAccessRightsChanged(const CString& text, int level) = 0;
    virtual void OnScreenChanged(const CString& text, int screen) = 0;

protected:
    ~COpcUIControlInterface() = default;
};
