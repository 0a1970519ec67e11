// Stand-in loader images of the older modules' bootstrap chain, for tests and the demonstration.
// The real images are code of the modules' processor and come with the module firmware; these
// have the same roles, sizes and text form, so that the firmware loader reads, converts and sends
// them exactly as it would the real ones, and the simulated hex loader (SimHexLoader.h) tells
// them apart by content:
//
//   resource  role                              text                              bytes sent
//   6000      first-level loader                64 hex digits                     32
//   6002      second-level loader               120 hex digits                    60
//   6003      second-level loader (EInit)       120 hex digits                    60
//   6004      hex loader                        584 hex digits                    292
//   6005      shell                             31 Intel HEX lines, CR LF, 2267   1180
//
// The content is a fixed pseudo-random sequence per resource number (the shell's records carry
// correct checksums and end with the end record). Pure functions; any thread.
#pragma once

#include "SimDevices.h"

#include <string>

namespace simmodule {

inline constexpr int kLoaderLevel1 = 6000;
inline constexpr int kLoaderLevel2 = 6002;
inline constexpr int kLoaderLevel2EInit = 6003;
inline constexpr int kLoaderHexLoader = 6004;
inline constexpr int kLoaderShell = 6005;

// The resource numbers of the chain, in the order the loader sends them (6002 or 6003 second).
inline constexpr int kLoaderResources[] = {kLoaderLevel1, kLoaderLevel2, kLoaderLevel2EInit, kLoaderHexLoader,
                                           kLoaderShell};

// The text form of a stand-in image (as the installation's "<resource>.txt" holds it); empty for
// a number that is not one of the five.
std::string StandInLoaderText(int resource);
// The bytes that reach the module for that text: hex pairs as bytes, ':' CR LF as they are.
Bytes StandInLoaderBytes(int resource);

}  // namespace simmodule
