// What the key and query tables of the two balancer module classes (ZUV and DUZ) share: the
// short names of the menu kinds their key rows belong to and the configuration blocks both ask
// for at start-up. Constants only.
#pragma once

#include "vqapp/tarvos/modules/BalancerModule.h"

// A key row of the menus of both pre-balancing kinds (B), of the old kind only (O).
inline constexpr CBalancerModule::Set B = CBalancerModule::Set::kBoth;
inline constexpr CBalancerModule::Set O = CBalancerModule::Set::kOld;

// The start-up query chain: configuration blocks 1, 0, 3 and 4.
inline const CDeviceModule::QueryStep kBalancerChain[] = {{17, 1}, {17, 0}, {17, 3}, {17, 4}};
