// The timeout and retries of the balancer mappers' requests, the same on every machine.
#pragma once

inline constexpr int kTimeout = 500;  // ms
inline constexpr int kRetries = 3;
