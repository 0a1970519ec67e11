// The timeout and retries of the balancer mappers' requests, the same on every machine.
#pragma once

namespace Trimguide {

inline constexpr int kTimeout = 500;  // ms
inline constexpr int kRetries = 3;

}  // namespace Trimguide
