// The weight-position record in its 46-byte file form, through a real archive file.
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPos2Plane.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace WeightPos2PlaneTests {

using namespace Trimguide;

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the record by non-const reference because Serialize serves both storing and loading.
Bytes Store(const kvtest::TempDir& dir, WeightPos2Plane& record)
{
    const std::string path = dir / "record.bin";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        record.Serialize(ar);
        // Closing the archive flushes its buffer, and the end of the block closes the file, so the
        // stream below reads the complete record.
        ar.Close();
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WeightPos2Plane Load(const kvtest::TempDir& dir, const Bytes& bytes)
{
    const std::string path = dir / "in.bin";
    {
        // Binary mode keeps bytes such as 0x0A unchanged; text mode on Windows would expand them
        // and shift the fields behind.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    WeightPos2Plane record;
    record.Serialize(ar);
    return record;
}

// Copies the bytes because offsets such as 5 and 13 are not aligned for a double. The caller must
// make sure that eight bytes follow the offset.
double DoubleAt(const Bytes& bytes, std::size_t offset)
{
    double value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

WeightPos2Plane Example()
{
    WeightPos2Plane record;
    record.m_PositionsStored = true;
    record.m_RPM = 3000;
    // 10.5 and 190.25 are exact in binary, so the tests can compare them without a tolerance.
    record.m_Plane1Positions(0, 0) = 10.5;
    record.m_Plane1Positions(1, 0) = 190.25;
    record.m_SinglePlaneRecord = true;
    return record;
}

TEST(WeightPos2Plane, FortySixBytesInFieldOrder)
{
    kvtest::TempDir dir;
    WeightPos2Plane record = Example();
    record.m_Reserved1 = 7;
    record.m_Reserved2 = -1;
    const Bytes bytes = Store(dir, record);
    // The sum is 1 flag byte, 4 for the speed, 16 for plane 1, 4 reserved, 16 for plane 2, 4
    // reserved and 1 flag byte.
    ASSERT_EQ(bytes.size(), 46u);
    // The flag, then 3000 = 0x0BB8 with its low byte first.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 5), (Bytes{0x01, 0xB8, 0x0B, 0x00, 0x00}));
    EXPECT_EQ(DoubleAt(bytes, 5), 10.5);
    EXPECT_EQ(DoubleAt(bytes, 13), 190.25);
    EXPECT_EQ(Bytes(bytes.begin() + 21, bytes.begin() + 25), (Bytes{7, 0, 0, 0}));
    EXPECT_EQ(DoubleAt(bytes, 25), 0.0);
    EXPECT_EQ(DoubleAt(bytes, 33), 0.0);
    EXPECT_EQ(Bytes(bytes.begin() + 41, bytes.begin() + 45), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(bytes[45], 0x01);

    const WeightPos2Plane back = Load(dir, bytes);
    EXPECT_EQ(back.m_Plane1Positions, record.m_Plane1Positions);
    EXPECT_EQ(back.m_Plane2Positions.RowNo(), 2u);
    EXPECT_EQ(back.m_Reserved1, 7);
    EXPECT_EQ(back.m_Reserved2, -1);
    EXPECT_EQ(back.m_RPM, 3000);
    // Store needs a record it may modify, and back is const, hence the copy.
    WeightPos2Plane again = back;
    EXPECT_EQ(Store(dir, again), bytes);
}

TEST(WeightPos2Plane, AnyNonzeroFlagByteReadsAsOne)
{
    kvtest::TempDir dir;
    WeightPos2Plane record = Example();
    Bytes bytes = Store(dir, record);
    for (unsigned char flag : {0x00, 0x01, 0x02, 0xFF}) {
        bytes[0] = flag;
        bytes[45] = flag;
        WeightPos2Plane back = Load(dir, bytes);
        EXPECT_EQ(back.m_PositionsStored, flag != 0);
        EXPECT_EQ(back.m_SinglePlaneRecord, flag != 0);
        // Writing normalises the flags: a byte read as 0x02 or 0xFF goes back to the file as 1.
        const Bytes written = Store(dir, back);
        EXPECT_EQ(written[0], flag != 0 ? 1 : 0);
        EXPECT_EQ(written[45], flag != 0 ? 1 : 0);
    }
}

TEST(WeightPos2Plane, FileEndingInsideTheRecordThrowsEndOfFile)
{
    kvtest::TempDir dir;
    WeightPos2Plane record = Example();
    Bytes bytes = Store(dir, record);
    // Cuts off just the last flag byte, so the fields before it can be read and the exception
    // comes at the very end.
    bytes.resize(45);
    try {
        Load(dir, bytes);
        ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        // MFC exceptions are caught by pointer and must be released with Delete, not with the
        // delete operator.
        e->Delete();
    }
}

TEST(WeightPos2Plane, IsASerialClass)
{
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName("WeightPos2Plane");
    ASSERT_NE(runtimeClass, nullptr);
    // CreateObject hands the new object to the caller, so the unique_ptr has to free it.
    std::unique_ptr<CObject> object(runtimeClass->CreateObject());
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(WeightPos2Plane)));
}

}  // namespace

}  // namespace WeightPos2PlaneTests
