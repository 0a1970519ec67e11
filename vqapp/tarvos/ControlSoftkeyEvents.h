// CControlSoftkeyEvents: the control's events for its soft keys, each logged as the control
// fires it. Owned with the control; its user-interface thread.
#pragma once

#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlLog.h"

// Each override writes its log line first and then passes its arguments on unchanged, so the log
// shows the call even if the container's handler does not come back from it.
class CControlSoftkeyEvents final : public CSoftkeyEvents {
public:
    explicit CControlSoftkeyEvents(CTarvosCtrl& control) : m_control(control) {}

    void ResetSoftkeyList() override
    {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireResetSoftkeyList()");
        m_control.FireResetSoftkeyList();
    }

    void AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                    SHORT enable, LONG eventId) override
    {
        // Two formats keep a null icon name away from %s. With an icon the caption's place in the
        // log stays empty; without one the caption is logged and NULL is fixed text.
        if (iconName != nullptr)
            TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireAddSoftkey(%s, , %s, %d, %d, %d, %d)", keyId,
                            iconName, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                            static_cast<int>(eventId));
        else
            TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireAddSoftkey(%s, %s, NULL, %d, %d, %d, %d)", keyId,
                            caption, static_cast<int>(position), static_cast<int>(visible), static_cast<int>(enable),
                            static_cast<int>(eventId));
        // The event carries the caption in both cases, also when the log line above left it out.
        m_control.FireAddSoftkey(keyId, caption, iconName, position, visible, enable, eventId);
    }

    void UpdateSoftkeyList() override
    {
        TARVOS_CTRL_LOG(kFunction, kTarvosDebug, "calling FireUpdateSoftkeyList()");
        m_control.FireUpdateSoftkeyList();
    }

private:
    static constexpr char kFunction[] = "CTarvosCtrl::ShowMenu";
    // Held by reference, so the control must outlive this object.
    CTarvosCtrl& m_control;
};
