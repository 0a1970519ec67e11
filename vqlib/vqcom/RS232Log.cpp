// The serial port's log component "RS232Comm" with the names and colours of its own levels.
#include "vqlib/vqcom/RS232Log.h"

namespace RS232 {

CLogComponent* g_pLogRS232Comm = nullptr;

namespace {

class CLogPublisherRS232Comm {
public:
    CLogPublisherRS232Comm() : m_Component("RS232Comm", &g_pLogRS232Comm)
    {
        m_Component.AddLevelDescription(RS232_LEVEL_INTERFACE, 0x707070u);
        m_Component.AddLevelDescription(RS232_LEVEL_DATA, 0xA0A0A0u);
    }

private:
    CLogComponent m_Component;
};

CLogPublisherRS232Comm g_PublisherRS232Comm;

}  // namespace

}  // namespace RS232
