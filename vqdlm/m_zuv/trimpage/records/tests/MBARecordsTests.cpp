// The balancer module records: values taken from the module without a range check (shown as
// "--" outside the range), the defaults before the first set, and the configuration record.
#include "vqdlm/m_zuv/trimpage/records/MBARecords.h"

#include <gtest/gtest.h>

namespace mbarecordstests {

using namespace Trimpage;

namespace {

TEST(MBASet, BuiltInDefaultsBeforeTheModulesSet)
{
    CMBASet set;
    EXPECT_EQ(set.m_SetNumber.GetValue(), 1);
    EXPECT_EQ(set.m_InternalRpm.GetValue(), 30000);
    EXPECT_EQ(set.m_UnbalanceLimit1.GetValue(), 10);
    EXPECT_EQ(set.m_MaxBalancingTime.GetValue(), 90);
    EXPECT_EQ(set.m_SampleAndHold.GetValue(), 1);
    // Zero lies below the range 1..3 until the module's set has come.
    EXPECT_EQ(set.m_NumberOfMeasurements.GetValue(), 0);
    EXPECT_STREQ(set.m_NumberOfMeasurements.FormatValue(), "--");
    EXPECT_STREQ(set.m_RpmLimit1.FormatValue(), "3000");
}

TEST(MBASet, ModuleValuesAreTakenWithoutARangeCheck)
{
    CMBASet set;
    EXPECT_EQ(set.SetRpmInput(5), 5);
    EXPECT_EQ(set.m_RpmInput.GetValue(), 5);
    EXPECT_EQ(set.m_RpmInput.GetStored(), 5);
    EXPECT_TRUE(set.m_RpmInput.IsUnchanged());
    EXPECT_STREQ(set.m_RpmInput.FormatValue(), "--");
    EXPECT_EQ(set.m_RpmInput.m_received, 0);
    EXPECT_EQ(set.SetRpmInput(2), 2);
    EXPECT_STREQ(set.m_RpmInput.FormatValue(), "2");
    EXPECT_EQ(set.SetInternalRpm(0xFFFF), 0xFFFF);
    EXPECT_EQ(set.m_InternalRpm.GetValue(), 0xFFFF);
    EXPECT_EQ(set.m_InternalRpm.GetMin(), 100);
    EXPECT_EQ(set.m_InternalRpm.GetMax(), 30000);
    EXPECT_STREQ(set.m_InternalRpm.FormatDefault(), "30000");
}

TEST(MBAConfiguration, SixParametersInRecordOrder)
{
    CMBAConfiguration config;
    EXPECT_EQ(config.m_baudRate.GetValue(), 5);
    EXPECT_EQ(config.SetFromModule(0, 25), 25);
    EXPECT_EQ(config.m_baudRate.GetValue(), 25);
    EXPECT_STREQ(config.m_baudRate.FormatValue(), "--");
    EXPECT_EQ(config.SetFromModule(3, 7), 7);
    EXPECT_EQ(config.m_assignedSlave.GetStored(), 7);
    EXPECT_EQ(config.SetFromModule(6, 9), 9);  // no such parameter
}

}  // namespace

}  // namespace mbarecordstests
