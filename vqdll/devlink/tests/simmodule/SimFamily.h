// A device family's simulated module: a module with state of its own (stored sets,
// configurations, switches that make it fail, answer late or stay silent, telegrams it sends by
// itself). The module peer (SimModule.h) creates one per configured module whose device type
// has a family, offers it every good telegram addressed to the module (or to 0) before its own
// answer table, and stops it before the link closes.
//
// Threads: OnTelegram runs on the peer's link thread; the family's own methods may be called
// from any thread and lock the family's state; a family that sends by itself runs its own
// thread, which Stop ends. Owned by the module peer.
#pragma once

#include "SimDevices.h"

#include <functional>
#include <memory>

namespace simmodule {

class CSimFamilyModule {
public:
    // Frames and writes a telegram on the link (false without a link); callable from any thread.
    using Sender = std::function<bool(const Bytes& telegram)>;

    virtual ~CSimFamilyModule() = default;

    // A good telegram addressed to the module or to all. True when the family dealt with it
    // (answered, scheduled an answer, stored it, or stayed silent on purpose); false leaves it to
    // the answer table.
    virtual bool OnTelegram(const Bytes& telegram) = 0;
    // Ends everything the family does by itself; nothing is sent afterwards.
    virtual void Stop() = 0;
};

// Makes the family module of `module` that sends through `send`.
using FamilyFactory = std::unique_ptr<CSimFamilyModule> (*)(const ModuleConfig& module, CSimFamilyModule::Sender send);

}  // namespace simmodule
