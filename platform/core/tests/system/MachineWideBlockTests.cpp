// The machine's shared blocks: names without a user, scoped by KV_SHARED_MEMORY_SCOPE; two
// users' processes share one block (whoever makes it); a block whose holders all ended counts
// as none (also when it is another user's, which is then used again); processes creating at once
// make one block; a block a peer cut short only fails reads; links put in a block's place are
// never used; and no name lock file is left behind.
#include "platform/core/MachineWideBlock.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/TestPrivileges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::MachineWideBlock;
using Join = MachineWideBlock::Join;

// Block size used by these tests. It must hold at least one Text, and its last valid offset is
// 231.
constexpr size_t kBytes = 232;

// A fixed-size record that is copied into and out of a block as plain bytes. A block filled with
// zeros reads back as the empty string.
struct Text {
    char text[16] = {};
};

Text MakeText(const char* text)
{
    Text t;
    // Copies at most 15 characters. The 16th byte stays zero from the initializer, so the text is
    // terminated even when it is cut.
    std::strncpy(t.text, text, sizeof t.text - 1);
    return t;
}

// A block name of this test process only.
std::string BlockName(const char* stem)
{
    return std::string("kv-test-") + stem + "-" + std::to_string(getpid());
}

// Linux shows shared memory objects as files under /dev/shm. The object name already starts with a
// slash, so the two parts are simply joined.
std::string ObjectPath(const std::string& name)
{
    return "/dev/shm" + platform::MachineWideBlockObjectName(name);
}

// Remembers the names that its tests use, so that objects left by a failed or skipped test are
// removed too.
class MachineWideBlockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Blocks another user could not remove stay; the machine's name lock never does.
        for (const std::string& name : m_names)
            shm_unlink(platform::MachineWideBlockObjectName(name).c_str());
        // Works out the lock's name from a block name: "/kv-machine-x" loses its last two
        // characters and becomes "/kv-machine.block-lock". Going through the naming function keeps
        // a scope in the name if one is set.
        std::string lock = platform::MachineWideBlockObjectName("x");
        lock.resize(lock.size() - 2);
        lock += ".block-lock";
        EXPECT_FALSE(std::filesystem::exists("/dev/shm" + lock));
        // Removed after the check, so that a leftover fails this test without failing the ones
        // that follow.
        shm_unlink(lock.c_str());
    }

    // Use this instead of BlockName for a block's name, or TearDown will not remove its object.
    std::string Name(const char* stem)
    {
        m_names.push_back(BlockName(stem));
        return m_names.back();
    }

    // Switching to a second user needs root; tests that depend on it skip without it.
    static bool CanActAsAnotherUser() { return ::geteuid() == 0; }

private:
    std::vector<std::string> m_names;
};

TEST(MachineWideBlockNames, NoUserInTheNameAndAScopeOfTheirOwn)
{
    struct Case {
        const char* scope;  // nullptr: none
        const char* objectName;
    };
    // An unset and an empty scope must give the same name. In the third case the space and the
    // slash of "run 7/b" each turn into an underscore.
    for (const Case& c : {Case{nullptr, "/kv-machine-korvel_cockpit"}, Case{"", "/kv-machine-korvel_cockpit"},
                          Case{"run 7/b", "/kv-machine-run_7_b-korvel_cockpit"}}) {
        SCOPED_TRACE(c.objectName);
        const kvtest::ScopedEnv scope("KV_SHARED_MEMORY_SCOPE", c.scope);
        EXPECT_EQ(platform::MachineWideBlockObjectName("korvel_cockpit"), c.objectName);
    }
    EXPECT_EQ(platform::MachineWideBlockObjectName("Global\\a/b"), platform::MachineWideBlockObjectName("a/b"));
    // A file name on Linux holds at most 255 bytes, so a long block name has to be shortened.
    EXPECT_LT(platform::MachineWideBlockObjectName(std::string(500, 'x')).size(), 255u);
}

