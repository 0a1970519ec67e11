// The two dispatch interfaces of the control, each described once by its table: _DTarvos (the 48
// methods the container calls, TarvosDispatch.cpp) and _DTarvosEvents (the 13 events the control
// fires, TarvosEvents.cpp). The tables answer Invoke and stand for the type library.
// Immutable static data of the library, readable from any thread.
#pragma once

#include "platform/com/DispatchTable.h"

class CTarvosCtrl;

// Dispatch ids of the events.
enum TarvosEventId : DISPID {
    eventUpdateSoftkeyList = 1,
    eventActiveXState = 2,
    eventNewAccessLevel = 3,
    eventResetSoftkeyList = 4,
    eventAddSoftkey = 5,
    eventDeleteSoftkey = 6,
    eventChangeSoftkey = 7,
    eventNewModuleDetected = 8,
    eventNewLanguageSelected = 9,
    eventEnvelopeFileTransfer = 10,
    eventPrebalancingStateChanged = 11,
    eventDisplayLayerLoaded = 12,
    eventNewMeasurementData = 13,
};

inline constexpr size_t kTarvosMethodCount = 48;
inline constexpr size_t kTarvosEventCount = 13;

const platform::com::DispatchTable<CTarvosCtrl>& TarvosDispatchInterface();
const platform::com::DispInterface& TarvosEventInterface();
// The interface and class identifiers of TarvosIds.h as GUIDs.
const IID& TarvosDispatchIid();
const IID& TarvosEventsIid();
const CLSID& TarvosClassId();
