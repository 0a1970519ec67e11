// The guide page as its run sees it: soft-key menu, repaints, the request for XY values, the
// phase and the NC notification, the warning mode, the weight-position store and the test
// increment. The guide page implements it and owns the run; the run holds a reference. Also
// the notification record passed to the NC. User-interface thread only.
#pragma once

class CWeightPositionStore;

// What the run tells the NC: step, action, then weight and angle of weights 1 to 3 of plane 1
// and of plane 2 (angles in degrees; -1 for an entry a plane does not use).
struct CtrimpageNotification {
    enum Step : int {
        eInactive = 0,
        eParameter = 1,
        eParameterWithReBal = 2,
        eSetup = 3,
        eReBalActive = 4,
        eFailure = 5,
        eSetupAborted = 6,
        eSetupSuccess = 7,
        eRebalSuccess = 8,
        eSetupOverTarget = 9,   // final pre-balancing measurement over the target
        eRebalOverTarget = 10,  // final re-balancing measurement over the target
    };
    enum Action : int {
        eNone = 0,
        eSetSpindleSpeed = 1,
        eSpindleStart = 2,
        eSpindleStop = 3,
        eSetWeights = 4,
        eMeasure = 5,
        eMeasurementValuesOK = 6,
    };

    int m_Step = 0;
    int m_Action = 0;
    int m_Plane1Weight[3] = {0, 0, 0};
    int m_Plane1Angle[3] = {0, 0, 0};
    int m_Plane2Weight[3] = {0, 0, 0};
    int m_Plane2Angle[3] = {0, 0, 0};

    bool operator==(const CtrimpageNotification&) const = default;
};

class CPreBalMainWndInterface {
public:
    virtual ~CPreBalMainWndInterface() = default;
    // Keeps the number (GetMenu reads it back), repaints, posts 0x433 with it to the host.
    virtual void SetMenu(int menu) = 0;
    virtual void RepaintAll() = 0;
    virtual void RepaintMeasurement() = 0;
    virtual void PleaseQueryXYValuesNOW() = 0;
    // 1 pre-balancing, 2 re-balancing (posted as 0x464); 0 posts nothing.
    virtual void SetPhase(int phase) = 0;
    virtual void trimpageNotification(const CtrimpageNotification& notification) = 0;
    virtual void WarningModeChanged(int warningMode) = 0;
    virtual CWeightPositionStore& GetWeightPositionStore() = 0;
    // Degrees by which a test weight is moved (speed-dependent).
    virtual int GetWeightIncrement() = 0;
    virtual int GetConfigurationNumber() = 0;
    // The menu number last given to SetMenu.
    virtual int GetMenu() const = 0;
};
