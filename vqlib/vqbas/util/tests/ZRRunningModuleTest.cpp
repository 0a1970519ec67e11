// Searching the running processes' modules: this test program's own libraries, a folder name in
// their paths, a name that matches nothing, and a Windows image mapped into the process whose
// version resource gives the description.
#include "vqlib/vqbas/util/ZRRunningModule.h"

#include "platform/testing/PeImage.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Maps a file executable into this process for the life of the object, as a loaded module.
class MappedModule {
public:
    explicit MappedModule(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        m_size = static_cast<size_t>(::lseek(fd, 0, SEEK_END));
        m_address = ::mmap(nullptr, m_size, PROT_READ | PROT_EXEC, MAP_PRIVATE, fd, 0);
        ::close(fd);
    }
    ~MappedModule()
    {
        if (Mapped())
            ::munmap(m_address, m_size);
    }
    MappedModule(const MappedModule&) = delete;
    MappedModule& operator=(const MappedModule&) = delete;
    bool Mapped() const { return m_address != MAP_FAILED && m_address != nullptr; }

private:
    void* m_address = MAP_FAILED;
    size_t m_size = 0;
};

}  // namespace

TEST(ZRRunningModule, FindsLoadedModulesByAnyPartOfTheirPath)
{
    CString description = "unchanged";
    EXPECT_TRUE(FindRunningModule("LIBPLATFORM.SO", description));
    EXPECT_TRUE(FindRunningModule("libplatform.so", description));
    // The folder the test program's libraries lie in.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().filename();
    EXPECT_TRUE(FindRunningModule(folder.c_str(), description));
    // Linux libraries carry no version resource: the description stays.
    EXPECT_EQ("unchanged", std::string(description));
    EXPECT_FALSE(FindRunningModule("no-such-module-7f3a", description));
    EXPECT_EQ("unchanged", std::string(description));
}

TEST(ZRRunningModule, TakesTheDescriptionOfAMatchingWindowsImage)
{
    kvtest::TempDir dir;
    const std::string path = dir / "kvserial7f3a.sys";
    const std::vector<uint8_t> image = kvtest::PeImageBuilder::Image(kvtest::PeImageBuilder::VersionResource({
        {0x0409, 0x04B0, {{"FileDescription", "Serial driver"}}},
        {0x0407, 0x04B0, {{"FileDescription", "Seriell-Treiber"}}},
    }));
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    const kvtest::ScopedEnv language("LC_ALL", "de_DE.UTF-8");  // the preferred language: German
    MappedModule module(path);
    ASSERT_TRUE(module.Mapped());
    CString description;
    EXPECT_TRUE(FindRunningModule("KVSERIAL7F3A", description));
    EXPECT_EQ("Seriell-Treiber", std::string(description));
}
