// The command codes and sub-codes that every simulated module family reads alike, for the
// simulation's sources. Pure data.
#pragma once

#include "platform/core/Types.h"

namespace simmodule {

// Commands (start byte of a request and of its answer).
inline constexpr BYTE kKeepAliveCommand = 0x04;
inline constexpr BYTE kModuleStateCommand = 0x08;
inline constexpr BYTE kSetsCommand = 0x10;
inline constexpr BYTE kConfigurationCommand = 0x11;
inline constexpr BYTE kHardwareIdCommand = 0x18;
// Measured values: speed or first value, second value, vector, diagnosis value.
inline constexpr BYTE kValue1Command = 0x1C;
inline constexpr BYTE kValue2Command = 0x1D;
inline constexpr BYTE kVectorValueCommand = 0x1E;
inline constexpr BYTE kDiagnosisValueCommand = 0x1F;

// Sub-codes of the configuration command.
inline constexpr BYTE kModuleConfigurationSubCode = 4;
inline constexpr BYTE kIdentificationSubCode = 8;
inline constexpr BYTE kDiagnosisSubCode = 9;

// Marks the last block in the block byte of a block transfer.
inline constexpr BYTE kLastBlock = 0x80;

}  // namespace simmodule
