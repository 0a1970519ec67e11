// CQ5Menu: what the Q5 module reads of the soft-key menu that the Q5 page hands over with
// WM_SETQ5MENU: the caption and the enabled state of each of the six keys on screen. The page
// owns the menu (it lives as long as the page); the module reads it on the UI thread while
// handling the message and keeps nothing of it.
#pragma once

#include "platform/core/CString.h"

class CQ5Menu {
public:
    virtual ~CQ5Menu() = default;
    // Caption of key 0..5 as shown now.
    virtual CString getCaption(int key) = 0;
    // Non-zero when key 0..5 may be used now.
    virtual int getIsEnabled(int key) = 0;
};
