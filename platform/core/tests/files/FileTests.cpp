// CFile and CStdioFile on real files in a private folder.
#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using kvtest::ReadFile;
using kvtest::TempDir;
using kvtest::WriteFile;

// Runs fn and returns the cause of the CFileException* it throws (deleting it), or -1.
template <typename Fn>
int FileCauseOf(Fn&& fn, LONG* osError = nullptr)
{
    // Only CFileException* is caught here, so anything else that fn throws leaves the helper and
    // fails the calling test. When nothing is thrown, *osError keeps its previous value, so check
    // the returned cause first.
    try {
        fn();
    } catch (CFileException* e) {
        const int cause = e->m_cause;
        if (osError)
            *osError = e->m_lOsError;
        // The exception arrives as a pointer to an object that the catcher has to release, so both
        // fields are copied out before Delete.
        e->Delete();
        return cause;
    }
    return -1;
}

TEST(CFileTest, BinaryRoundTripWithSeekAndLength)
{
    TempDir dir;
    const std::string path = dir / "data.bin";
    std::string bytes;
    // Since 7 and 256 share no factor, the pattern runs through all 256 byte values before
    // repeating. It therefore contains zeros, '\r' and '\n', and any translation of line breaks or
    // stop at a zero byte would change the length or the content.
    for (int i = 0; i < 3000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        EXPECT_EQ(file.GetPosition(), 3000u);
        file.Close();
    }
    // Without modeCreate the 3000 bytes stay in place. This constructor form throws if the open
    // fails, so no return value is checked.
    CFile file(path.c_str(), CFile::modeReadWrite);
    EXPECT_EQ(file.GetLength(), 3000u);

    struct SeekCase {
        LONGLONG offset;
        UINT from;
        ULONGLONG expected;
    };
    // The order matters, because the CFile::current cases start where the previous one ended: 100
    // + 50 = 150, then 150 - 10 = 140. An offset of -1 from the end of 3000 bytes gives 2999.
    // Seeking to 5000 is allowed and does not grow the file, as SeekToEnd below still returns
    // 3000.
    const SeekCase seeks[] = {{100, CFile::begin, 100}, {50, CFile::current, 150}, {-10, CFile::current, 140},
                              {-1, CFile::end, 2999},   {0, CFile::begin, 0},      {5000, CFile::begin, 5000}};
    for (const SeekCase& seek : seeks) {
        EXPECT_EQ(file.Seek(seek.offset, seek.from), seek.expected) << seek.offset << " from " << seek.from;
        EXPECT_EQ(file.GetPosition(), seek.expected);
    }

    file.Seek(1000, CFile::begin);
    char chunk[16];
    ASSERT_EQ(file.Read(chunk, sizeof chunk), sizeof chunk);
    EXPECT_EQ(std::string(chunk, sizeof chunk), bytes.substr(1000, 16));
    EXPECT_EQ(file.SeekToEnd(), 3000u);
    EXPECT_EQ(file.Read(chunk, sizeof chunk), 0u) << "at the end";
    // Five bytes remain from position 2995, so a request for 16 returns 5 and does not throw.
    file.Seek(-5, CFile::end);
    EXPECT_EQ(file.Read(chunk, sizeof chunk), 5u) << "fewer only at the end";

    // Shrinking to 10 and then growing to 20 must discard the old bytes 10 to 19. The final
    // comparison expects zeros there, not remains of the pattern.
    file.SetLength(10);
    EXPECT_EQ(file.GetLength(), 10u);
    file.SetLength(20);
    file.Flush();
    file.Close();
    const std::string after = ReadFile(path);
    EXPECT_EQ(after, bytes.substr(0, 10) + std::string(10, '\0'));
}

