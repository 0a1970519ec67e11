// The guide page as its run sees it: soft-key menu, repaints, the request for XY values, the
// phase and the NC notification, the warning mode, the weight-position store and the test
// increment. The guide page implements it and owns the run; the run holds a reference.
// User-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalNotification.h"

namespace Trimguide {

class CWeightPositionStore;

// The run's notification record; its NC form is CPreBalNotification's (PreBalNotification.h).
using CtrimpageNotification = CPreBalNotification;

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

}  // namespace Trimguide
