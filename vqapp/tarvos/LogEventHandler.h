// CLogEventHandler: the control's switches of the diagnosis log window, automatic showing and
// automatic hiding of the window when an error event arrives. Both are kept in the log settings
// of the control's log component "Tarvos" ("DoAutoShow", "DoAutoHide", 1 when never set): read at
// construction, written by the setters. The series start-up files carry them.
// Built here: the switches only; the event list and the diagnosis window itself are not.
// Owned by the control; its user-interface thread.
#pragma once

class CLogEventHandler {
public:
    CLogEventHandler();

    int GetDoAutoShow() const { return m_nDoAutoShow; }
    int GetDoAutoHide() const { return m_nDoAutoHide; }
    void SetDoAutoShow(int on);
    void SetDoAutoHide(int on);

private:
    int m_nDoAutoHide = 1;
    int m_nDoAutoShow = 1;
};
