// CSimByteMode: a module that does not speak bus frames for a while (a bootstrap loader) takes
// the link's bytes in front of the module peer's frame splitter. The peer hands every piece it
// reads to Feed and passes what Feed returns on to its frames.
// Runs on the module peer's link thread; owned by the peer (CSimModule::SetByteMode).
#pragma once

#include "platform/core/Types.h"

#include <span>

namespace simmodule {

class CSimByteMode {
public:
    virtual ~CSimByteMode() = default;
    // Takes what it wants from the front of `bytes`; returns the rest, for the frames.
    virtual std::span<const BYTE> Feed(std::span<const BYTE> bytes) = 0;
};

}  // namespace simmodule
