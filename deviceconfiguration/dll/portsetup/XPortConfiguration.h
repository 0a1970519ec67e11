// CXPortConfiguration: portsetup's one adapter finder, which keeps the result of the last
// address assignment (OnSetIPAddress). Created by Init and deleted by Done, on the caller's
// thread.
#pragma once

#include "deviceconfiguration/lib/XPort.h"

class CXPortConfiguration : public Lantronix::CXPort {
public:
    void OnSetIPAddress(int ok) override { m_SetIPAddressResult = ok; }
    int GetSetIPAddressResult() const { return m_SetIPAddressResult; }
    void ResetSetIPAddressResult() { m_SetIPAddressResult = 0; }

private:
    int m_SetIPAddressResult = 0;
};
