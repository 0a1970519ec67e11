// CSimNcForTests: the simulated NC served in the test process for the tests of the OPC client and
// of its users: started on a socket in a folder of its own, registered (in the process's registry
// file) under the ProgID of the selected OPC connection, its default rows still so that tests set
// the values they need. Shown gives a value as "<type number>:<text>" for comparing.
// Threads: made and destroyed by the test's thread; Set and Fail from any thread.
// Ownership: owns the server and its folder; stops serving when destroyed.
#pragma once

#include "platform/opc/simnc/SimNc.h"
#include "platform/testing/TempDir.h"

#include "platform/com/OleVariant.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

class CSimNcForTests {
public:
    using Value = std::pair<std::string, COleVariant>;

    explicit CSimNcForTests(const std::string& progId = simnc::kDefaultProgId, DWORD minRate = 0);
    // With `values` in its table before it serves, as an NC that starts with its items.
    CSimNcForTests(const std::string& progId, DWORD minRate, const std::vector<Value>& values);
    ~CSimNcForTests();
    CSimNcForTests(const CSimNcForTests&) = delete;
    CSimNcForTests& operator=(const CSimNcForTests&) = delete;

    bool IsServing() const { return m_Serving; }
    simnc::SimNc& Nc() { return *m_pNc; }
    void Set(const std::string& path, const COleVariant& value) { m_pNc->Set(path, value); }
    void Fail(const std::string& path) { m_pNc->Fail(path); }
    // The path's value as "<type number>:<text>"; empty for a path not in the table.
    std::string Shown(const std::string& path) const;

private:
    TempDir m_Dir;
    std::unique_ptr<simnc::SimNc> m_pNc;
    bool m_Serving = false;
};

}  // namespace kvtest