TEST(CFileTest, OpenModesAndFailures)
{
    TempDir dir;
    const std::string existing = dir / "existing.txt";
    ASSERT_TRUE(WriteFile(existing, "old content"));
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0750), 0);

    struct Case {
        const char* name;
        std::string path;
        UINT flags;
        bool opens;
        int cause;            // when it fails
        LONG osError;         // when it fails
        const char* content;  // of the file after open + close, when it opens
    };
    // The failing cases separate a missing last name (fileNotFound) from a missing parent folder
    // (badPath). No case creates missing.txt, so the second case that uses it also proves that the
    // failed read left no file behind.
    const Case cases[] = {
        {"read existing", existing, CFile::modeRead, true, 0, 0, "old content"},
        {"create truncates", existing, CFile::modeCreate | CFile::modeWrite, true, 0, 0, ""},
        {"no-truncate keeps", existing, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, true, 0, 0,
         "old content"},
        {"create new", dir / "new.txt", CFile::modeCreate | CFile::modeReadWrite, true, 0, 0, ""},
        {"read missing", dir / "missing.txt", CFile::modeRead, false, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND, nullptr},
        {"write missing without create", dir / "missing.txt", CFile::modeWrite, false, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND, nullptr},
        {"create in missing folder", dir / "nowhere/new.txt", CFile::modeCreate | CFile::modeWrite, false,
         CFileException::badPath, ERROR_PATH_NOT_FOUND, nullptr},
        {"open a folder", dir / "folder", CFile::modeRead, false, CFileException::accessDenied, ERROR_ACCESS_DENIED,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several cases share this file and "create truncates" empties it, so the content is
        // restored each time to keep the cases independent of their order.
        ASSERT_TRUE(WriteFile(existing, "old content"));
        CFile file;
        CFileException error;
        // Given an error object, Open reports failure through it and the FALSE result instead of
        // throwing.
        const BOOL opened = file.Open(c.path.c_str(), c.flags, &error);
        EXPECT_EQ(opened != FALSE, c.opens);
        if (c.opens) {
            file.Close();
            EXPECT_EQ(ReadFile(c.path), c.content);
        } else {
            EXPECT_EQ(error.m_cause, c.cause);
            EXPECT_EQ(error.m_lOsError, c.osError);
            // The thread's last error must match the code in the exception, so a caller that
            // passes no error object can still find the reason.
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.osError));
            EXPECT_STREQ(error.m_strFileName, c.path.c_str());
            EXPECT_EQ(file.m_hFile, CFile::hFileNull);
        }
    }
}

