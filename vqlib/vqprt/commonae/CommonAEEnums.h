// The codes of the device-neutral acoustic-emission layer: device types of modules and
// envelopes and the record index of envelope parameters. Constants only.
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

}  // namespace CommonAE
