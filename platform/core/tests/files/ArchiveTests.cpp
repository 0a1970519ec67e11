// The binary archive on real files: the byte layout of each value and of the text form, reading
// back, the end of the file inside a value, the wrong direction, and the class registry.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, the same as an empty file, so a missing file
// shows up only in the comparison that follows. Binary mode keeps each byte as it is on disk.
std::vector<unsigned char> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs `store` on a storing archive over archive.bin in `dir` and returns the bytes that reached
// the disk. The file stays there, so a test can open it again to read back; the next call with the
// same folder truncates it.
template <typename Store>
std::vector<unsigned char> Stored(const kvtest::TempDir& dir, Store store)
{
    const std::string path = dir / "archive.bin";
    {
        // The inner scope ends the archive and then the file it points to, before Bytes opens the
        // path again. Declaring the file first gives that order.
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    return Bytes(path);
}

// Catches the pointer the archive throws and returns its cause (-1: nothing thrown).
template <typename Action>
int ArchiveCauseOf(Action action)
{
    try {
        action();
    } catch (CArchiveException* e) {
        // The cause is copied out before Delete, which may free the exception object.
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(Archive, ValuesAreLittleEndianBackToBack)
{
    kvtest::TempDir dir;
    const auto bytes = Stored(dir, [](CArchive& ar) {
        ar << static_cast<BYTE>(1) << 3000 << static_cast<WORD>(0x0102) << static_cast<DWORD>(0xA0B0C0D0u)
           << static_cast<ULONGLONG>(2) << 1.0;
    });
    // Values follow each other without padding or type marks: 1 + 4 + 2 + 4 + 8 + 8 = 27 bytes.
    // 3000 is 0x0BB8, so B8 comes first; 1.0 is 0x3FF0000000000000, so its only non-zero bytes, F0
    // and 3F, come last.
    const std::vector<unsigned char> expected = {
        0x01,                                            // BYTE
        0xB8, 0x0B, 0x00, 0x00,                          // int 3000
        0x02, 0x01,                                      // WORD
        0xD0, 0xC0, 0xB0, 0xA0,                          // DWORD
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // ULONGLONG
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // double 1.0
    };
    EXPECT_EQ(bytes, expected);
}

TEST(Archive, CountFormsBySize)
{
    struct Case {
        DWORD_PTR count;
        std::vector<unsigned char> bytes;
    };
    // A count up to 0xFFFE takes two bytes. 0xFFFF in that place says that a 32-bit count follows,
    // so the count 0xFFFF itself needs the longer form. Four more FF bytes lead on to a 64-bit
    // count: 0x100000000 takes 2 + 4 + 8 = 14 bytes.
    const Case cases[] = {
        {3, {0x03, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
        {0x100000000ull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}},
    };
    kvtest::TempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(Stored(dir, [&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
        const std::string path = dir / "archive.bin";
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

TEST(Archive, TextFormsByLength)
{
    struct Case {
        int length;
        std::vector<unsigned char> prefix;
    };
    // Lengths up to 254 fit in one byte; 0xFF leads on to a 16-bit length. There 0xFFFE is the
    // mark of the wide form and 0xFFFF leads on to 32 bits, so 0xFFFD is the longest text with a
    // 16-bit length, and 0xFFFE already needs seven bytes before its characters.
    const Case cases[] = {{0, {0x00}},
                          {3, {0x03}},
                          {254, {0xFE}},
                          {255, {0xFF, 0xFF, 0x00}},
                          {0xFFFD, {0xFF, 0xFD, 0xFF}},
                          {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
                          {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}}};
    kvtest::TempDir dir;
    for (const Case& c : cases) {
        const CString text(std::string(static_cast<std::size_t>(c.length), 'x').c_str());
        const auto bytes = Stored(dir, [&](CArchive& ar) { ar << text; });
        // The size is asserted first because the comparison below walks the whole prefix and must
        // not run past the end of `bytes`.
        ASSERT_EQ(bytes.size(), c.prefix.size() + static_cast<std::size_t>(c.length)) << c.length;
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin())) << c.length;
        CFile file((dir / "archive.bin").c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back.GetLength(), c.length);
    }
}

// The wide form (0xFF, 0xFFFE, then the length and 16-bit characters) reads as UTF-8 text, short
// and with the 16-bit length; a wide text shorter than its length ends the file.
TEST(Archive, WideTextFormReadsAsUtf8)
{
    struct Case {
        std::vector<unsigned char> bytes;
        std::string text;  // empty: endOfFile
    };
    // After the wide mark the length is coded again as for a narrow text: 0xFF, then 2C 01, which
    // is 0x012C = 300 characters of two bytes each.
    std::vector<unsigned char> longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
    for (int i = 0; i < 300; ++i)
        longForm.insert(longForm.end(), {'z', 0x00});
    // The length counts 16-bit units, not bytes of the result: the three units '1', ',' and 0x00FC
    // become four bytes, since U+00FC is C3 BC in UTF-8. The last case announces three units, six
    // bytes, and holds only three bytes.
    const Case cases[] = {
        {{0xFF, 0xFE, 0xFF, 0x03, '1', 0x00, ',', 0x00, 0xFC, 0x00}, "1,\xc3\xbc"},
        {longForm, std::string(300, 'z')},
        {{0xFF, 0xFE, 0xFF, 0x03, '1', 0x00, ','}, ""},
    };
    kvtest::TempDir dir;
    const std::string path = dir / "wide.bin";
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CString text;
        if (c.text.empty()) {
            EXPECT_EQ(ArchiveCauseOf([&] { ar >> text; }), CArchiveException::endOfFile);
            continue;
        }
        ar >> text;
        EXPECT_EQ(std::string(text.GetString()), c.text);
    }
}

TEST(Archive, ReadsBackWhatItWrote)
{
    kvtest::TempDir dir;
    Stored(dir, [](CArchive& ar) { ar << -7 << 10.5 << CString("3.1") << static_cast<ULONGLONG>(9); });
    CFile file((dir / "archive.bin").c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    int i = 0;
    double d = 0;
    CString s;
    ULONGLONG n = 0;
    // The reads must repeat the types and the order of the writes, as nothing in the bytes tells
    // one value from the next.
    ar >> i >> d >> s >> n;
    EXPECT_EQ(i, -7);
    EXPECT_EQ(d, 10.5);
    EXPECT_STREQ(s.GetString(), "3.1");
    EXPECT_EQ(n, 9u);
    BYTE past = 0;
    // One more byte cannot be read, which shows that the four reads consumed exactly what was
    // written.
    EXPECT_EQ(ArchiveCauseOf([&] { ar >> past; }), CArchiveException::endOfFile);
}

TEST(Archive, EndOfFileInsideAValueOrAText)
{
    kvtest::TempDir dir;
    const std::string path = dir / "short.bin";
    // Two bytes where an int needs four; a text that announces five characters and has two; and a
    // text whose length consists of nothing but 0xFF up to the end of the file.
    const std::vector<std::vector<unsigned char>> files = {
        {0x01, 0x02}, {0x05, 'a', 'b'}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
    for (const auto& content : files) {
        WriteBytes(path, content);
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ArchiveCauseOf([&] {
                      // The size selects the read: only the int case has two bytes.
                      if (content.size() == 2) {
                          int value = 0;
                          ar >> value;
                      } else {
                          CString text;
                          ar >> text;
                      }
                  }),
                  CArchiveException::endOfFile);
    }
}

TEST(Archive, BoolIsOneByteAndAnyNonZeroByteReadsTrue)
{
    kvtest::TempDir dir;
    EXPECT_EQ(Stored(dir, [](CArchive& ar) { ar << true << false; }), (std::vector<unsigned char>{0x01, 0x00}));
    const unsigned char bytes[] = {0x00, 0x01, 0x7F};
    CMemFile file(bytes, sizeof bytes);
    CArchive ar(&file, CArchive::load);
    // Each variable starts as the opposite of what its byte must give, so a read that left it
    // untouched would fail the test.
    bool values[3] = {true, false, false};
    ar >> values[0] >> values[1] >> values[2];
    EXPECT_FALSE(values[0]);
    EXPECT_TRUE(values[1]);
    EXPECT_TRUE(values[2]);
    EXPECT_EQ(ArchiveCauseOf([&] { ar >> values[0]; }), CArchiveException::endOfFile);
}

// The same bytes through a memory file as through a file on disk, and back.
TEST(Archive, MemoryFileHoldsTheArchiveBytes)
{
    kvtest::TempDir dir;
    const auto write = [](CArchive& ar) { ar << CString("3.1") << -1 << true << 2.5 << static_cast<ULONGLONG>(4); };
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        write(ar);
        ar.Close();
    }
    const auto onDisk = Stored(dir, write);
    EXPECT_EQ(std::vector<unsigned char>(memory.GetData().begin(), memory.GetData().end()), onDisk);

    // Writing left the position at the end of the memory file; without the rewind the first read
    // would find nothing.
    memory.SeekToBegin();
    CArchive ar(&memory, CArchive::load);
    CString version;
    int rpm = 0;
    bool flag = false;
    double angle = 0;
    ULONGLONG count = 0;
    ar >> version >> rpm >> flag >> angle >> count;
    EXPECT_STREQ(version.GetString(), "3.1");
    EXPECT_EQ(rpm, -1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(angle, 2.5);
    EXPECT_EQ(count, 4u);
    // A text whose length runs past the end of the memory is refused before it is read.
    const unsigned char shortText[] = {0x09, 'a', 'b'};
    CMemFile truncated(shortText, sizeof shortText);
    CArchive textAr(&truncated, CArchive::load);
    CString text;
    EXPECT_EQ(ArchiveCauseOf([&] { textAr >> text; }), CArchiveException::endOfFile);
}

TEST(Archive, WrongDirectionThrows)
{
    kvtest::TempDir dir;
    const std::string path = dir / "a.bin";
    WriteBytes(path, {1, 2, 3, 4});
    // The file is open both ways, so that a refusal can only come from the direction of the
    // archive and not from the file.
    CFile file(path.c_str(), CFile::modeReadWrite);
    CArchive loading(&file, CArchive::load);
    EXPECT_EQ(ArchiveCauseOf([&] { loading << 1; }), CArchiveException::readOnly);
    CArchive storing(&file, CArchive::store);
    int value = 0;
    EXPECT_EQ(ArchiveCauseOf([&] { storing >> value; }), CArchiveException::writeOnly);
}

// The smallest serialisable class: one int, written and read by the same Serialize, which asks the
// archive for its direction. Both branches must handle the same fields in the same order.
class CSampleRecord : public CObject {
    DECLARE_SERIAL(CSampleRecord)
public:
    int m_value = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_value;
        else
            ar >> m_value;
    }
};
IMPLEMENT_SERIAL(CSampleRecord, CObject, 1)

TEST(Archive, SerialClassesAreRegisteredAndCreatable)
{
    const CRuntimeClass* found = CRuntimeClass::FromName("CSampleRecord");
    // Asserted, not just expected, because the next line goes through `found`.
    ASSERT_EQ(found, RUNTIME_CLASS(CSampleRecord));
    std::unique_ptr<CObject> object(found->CreateObject());
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_TRUE(object->IsSerializable());
    EXPECT_EQ(CRuntimeClass::FromName("NoSuchClass"), nullptr);
    // CObject itself cannot be created by its runtime class, so the result is null and there is
    // nothing to free.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->CreateObject(), nullptr);

    kvtest::TempDir dir;
    // The cast holds because the object was made by CSampleRecord's own runtime class; `object`
    // keeps the ownership.
    auto* record = static_cast<CSampleRecord*>(object.get());
    record->m_value = 42;
    // Serialize is called directly, so neither class name nor schema number is written, just the
    // int: 42, 0, 0, 0.
    EXPECT_EQ(Stored(dir, [&](CArchive& ar) { record->Serialize(ar); }), (std::vector<unsigned char>{42, 0, 0, 0}));
}

}  // namespace