TEST(CFileTest, NewFilesAreNotOpenToEveryoneAndDescriptorsCloseOnExec)
{
    TempDir dir;
    CFile file;
    ASSERT_TRUE(file.Open((dir / "f.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
    struct stat st;
    ASSERT_EQ(::stat((dir / "f.txt").c_str(), &st), 0);
    // The mask leaves the bits outside 0640: execute for the owner, write and execute for the
    // group, everything for others. A stricter umask, giving 0600 for example, still passes, while
    // 0644 leaves 04 and fails.
    EXPECT_EQ(st.st_mode & ~0640u & 0777u, 0u) << std::oct << (st.st_mode & 0777);
    // With this flag, a program started through exec does not inherit the open descriptor.
    EXPECT_TRUE(::fcntl(file.m_hFile, F_GETFD) & FD_CLOEXEC);
}

TEST(CFileTest, ReadWriteAndSeekFailuresThrowHeapExceptions)
{
    TempDir dir;
    const std::string path = dir / "f.txt";
    ASSERT_TRUE(WriteFile(path, "0123456789"));

    // modeNoTruncate keeps the ten digits despite modeCreate, and the content check further down
    // depends on that.
    CFile writeOnly(path.c_str(), CFile::modeWrite | CFile::modeNoTruncate | CFile::modeCreate);
    char buffer[4];
    LONG osError = 0;
    EXPECT_EQ(FileCauseOf([&] { writeOnly.Read(buffer, sizeof buffer); }, &osError), CFileException::accessDenied);
    EXPECT_EQ(osError, ERROR_ACCESS_DENIED);
    EXPECT_EQ(FileCauseOf([&] { writeOnly.Seek(-1, CFile::begin); }, &osError), CFileException::badSeek);
    EXPECT_EQ(osError, ERROR_NEGATIVE_SEEK);

    CFile readOnly(path.c_str(), CFile::modeRead);
    EXPECT_EQ(FileCauseOf([&] { readOnly.Write("x", 1); }), CFileException::accessDenied);
    EXPECT_EQ(FileCauseOf([&] { readOnly.SetLength(0); }), CFileException::accessDenied);
    readOnly.Close();
    // After Close the cause is invalidFile, although reading was permitted by the open mode.
    EXPECT_EQ(FileCauseOf([&] { readOnly.Read(buffer, 1); }), CFileException::invalidFile) << "closed";
    // None of the refused operations may have changed the file, including SetLength(0) on the
    // read-only handle.
    EXPECT_EQ(ReadFile(path), "0123456789");

    // The opening constructor throws, as in MFC.
    EXPECT_EQ(FileCauseOf([&] { CFile missing((dir / "missing").c_str(), CFile::modeRead); }),
              CFileException::fileNotFound);
    EXPECT_EQ(FileCauseOf([&] { CFile::Remove((dir / "missing").c_str()); }), CFileException::fileNotFound);
    EXPECT_EQ(FileCauseOf([&] { CFile::Rename((dir / "missing").c_str(), (dir / "x").c_str()); }),
              CFileException::fileNotFound);
}

TEST(CFileTest, ExclusiveSharingExcludesOtherOpensAlsoInOtherProcesses)
{
    TempDir dir;
    const std::string path = dir / "shared.txt";
    ASSERT_TRUE(WriteFile(path, "x"));

    CFile first;
    ASSERT_TRUE(first.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone));
    CFile second;
    // Two readers can coexist here, since denying writers does not conflict with a handle opened
    // only for reading.
    ASSERT_TRUE(second.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CFileException error;
    CFile exclusive;
    EXPECT_FALSE(exclusive.Open(path.c_str(), CFile::modeReadWrite | CFile::shareExclusive, &error));
    EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
    // Both readers have to be closed before the exclusive open can succeed.
    first.Close();
    second.Close();
    ASSERT_TRUE(exclusive.Open(path.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive));

    // A second process sees the exclusive open too, and truncation waits for the check.
    kvtest::ChildProcess child([&] {
        CFile other;
        CFileException childError;
        // modeCreate would empty the file, so the refusal must come before any truncation. The
        // exit code is 0 only if the open fails with exactly a sharing violation.
        const BOOL opened = other.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite, &childError);
        return !opened && childError.m_cause == CFileException::sharingViolation ? 0 : 1;
    });
    ASSERT_TRUE(child.Started());
    exclusive.Write("kept", 4);
    // The parent waits before closing, so its exclusive hold covers the child's whole attempt.
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0);
    exclusive.Close();
    EXPECT_EQ(ReadFile(path), "kept");
}

TEST(CFileTest, NamesOfTheOpenFile)
{
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0750), 0);
    struct Case {
        std::string open;
        std::string path;
        const char* name;
        const char* title;
    };
    // The path has "sub/.." resolved away. The title loses only the last extension, so
    // "report.v2.txt" becomes "report.v2", and a leading dot as in ".profile" does not begin an
    // extension.
    const Case cases[] = {
        {dir / "sub/../report.v2.txt", dir / "report.v2.txt", "report.v2.txt", "report.v2"},
        {dir / "sub/noext", dir / "sub/noext", "noext", "noext"},
        {dir / "sub/.profile", dir / "sub/.profile", ".profile", ".profile"},
    };
    for (const Case& c : cases) {
        CFile file;
        ASSERT_TRUE(file.Open(c.open.c_str(), CFile::modeCreate | CFile::modeWrite)) << c.open;
        EXPECT_EQ(std::string(file.GetFilePath()), c.path);
        EXPECT_EQ(std::string(file.GetFileName()), c.name);
        EXPECT_EQ(std::string(file.GetFileTitle()), c.title);
    }
}

