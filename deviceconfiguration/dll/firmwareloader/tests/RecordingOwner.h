// A transport owner for the tests: records what a flasher connection tells it, in order.
// Used on the thread that runs the transport.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Communication.h"

#include <string>
#include <vector>

namespace flashtest {

class CRecordingOwner : public Flash::CIFFromCommunication {
public:
    void OnConnectionEstablished(int success) override { events.push_back(success ? "connected" : "failed"); }
    void OnDataReceived(Base::CDataBuffer data) override
    {
        received.append(reinterpret_cast<const char*>(data.m_pData), data.m_nLength);
        ++chunks;
        if (data.m_nLength > largestChunk)
            largestChunk = data.m_nLength;
    }
    void OnCommunicationInterrupted() override { events.push_back("interrupted"); }
    void OnCommunicationResumed() override { events.push_back("resumed"); }
    void OnCommunicationError() override { events.push_back("error"); }

    bool Saw(const std::string& event) const
    {
        for (const std::string& e : events) {
            if (e == event)
                return true;
        }
        return false;
    }

    std::vector<std::string> events;
    std::string received;
    size_t chunks = 0;
    DWORD largestChunk = 0;
};

}  // namespace flashtest
