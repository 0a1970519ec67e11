// The registry export's file on a disk without room (a file-size limit stops the file growing as
// a full disk does): the export says it failed instead of leaving an empty file as a success.
#include "tools/manager/RegistryTextExport.h"

#include "platform/core/Registry.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(RegistryTextExport, AFileThatCannotGrowFailsTheExport)
{
    kvtest::TempDir dir;
    platform::SetRegistryFile(dir / "registry.reg");
    struct Case {
        const char* name;
        std::optional<rlim_t> limit;  // bytes a file may grow to; none: no limit
        bool result;
    };
    const Case cases[] = {
        {"room", std::nullopt, true},
        {"no room", 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / (std::string(c.name) + ".reg");
        bool exported = false;
        {
            std::optional<kvtest::ScopedFileSizeLimit> full;
            if (c.limit) {
                full.emplace(*c.limit);
                ASSERT_TRUE(full->Active());
            }
            exported = ExportRegistryKeyText("HKEY_LOCAL_MACHINE\\Software\\Nobody", file.c_str());
        }
        EXPECT_EQ(exported, c.result);
        if (c.result) {
            EXPECT_EQ(kvtest::ReadFile(file), "REGEDIT4\r\n\r\n");
        }
    }
    platform::SetRegistryFile("");
}

}  // namespace