TEST_F(MachineWideBlockTest, TwoUsersShareOneBlockWhoeverMakesIt)
{
    if (!CanActAsAnotherUser())
        GTEST_SKIP() << "needs root to act as a second user";
    for (const bool ordinaryUserFirst : {false, true}) {
        SCOPED_TRACE(ordinaryUserFirst ? "an ordinary user first" : "root first");
        const std::string name = Name(ordinaryUserFirst ? "user-first" : "root-first");
        // Starts at the value that is not expected, so the check after Create shows that the call
        // really set it.
        Join joined = Join::Existing;
        std::unique_ptr<MachineWideBlock> first;
        {
            // While this object lives, the thread of control acts as the unprivileged user; left
            // null, the pass stays root. The block pointer is declared outside the braces so that
            // it outlives the switch.
            std::unique_ptr<kvtest::ScopedUnprivileged> user;
            if (ordinaryUserFirst)
                user = std::make_unique<kvtest::ScopedUnprivileged>();
            first = MachineWideBlock::Create(name, kBytes, &joined);
            ASSERT_NE(first, nullptr);
            EXPECT_EQ(joined, Join::Created);
            const Text written = MakeText("first");
            ASSERT_TRUE(first->Write(0, &written, sizeof written));
        }
        struct stat status {};
        ASSERT_EQ(::stat(ObjectPath(name).c_str(), &status), 0);
        // The creation mode is normally narrowed by the umask: with 022, 0666 would end up as 0644
        // and the other user could not write. The full 0666 has to be there whoever creates the
        // block.
        EXPECT_EQ(status.st_mode & 0777, 0666u);
        EXPECT_EQ(status.st_uid, ordinaryUserFirst ? kvtest::kUnprivilegedUser : 0u);

        std::unique_ptr<MachineWideBlock> second;
        {
            std::unique_ptr<kvtest::ScopedUnprivileged> user;
            if (!ordinaryUserFirst)
                user = std::make_unique<kvtest::ScopedUnprivileged>();
            // Makes sure the second step really runs as someone other than the creator; otherwise
            // the sharing checks would pass without testing two users.
            ASSERT_NE(::geteuid(), ordinaryUserFirst ? kvtest::kUnprivilegedUser : 0u);
            second = MachineWideBlock::Create(name, kBytes, &joined);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(joined, Join::Existing);
            Text read;
            ASSERT_TRUE(second->Read(0, &read, sizeof read));
            EXPECT_STREQ(read.text, "first");
            // Open needs neither size nor join result. This reader ends with the braces, so it
            // does not count as a holder in the steps below.
            const std::unique_ptr<MachineWideBlock> reader = MachineWideBlock::Open(name);
            ASSERT_NE(reader, nullptr);
            ASSERT_TRUE(reader->Read(0, &read, sizeof read));
            EXPECT_STREQ(read.text, "first");
        }
        // The block lives while any holder does, and goes with the last.
        first.reset();
        // The block opened here is a temporary that is gone by the end of the statement, which
        // leaves second as the last holder.
        EXPECT_NE(MachineWideBlock::Open(name), nullptr);
        second.reset();
        EXPECT_EQ(MachineWideBlock::Open(name), nullptr);
        // Both resets run outside the unprivileged scopes, so root removes the object whichever
        // user made it.
        EXPECT_FALSE(std::filesystem::exists(ObjectPath(name)));
        const std::unique_ptr<MachineWideBlock> fresh = MachineWideBlock::Create(name, kBytes, &joined);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(joined, Join::Created);
    }
}

TEST_F(MachineWideBlockTest, BlockWhoseHoldersEndedCountsAsNone)
{
    // This user's own block comes first, so that case has already run when the second one has to
    // be skipped.
    for (const bool anotherUsers : {false, true}) {
        SCOPED_TRACE(anotherUsers ? "another user's block" : "this user's block");
        if (anotherUsers && !CanActAsAnotherUser())
            GTEST_SKIP() << "needs root to act as a second user";
        const std::string name = Name(anotherUsers ? "ended-other" : "ended-own");
        // A separate process is needed because its holds must vanish when it ends, without any
        // cleanup code running.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Join joined = Join::Existing;
            std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Create(name, kBytes, &joined);
            const Text written = MakeText("ended");
            // The child reports through its exit code, since a failed assertion in it would not
            // reach the parent.
            const bool ok = block && joined == Join::Created && block->Write(0, &written, sizeof written);
            (void)block.release();  // the process ends holding it, as a crash would
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // Confirms that the object was left behind; without it the rest would just test a name
        // that never existed.
        ASSERT_TRUE(std::filesystem::exists(ObjectPath(name)));

        // The child made the block as root, so from here on the leftover belongs to someone else.
        // Locals are destroyed in reverse order, so the new block is released before root returns,
        // and TearDown can then remove what is left.
        std::unique_ptr<kvtest::ScopedUnprivileged> user;
        if (anotherUsers)
            user = std::make_unique<kvtest::ScopedUnprivileged>();
        EXPECT_EQ(MachineWideBlock::Open(name), nullptr);
        Join joined = Join::Existing;
        const std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Create(name, kBytes, &joined);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(joined, Join::Created);
        // Starts with other text, so that an empty result shows the old "ended" was wiped and
        // zeros were read.
        Text read = MakeText("not read");
        ASSERT_TRUE(block->Read(0, &read, sizeof read));
        EXPECT_STREQ(read.text, "");  // emptied
        const Text written = MakeText("again");
        EXPECT_TRUE(block->Write(0, &written, sizeof written));
    }
}

