// What the OPC client's tests share: the process's installation (registry file, default
// databases) and a test fixture with the simulated NC served and registered under the ProgID of
// the selected OPC connection, the process's connection held and connected in the caller's thread,
// the log captured and error boxes answered.
#pragma once

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/ncbridge/OPCItem.h"
#include "vqdll/ncbridge/testing/OpcTestInstallation.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/OpcDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ncbridgetest {

inline const kvtest::OdbcTestInstallation& Install()
{
    return kvtest::OpcTestInstallation();
}

inline std::string SelectedProgID()
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef("test");
    const std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release("test");
    return progId;
}

class ConnectedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Install();
        m_ProgID = SelectedProgID();
        m_pNC = std::make_unique<kvtest::CSimNcForTests>(m_ProgID, MinRate());
        ASSERT_TRUE(m_pNC->IsServing());
        m_pConnection = &COPCConnection::CreateInstance();
        m_pConnection->AddRef("test");
        ASSERT_EQ(m_pConnection->Connect(m_ProgID.c_str(), UseOwnThread()), 1);
    }
    void TearDown() override
    {
        if (m_pConnection == nullptr)
            return;
        m_pConnection->Disconnect();
        m_pConnection->Release("test");
    }
    virtual DWORD MinRate() const { return 0; }
    virtual int UseOwnThread() const { return 0; }
    COPCGroup& Group(DWORD rate = 100, COPCGroup::eMode mode = COPCGroup::OPCAsync)
    {
        return m_pConnection->CreateGroup(rate, mode);
    }

    platform::DebugOutputCapture m_Log;
    platform::ScopedMessageBoxAnswer m_Boxes;
    std::string m_ProgID;
    std::unique_ptr<kvtest::CSimNcForTests> m_pNC;
    COPCConnection* m_pConnection = nullptr;
};

}  // namespace ncbridgetest
