// CBusSwitch: the control switched on and off the bus. The media of the two channels chosen
// (SelectCommMedia, SelectCommMedia2) and EnableActiveX: switching on closes a session that is
// still open, clears the diagnosis log, opens the channels and the NC coupling and reports a
// channel that needs no report of the library at once (connected, or refused when it did not
// open); switching off is the session's switch-off sequence. A control whose database did not
// open is not switched. Owned with the control; its user-interface thread.
#pragma once

#include "platform/core/Types.h"
#include "vqapp/tarvos/BusSession.h"

class CControlModel;

// What the switch needs of the control.
class CBusSwitchHost {
public:
    // The control's window handle; null before the window exists.
    virtual HWND ControlHandle() const = 0;
    // Whether the machine database did not open when the control started.
    virtual bool StartupFailed() const = 0;
    // The window painted again.
    virtual void Redraw() = 0;

protected:
    ~CBusSwitchHost() = default;
};

class CBusSwitch {
public:
    // The model outlives this object; the session is made on `sessionHost`, its NC coupling on
    // `ncHost`.
    CBusSwitch(CBusSwitchHost& host, CBusSessionHost& sessionHost, CNcCouplingHost& ncHost, CControlModel& model)
        : m_host(host), m_model(model), m_session(sessionHost, ncHost, model)
    {
    }

    CBusSession& Session() { return m_session; }
    const CBusSession& Session() const { return m_session; }

    // SelectCommMedia and SelectCommMedia2: CBusConnection's answer.
    SHORT SelectMedium(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);
    SHORT SelectMedium2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);
    // EnableActiveX: 1 and nothing switched when the control did not start; 0 switched off;
    // otherwise what opening the channels answered.
    LONG Enable(SHORT bEnable);

private:
    CBusSwitchHost& m_host;
    CControlModel& m_model;
    CBusSession m_session;  // the time on the bus between switching on and off
};
