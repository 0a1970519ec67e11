// CCOMThreadAsyncInterface: the exported interface of an object that takes work on a COM
// apartment thread of the OPC client: the thread hands it a message that was posted to it, or
// gives a message back that it will no longer run. It has no data; the library's own connection
// work goes through COPCAsyncInterface.
// Threads: the calls arrive on the COM thread. Ownership: the implementer owns its messages.
#pragma once

#include "vqdll/ncbridge/NcbridgeExport.h"

class NCBRIDGE_API CCOMThreadAsyncInterface {
public:
    CCOMThreadAsyncInterface();
    CCOMThreadAsyncInterface(const CCOMThreadAsyncInterface& other);
    CCOMThreadAsyncInterface& operator=(const CCOMThreadAsyncInterface& other);

    // Runs a message posted to the COM thread.
    virtual void OnAsyncMessage(void* message) = 0;
    // Takes back a posted message that will not run (its thread ended first).
    virtual void OnAsyncMessageDropped(void* message) = 0;

protected:
    // Not deleted through the interface.
    ~CCOMThreadAsyncInterface();
};