TEST(CFileTest, StatusOfAFile)
{
    TempDir dir;
    const std::string path = dir / "status.txt";
    ASSERT_TRUE(WriteFile(path, "12345"));
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    struct stat st;
    // The expected time comes from the file system itself, which avoids any comparison with the
    // current clock.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);

    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_size, 5u);
    // Equality, not a bit test: no attribute other than readOnly may be reported.
    EXPECT_EQ(status.m_attribute, CFile::readOnly);
    EXPECT_EQ(status.m_mtime.GetTime(), st.st_mtim.tv_sec);
    EXPECT_STREQ(status.m_szFullName, path.c_str());
    EXPECT_FALSE(CFile::GetStatus((dir / "missing").c_str(), status));
}

TEST(CStdioFileTest, ReadStringAcceptsBothLineBreaksAndWriteStringWritesAsGiven)
{
    TempDir dir;
    const std::string path = dir / "lines.txt";
    {
        CStdioFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        file.WriteString("first\r\n");
        file.WriteString("second\n\n");
        file.WriteString("lone\rreturn\r\n");
        file.WriteString("last without break");
    }
    // Even with typeText the bytes reach the disk unchanged. The inner scope has already destroyed
    // the writer, so nothing is left in its buffer.
    EXPECT_EQ(ReadFile(path), "first\r\nsecond\n\nlone\rreturn\r\nlast without break");

    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    std::vector<std::string> lines;
    CString line;
    // An empty line still counts as success, so the second '\n' after "second" yields "" without
    // ending the loop. A '\r' alone does not split a line, and final text without a break is still
    // returned once.
    while (file.ReadString(line))
        lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "lone\rreturn", "last without break"}));
    EXPECT_FALSE(file.ReadString(line)) << "still at the end";
}

TEST(CStdioFileTest, BufferFormKeepsTheBreakAndSplitsLongLines)
{
    TempDir dir;
    const std::string path = dir / "lines.txt";
    ASSERT_TRUE(WriteFile(path, "abcdefgh\r\nxy\n"));
    CStdioFile file(path.c_str(), CFile::modeRead);
    // Room for four characters and the terminating zero, so "abcdefgh" comes back as "abcd" and
    // "efgh". The "\r\n" left over is then delivered as a piece of its own, reduced to "\n".
    char buffer[5];
    std::vector<std::string> pieces;
    while (file.ReadString(buffer, sizeof buffer))
        pieces.emplace_back(buffer);
    EXPECT_EQ(pieces, (std::vector<std::string>{"abcd", "efgh", "\n", "xy\n"}));
}

TEST(CStdioFileTest, PositionsStayRightAcrossBufferedReadsSeeksAndWrites)
{
    TempDir dir;
    const std::string path = dir / "mixed.txt";
    ASSERT_TRUE(WriteFile(path, "alpha\nbeta\ngamma\n"));
    CStdioFile file(path.c_str(), CFile::modeReadWrite);
    CString line;
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(file.GetPosition(), 6u) << "the read-ahead is not counted";
    char raw[4] = {};
    // Read must continue at the logical position 6, taking bytes 6 to 9, even if the stream has
    // already buffered more of the file.
    EXPECT_EQ(file.Read(raw, 4), 4u);
    EXPECT_EQ(std::string(raw, 4), "beta");
    file.Write("!", 1);  // replaces the '\n' after "beta"
    // The write went to offset 10, so reading resumes at 11 with "gamma".
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "gamma");
    file.SeekToBegin();
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_STREQ(line, "alpha");
    ASSERT_TRUE(file.ReadString(line));
    // The break at offset 10 is gone, so the two lines now read as one. Stale buffered data would
    // still show "beta".
    EXPECT_STREQ(line, "beta!gamma");
    file.Close();
    EXPECT_EQ(ReadFile(path), "alpha\nbeta!gamma\n");
}

}  // namespace
