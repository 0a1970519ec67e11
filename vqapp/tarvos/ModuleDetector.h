// CModuleDetector: what the control remembers while it learns the devices on the bus. It paces
// the identification requests to addresses without a module object (one per address and second
// of the local clock, told by a stamp of its second and millisecond), remembers the addresses whose
// NewModuleDetected was fired (never cleared, so a module that goes and comes is announced
// once), and holds the page of the /startpage option until its module is announced. Decisions
// only: the control sends the telegrams and fires the events.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class CModuleDetector {
public:
    // Bus addresses 0..255 each have a stamp and a flag.
    static constexpr int kAddressCount = 256;

    // (second << 16) + millisecond of the local clock now.
    static DWORD CurrentStamp();

    // Whether the address without a module object may be asked for its identification at
    // `stamp`: in another second of the clock than the last request (the stamps more than 4096
    // apart, either way round, so that the minute's wrap does not hold a request back); the
    // stamp is kept when it may. Stamp 0 counts as a request in second 0.
    bool TakeIdentificationTurn(int address, DWORD stamp);
    // True the first time for an address (the module is to be announced), false afterwards.
    bool MarkDetected(int address);

    // The /startpage option: the page to show when the module at `address` is announced.
    void SetStartPage(int address, int page);
    // The start page for `address` once (0 when there is none or it is another module's); the
    // option is used up by it.
    int TakeStartPage(int address);

private:
    DWORD m_identificationStamps[kAddressCount] = {};  // (second << 16) + ms of the last request, by address
    BYTE m_moduleDetected[kAddressCount] = {};         // NewModuleDetected fired, by address
    int m_nStartModule = 0;                            // module of the /startpage option; 0 none
    int m_nStartPage = 0;
};
