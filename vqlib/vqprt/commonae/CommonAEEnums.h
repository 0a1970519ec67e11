// The codes of the device-neutral acoustic-emission layer: device types of modules and
// envelopes, the record index of envelope parameters, the reasons of its callbacks and the
// states of a device wrapper. Constants only.
#pragma once

namespace CommonAE {

// Device type of a module or an envelope (CommonAEEnums::Harrier, ...; a namespace of its own,
// so that the names stay apart from the device namespaces).
namespace CommonAEEnums {
enum Type : int { InvalidHarrier = 0, InvalidAE = 1, Harrier = 2, AE = 3 };
}

// The record an envelope parameter belongs to.
namespace CommonEnvelopeEnums {
enum Index : int { MinimumValue = 0, MaximumValue = 1, CurrentValue = 2 };
}

// Reason passed to every callback of the layer.
enum AEReason : int { AESuccess = 0, AETimeout = 1, AEError = 2, AEIndication = 3, AESuccessButValuesChanged = 4 };

// What a device wrapper is doing.
enum AESetState : int {
    AESet_Idle = 0,
    AESet_MinimumRequest = 1,
    AESet_MaximumRequest = 2,
    AESet_GetEnvelopeRequest = 3,
    AESet_SetEnvelopeRequest = 4,
    AESet_ActiveSetRequest = 5,
    AESet_DeleteEnvelopeRequest_GetSet = 6,
    AESet_DeleteEnvelopeRequest_Delete = 7
};

}  // namespace CommonAE
