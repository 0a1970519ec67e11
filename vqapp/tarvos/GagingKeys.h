// CGagingKeys: the gauging module's key sequences that ChangeModuleSettings stands for. Parameter
// 1 and 2 send the gauging state telegram; 3 ends the adjustments and presses screen key 0..4
// 50 ms later (from the control's timer, so that the module's loop runs on meanwhile); 4 and 5
// start or end the value and the zero adjustment on a free screen. The module's keys are then
// filled in again.
// Owned by the module settings (CModuleSettings); it reaches the control through
// CGagingKeyHost. The control's user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CControlModel;
class CModule;
class CModuleGaging;

// What the gauging keys need of the control.
class CGagingKeyHost {
public:
    // Calls OnScreenTimer after `milliseconds`, once.
    virtual void StartScreenTimer(UINT milliseconds) = 0;
    virtual void StopScreenTimer() = 0;

protected:
    ~CGagingKeyHost() = default;
};

class CGagingKeys {
public:
    // The control window's timer of the pending screen key.
    static constexpr UINT_PTR kScreenTimer = 2;

    // The state telegram (command 8) of a gauging module: the state, 0, 0, 255, 0, 0, `byte6` and
    // bits 16-23 of the module's state word.
    static void SendState(const CModule& module, BYTE state, BYTE byte6);

    // The model outlives this object; a module's changed keys are its announcement.
    CGagingKeys(CGagingKeyHost& host, CControlModel& model);
    CGagingKeys(const CGagingKeys&) = delete;
    CGagingKeys& operator=(const CGagingKeys&) = delete;

    // ChangeModuleSettings(parameter, value) for a gauging module; other parameters do nothing.
    void Change(CModuleGaging& module, LONG parameter, LONG value);
    // The pending screen key of parameter 3, to the module when it is still there.
    void OnScreenTimer();

private:
    CGagingKeyHost& m_host;
    CControlModel& m_model;
    int m_nPendingModule = 0;  // bus address of the gauging module of the pending screen key
    int m_nPendingScreen = 0;  // 0..4
};
