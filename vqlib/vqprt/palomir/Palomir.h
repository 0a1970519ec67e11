// Palomir::CPalomir: the device logic of one Palomir acoustic-emission sensor module, under the
// module class of the control. It reads the module's limits and settings in a fixed
// initialisation sequence (Init: module state, minimum and maximum set values, active set,
// minimum and maximum AE configuration, AE configuration; OnInitialized reports the outcome),
// keeps copies of what the module reports, and offers the operator's actions: choose the value
// the plus and minus keys change (Rotate; back to the AE amplification 5000 ms after the last
// key), step it with wrap-around (Increment / Decrement, also auto-repeated through
// Base::CAutoIncDecTimer), toggle the frequency range (F), switch the active set, assign the
// sensor input, switch sensors on and off and change the data rates. Value changes go out as
// the active set and are saved later (CPalomirProtocolEx). Changes the module reports reach the
// device callbacks, whose overrides call the base implementation.
//
// Threads: the owner's user-interface thread, which owns the timer window (the rotate timer is
// a window timer on it) and runs the auto-repeat. Owned by the module class that derives from
// it.
#pragma once

#include "vqlib/vqbas/AutoIncDecTimer.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqprt/palomir/PalomirProtocolEx.h"

namespace Palomir {

class CPalomir : public CPalomirProtocolEx, public Base::CAutoIncDecTimer {
public:
    // The one-shot timer that returns the rotate mode to the AE amplification.
    class CRotateTimer : public Base::CTimer {
    public:
        explicit CRotateTimer(CPalomir* palomir) : m_pPalomir(palomir) {}
        void OnTimer() override;

    private:
        CPalomir* m_pPalomir;  // not owned: the device owns the timer
    };

    // The value the plus and minus keys change.
    enum ERotateMode : int { eAEAmplification = 0, eAEOffset = 1, eCrashAmplification = 2 };
    // The initialisation sequence.
    enum EInitState : int { eNotInitialized = 0, eInitializing = 1, eInitialized = 2 };

    // Time after the last Rotate or value step until the rotate mode returns to 0, ms.
    static constexpr int kRotateTimeout = 5000;

    CPalomir();
    ~CPalomir() override;

    // Configures the rotate timer on the window (not started), then attaches the protocol.
    void AttachToPalomirModule(HWND hTimerWindow, BYTE moduleAddress);

    // Starts the initialisation sequence; 0 when it already runs or ran (call Done first) or the
    // first query could not be sent.
    int Init();
    // Back to "not initialised"; sends nothing.
    void Done();
    void Rotate();
    // The rotate timer's expiry.
    void ResetRotateMode();
    void Increment() override;
    void Decrement() override;
    // Toggles the frequency range between MiddleLow and MiddleHigh.
    void F();
    // Sends the active set with another input (0 S1, 1 S2); only once initialised.
    void AssignSensor(int input);
    // Switches sensor 0 or 1 on or off in the AE configuration.
    void SetSensor(int sensor, BOOL active);
    void SetDatarates(BYTE aeDatarate, BYTE crashDatarate);

    const CModuleState& GetModuleState() const { return m_ModuleState; }
    int GetAssignedSensor() const { return m_ActiveSet.GetInput(); }
    void GetSensors(BOOL& sensor1Active, BOOL& sensor2Active) const;
    BYTE GetAEDatarate() const { return m_AEConfiguration.GetMaxAEDatarate(); }
    BYTE GetCrashDatarate() const { return m_AEConfiguration.GetMaxCrashDatarate(); }
    const CAEConfiguration& GetMinAEConfiguration() const { return m_MinAEConfiguration; }
    const CAEConfiguration& GetMaxAEConfiguration() const { return m_MaxAEConfiguration; }
    const CAEConfiguration& GetAEConfiguration() const { return m_AEConfiguration; }
    const CSet& GetActiveSet() const { return m_ActiveSet; }
    const CSet& GetMinSetValues() const { return m_MinSetValues; }
    const CSet& GetMaxSetValues() const { return m_MaxSetValues; }
    int GetInitState() const { return m_InitState; }
    int GetRotateMode() const { return m_RotateMode; }
    bool IsRotateTimerRunning() { return m_RotateTimer.IsActive(); }
    // "AEAmplification", "AEOffset", "CrashAmplification"; "Invalid rotate mode" otherwise.
    static const char* RotateModeToString(int mode);

protected:
    // Device callbacks; the base implementations set m_BaseClassCalled.
    virtual void OnInitialized(BOOL success);
    virtual void OnRotateModeChanged(int mode);
    virtual void OnCurrentSetChanged(int setNumber);
    virtual void OnAssignedSensorChanged(int input);
    virtual void OnSetSensorChanged(BOOL sensor1Active, BOOL sensor2Active);
    virtual void OnDataratesChaged();
    virtual void OnModuleStateChanged();

    void OnModuleState(int reason, const CModuleState* pModuleState) override;
    void OnActiveSetRequest(int reason, const CSet* pSet) override;
    void OnMinSetValues(int reason, const CSet* pMinSetValues) override;
    void OnMaxSetValues(int reason, const CSet* pMaxSetValues) override;
    void OnAEConfiguration(int reason, const CAEConfiguration* pAEConfiguration) override;
    void OnQueryMinAEConfiguration(int reason, const CAEConfiguration* pMinAEConfiguration) override;
    void OnQueryMaxAEConfiguration(int reason, const CAEConfiguration* pMaxAEConfiguration) override;

    // The device callbacks' flag (the protocol callbacks have their own, in CPalomirProtocol).
    BOOL m_BaseClassCalled = FALSE;

private:
    // True while the sequence runs and `reason` is an answer (not an indication).
    bool IsInitStep(int reason) const { return m_InitState == eInitializing && reason != eIndication; }
    // A step of the sequence: on success `next` sent the following query; otherwise the
    // sequence ends with OnInitialized (0).
    void ContinueInit(bool succeeded);
    // A step that brought `pRecord`: kept in `kept` when the answer succeeded, then the query
    // `next`; a failed answer or a query that did not leave ends the sequence.
    template <class Record>
    void ContinueInit(int reason, const Record* pRecord, Record& kept, int (CPalomirProtocol::*next)());
    void EndInit(BOOL success);
    // One step of the selected value: +1 or -1 with wrap-around between the limits.
    void Step(bool up);
    // Clears the flag, runs the device callback and checks that its base ran.
    template <class Call>
    void CallDevice(const char* failureText, Call call);

    int m_InitState = eNotInitialized;    // EInitState
    int m_RotateMode = eAEAmplification;  // ERotateMode
    CRotateTimer m_RotateTimer;
    CModuleState m_ModuleState;
    CSet m_MinSetValues;
    CSet m_MaxSetValues;
    CSet m_ActiveSet;
    CAEConfiguration m_MinAEConfiguration;
    CAEConfiguration m_MaxAEConfiguration;
    CAEConfiguration m_AEConfiguration;
};

}  // namespace Palomir
