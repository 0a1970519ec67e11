// The screw method's test screw chosen by the NC's test weight (in 1/100 g) from the simulated NC
// over the OPC client: the first screw at least as heavy (a few 1/100000 g lighter still
// counts), the last when all are lighter; the middle screw stays when the NC's path fails,
// when the link names no item and when the OPC client is not connected; an empty screw table
// keeps its test screw index -1.
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingMethod.h"

#include "RunTestSupport.h"
#include "platform/core/Registry.h"
#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/testing/SimNcForTests.h"
#include "vqdll/plantdata/OpcDatabase.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <memory>
#include <string>

namespace ScrewNcTestWeightTests {

using namespace Trimguide;

namespace {

constexpr const char* kScrewNcColumn = "trimpageInterfaceFromNcTestWeight";
constexpr const char* kScrewNcPath = "/NC/TestWeight";
constexpr const char* kScrewNcOwner = "screw test";

// Writes the test weight's link cell of the active OPC connection; the ProgID of its server.
std::string ScrewNcLink(const char* path, const char* type)
{
    COpcDatabase& opc = COpcDatabase::GetInstance();
    opc.AddRef(kScrewNcOwner);
    EXPECT_EQ(opc.SetOpcLinkDescription(opc.GetSelectedConnectionName(), kScrewNcColumn, path, type), 1);
    std::string progId = opc.GetSelectedOpcServer().GetString();
    opc.Release(kScrewNcOwner);
    return progId;
}

class ScrewNcTestWeight : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool systemDatabase = [] {
            platform::SetRegistryFile(pbtest::RunInstallation::Install().Dir() / "registry.reg");
            CString error;
            EXPECT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
            return true;
        }();
        (void)systemDatabase;
        const std::string progId = ScrewNcLink(kScrewNcPath, "UI4");
        m_pNC = std::make_unique<kvtest::CSimNcForTests>(progId);
        ASSERT_TRUE(m_pNC->IsServing());
        m_pConnection = &COPCConnection::CreateInstance();
        m_pConnection->AddRef(kScrewNcOwner);
        ASSERT_EQ(m_pConnection->Connect(progId.c_str(), 0), 1);

        PreBalDB::CScrewArray array;
        for (double weight : {5.0, 10.0, 20.0})
            array.Add(PreBalDB::CScrew("S" + std::to_string(static_cast<int>(weight)), weight));
        m_Db.ReadScrewTable("T").SetScrewArray(array);
        ASSERT_EQ(m_Db.WriteScrewTable(), 1);
        m_Row.SetScrewTableName("T");
        m_Row.SetNumberOfHoles(8);
        m_Row.SetNumberOfScrews(2);
    }
    void TearDown() override
    {
        ScrewNcLink("", "");
        if (m_pConnection == nullptr)
            return;
        m_pConnection->Disconnect();
        m_pConnection->Release(kScrewNcOwner);
    }
    int TestScrewIndex() { return CScrewBalancingMethod(m_Row, 0, 4).GetTestScrewIndex(); }

    pbtest::RunInstallation m_Installation;
    std::unique_ptr<kvtest::CSimNcForTests> m_pNC;
    COPCConnection* m_pConnection = nullptr;
    PreBalDB::CPreBalDatabase m_Db{"M1-3"};
    PreBalDB::CScrewCompensationTableEntry& m_Row{
        m_Db.ReadConfiguration("P").CreateSinglePlane().CreateScrewCompensationTableEntry()};
};

TEST_F(ScrewNcTestWeight, TheFirstScrewAtLeastAsHeavyIsTheTestScrew)
{
    struct Case {
        const char* name;
        const char* type;   // what the link asks for
        COleVariant value;  // the NC's test weight in 1/100 g
        int index;          // of the screws 5, 10 and 20 g
    };
    const Case cases[] = {
        {"1 g: the lightest", "UI4", COleVariant(100, VT_UI4), 0},
        {"10 g: the screw of that weight", "UI4", COleVariant(1000, VT_UI4), 1},
        {"15 g: the next heavier", "UI4", COleVariant(1500, VT_UI4), 2},
        {"25 g: heavier than all, the last", "UI4", COleVariant(2500, VT_UI4), 2},
        {"10.000005 g as text: within the tolerance", "BSTR", COleVariant("1000.0005"), 1},
        {"10.00002 g as text: beyond it", "BSTR", COleVariant("1000.002"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrewNcLink(kScrewNcPath, c.type);
        m_pNC->Set(kScrewNcPath, c.value);
        EXPECT_EQ(TestScrewIndex(), c.index);
    }
    // The item was read once and left the NC with the method's constructor.
    EXPECT_EQ(m_pNC->Nc().ItemCount(kScrewNcPath), 0);
}

TEST_F(ScrewNcTestWeight, WithoutATestWeightTheMiddleScrewStays)
{
    m_pNC->Set(kScrewNcPath, COleVariant(2500, VT_UI4));
    ASSERT_EQ(TestScrewIndex(), 2);

    m_pNC->Fail(kScrewNcPath);
    EXPECT_EQ(TestScrewIndex(), 1) << "the NC's path fails";

    m_pNC->Set(kScrewNcPath, COleVariant(2500, VT_UI4));
    ScrewNcLink("", "");
    EXPECT_EQ(TestScrewIndex(), 1) << "no link";

    ScrewNcLink(kScrewNcPath, "UI4");
    m_Row.SetScrewTableName("none stored");
    EXPECT_EQ(TestScrewIndex(), -1) << "no screw table: no screw to choose";

    m_Row.SetScrewTableName("T");
    m_pConnection->Disconnect();
    EXPECT_EQ(TestScrewIndex(), 1) << "not connected";
}

}  // namespace

}  // namespace ScrewNcTestWeightTests
