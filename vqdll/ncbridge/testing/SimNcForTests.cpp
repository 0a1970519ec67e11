/*
 * Builds the simulated NC, fills its table and only then starts and registers it, so that a client
 * finds the given values from the start.
 */
#include "vqdll/ncbridge/testing/SimNcForTests.h"

#include "platform/opc/simnc/SimGroup.h"

namespace kvtest {

CSimNcForTests::CSimNcForTests(const std::string& progId, DWORD minRate) : CSimNcForTests(progId, minRate, {}) {}

CSimNcForTests::CSimNcForTests(const std::string& progId, DWORD minRate, const std::vector<Value>& values)
{
    simnc::SimOptions options;
    options.progId = progId;
    options.minRate = minRate;
    options.machine = false;
    m_pNc = std::make_unique<simnc::SimNc>(options);
    for (const Value& value : values)
        m_pNc->Set(value.first, value.second);
    // Registration is skipped when the start fails; either failure shows only in m_Serving.
    m_Serving = m_pNc->Start(m_Dir / "nc.sock") && m_pNc->Register();
}

// Members are destroyed in reverse order: the server goes before m_Dir, which holds its socket.
CSimNcForTests::~CSimNcForTests() = default;

std::string CSimNcForTests::Shown(const std::string& path) const
{
    COleVariant value;
    if (!m_pNc->Get(path, &value))
        return {};
    return simnc::SimShown(value);
}

}  // namespace kvtest