TEST_F(MachineWideBlockTest, ProcessesCreatingAtOnceMakeOneBlock)
{
    constexpr int kProcesses = 8;
    const std::string name = Name("race");
    // Three pipes order the race: go starts the children together, results carries one letter from
    // each, and end keeps them holding the block until the parent has heard from all.
    int go[2];
    int results[2];
    int end[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(results), 0);
    ASSERT_EQ(::pipe(end), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child must close its copies of the write ends. As long as one copy of end's
            // write side is open, the final read never sees the end of the pipe and the child
            // would not exit.
            char byte = 0;
            ::close(go[1]);
            ::close(end[1]);
            if (::read(go[0], &byte, 1) != 1)
                ::_exit(2);
            Join joined = Join::Existing;
            const std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Create(name, kBytes, &joined);
            // F means no block, C created it, E joined an existing one.
            byte = !block ? 'F' : joined == Join::Created ? 'C' : 'E';
            if (::write(results[1], &byte, 1) != 1)
                ::_exit(3);
            (void)::read(end[0], &byte, 1);  // holds the block until the parent closes `end`
            ::_exit(0);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(end[0]);
    // Writes eight bytes, one for each child waiting in read.
    ASSERT_EQ(::write(go[1], std::string(kProcesses, 'g').data(), kProcesses), kProcesses);
    std::string got;
    // Collects all the letters before end is closed. If children could leave earlier, the block
    // might die in between and a late one would rightly create a second.
    while (got.size() < static_cast<size_t>(kProcesses)) {
        char byte = 0;
        if (::read(results[0], &byte, 1) != 1)
            break;
        got += byte;
    }
    ::close(end[1]);
    for (const pid_t child : children)
        ::waitpid(child, nullptr, 0);
    ::close(go[1]);
    ::close(results[0]);
    ::close(results[1]);
    // Which child wins is open; that exactly one does is not. The collected letters are printed on
    // failure.
    EXPECT_EQ(std::count(got.begin(), got.end(), 'C'), 1) << got;
    EXPECT_EQ(std::count(got.begin(), got.end(), 'E'), kProcesses - 1) << got;
    // The children left through _exit without running destructors, so this again checks that ended
    // holders do not count.
    EXPECT_EQ(MachineWideBlock::Open(name), nullptr);
}

TEST_F(MachineWideBlockTest, BlockCutShortByAPeerOnlyFailsReads)
{
    const std::string name = Name("cut");
    Join joined = Join::Existing;
    const std::unique_ptr<MachineWideBlock> block = MachineWideBlock::Create(name, kBytes, &joined);
    ASSERT_NE(block, nullptr);
    // Cuts the object from 232 to 4 bytes through its file, while the block still has it mapped.
    // The first read below starts inside the new length and runs past it; the second, at offset
    // 231, lies wholly outside.
    ASSERT_EQ(::truncate(ObjectPath(name).c_str(), 4), 0);
    Text read;
    EXPECT_FALSE(block->Read(0, &read, sizeof read));
    EXPECT_FALSE(block->Read(kBytes - 1, &read, 1));
}

TEST_F(MachineWideBlockTest, LinksInTheBlocksPlaceAreNotUsed)
{
    kvtest::TempDir dir;
    const std::string target = dir.Path() + "/target";
    // A hard link cannot cross file systems, so its target has to be in /dev/shm as well. The
    // symbolic link can point into the temporary folder.
    const std::string sharedTarget = "/dev/shm/" + BlockName("link-target");
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        const std::string name = Name(symbolic ? "symlink" : "hardlink");
        const std::string path = ObjectPath(name);
        const std::string& linked = symbolic ? target : sharedTarget;
        ASSERT_TRUE(kvtest::WriteFile(linked, "keep"));
        // Puts the link exactly where the block's object would be, so both calls below run into
        // it.
        ASSERT_EQ(symbolic ? ::symlink(linked.c_str(), path.c_str()) : ::link(linked.c_str(), path.c_str()), 0);
        Join joined = Join::Existing;
        EXPECT_EQ(MachineWideBlock::Create(name, kBytes, &joined), nullptr);
        EXPECT_EQ(MachineWideBlock::Open(name), nullptr);
        // "keep" is 4 bytes. A Create that followed the link and sized its object would have
        // changed that to 232.
        EXPECT_EQ(std::filesystem::file_size(linked), 4u);
        ::unlink(path.c_str());
    }
    ::unlink(sharedTarget.c_str());
}

}  // namespace
