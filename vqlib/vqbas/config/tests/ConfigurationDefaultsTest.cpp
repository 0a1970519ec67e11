// Bringing cockpit.xdb up to the defaults in a private installation: a missing file, a file
// that another program started (only a start entry, only the HMI switch), a complete one and a
// damaged one; what a file holds stays, every default it lacks is added, a refused file is kept;
// a folder or a named pipe in the file's place is kept aside only when asked for (the pipe never
// opened).
#include "vqlib/vqbas/config/ConfigurationDefaults.h"

#include "vqlib/vqbas/config/PageTable.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// One configuration entry as the store addresses it: a section path whose levels are joined by
// backslashes, the entry's name in that section and its value as text.
struct Entry {
    std::string section;
    std::string entry;
    std::string value;
};

// Every entry a new installation's file holds, with its value.
std::vector<Entry> DefaultEntries()
{
    std::vector<Entry> entries = {
        {"System_4700", "pcAddress", "100"},
        {"System_4700", "EnableVOXA", "0"},
        {"System_4700\\Proxy", "ProxyLinks", "1,0,0,|8000,3@9,;"},
        {"System_4700\\Proxy", "ProxyPriority", "32768"},
        {"System_4700\\PWD", "value", "03"},
        {"System_4700\\PWD", "S", "363961"},
    };
    // The page lists come from the table itself, so a module type added there is expected in the
    // file without a change here. Each type has its own section below DLL, with its default list
    // in the entry "value".
    for (const CModuleTypePages& type : AllModuleTypePages())
        entries.push_back({std::string("System_4700\\DLL\\") + type.typeKey, "value", type.defaultList});
    return entries;
}

std::string Value(const CVQXMLConfig& store, const Entry& entry)
{
    // The fallback text differs from every default, so an absent entry cannot pass for one that is
    // present but empty, and a failed comparison shows "(missing)".
    return store.GetString(entry.section.c_str(), entry.entry.c_str(), "(missing)").GetString();
}

// Gives full paths, so that a result can be compared directly with the keptAs path that the calls
// report. Directory order is unspecified, which does not matter while the tests expect one kept
// file at most.
std::vector<std::string> KeptFiles(const kvtest::TestInstallation& install)
{
    std::vector<std::string> kept;
    for (const auto& file : std::filesystem::directory_iterator(install.Root() + "/cnf")) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test;
        // cockpit.xdb itself is not counted.
        if (file.path().filename().string().rfind("cockpit.xdb.damaged-", 0) == 0)
            kept.push_back(file.path().string());
    }
    return kept;
}

TEST(ConfigurationDefaultsTest, EveryDefaultTheFileLacksIsAddedAndWhatItHoldsStays)
{
    struct Row {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        std::vector<Entry> kept;          // entries of the file that differ from the defaults
        bool refused;
    };
    // The HMI row spells its section system_4700 and is read back as System_4700, so it also
    // requires that section names are found whatever their case. The last two rows are refused: an
    // unclosed element, and a file without content.
    const Row rows[] = {
        {"no file", std::nullopt, {}, false},
        {"only a start entry",
         "<Korvel><System_4700><PWD value=\"13\"></PWD></System_4700></Korvel>",
         {{"System_4700\\PWD", "value", "13"}},
         false},
        {"only the HMI switch, as the demo tool wrote it",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Korvel>\r\n\t<system_4700 EnableVOXA=\"1\">\r\n"
         "\t</system_4700>\r\n</Korvel>\r\n",
         {{"System_4700", "EnableVOXA", "1"}},
         false},
        {"own entries and a page list of its own",
         "<Korvel><System_4700 pcAddress=\"104\"><DLL><AE value=\"LABEL\"></AE></DLL><Own x=\"1\"></Own>"
         "</System_4700></Korvel>",
         {{"System_4700", "pcAddress", "104"}, {"System_4700\\DLL\\AE", "value", "LABEL"}, {"Own", "x", "1"}},
         false},
        {"damaged", "<Korvel><System_4700><PWD value=\"13\"></System_4700>", {}, true},
        {"empty", "", {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new installation for each row, so a file kept aside in one row is not counted in the
        // next.
        kvtest::TestInstallation install;
        // Tests whether a text is given, not whether it has content: the "empty" row writes a file
        // of zero bytes, which is refused, while nullopt writes none, which is not.
        if (row.file) {
            ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), *row.file));
        }

        const CConfigurationCompletion completion = CompleteConfiguration(install.Xdb().c_str());
        // Completion is expected for refused files too: once the old file is out of the way, a new
        // one is made from the defaults.
        EXPECT_EQ(completion.complete, 1) << completion.errorText;
        EXPECT_EQ(completion.refused.refused, row.refused);
        const std::vector<std::string> kept = KeptFiles(install);
        if (row.refused) {
            EXPECT_FALSE(completion.refused.reason.IsEmpty());
            // Has to be an ASSERT, because the next line takes kept[0]. The bytes there must be
            // those of the refused file.
            ASSERT_EQ(kept, std::vector<std::string>{completion.refused.keptAs});
            EXPECT_EQ(kvtest::ReadFile(kept[0]), *row.file);
        } else {
            EXPECT_TRUE(kept.empty());
        }

        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1) << store.GetErrorText();
        for (const Entry& entry : DefaultEntries()) {
            // A default is skipped only when the row has its own value for the same section and
            // entry. With PWD value="13" the default "03" is not expected, but "363961" for S in
            // that same section still is.
            bool own = false;
            for (const Entry& mine : row.kept)
                own = own || (mine.section == entry.section && mine.entry == entry.entry);
            if (!own) {
                EXPECT_EQ(Value(store, entry), entry.value) << entry.section << " " << entry.entry;
            }
        }
        for (const Entry& entry : row.kept)
            EXPECT_EQ(Value(store, entry), entry.value) << entry.section << " " << entry.entry;
        // Run on the store just opened: with every default present, setting them again must
        // succeed without marking the store as changed.
        EXPECT_EQ(store.SetDefaultContent(), 1);
        EXPECT_EQ(store.IsChanged(), 0) << "nothing left to add";

        // Done again: nothing changes, not a byte.
        const std::string bytes = kvtest::ReadFile(install.Xdb());
        EXPECT_EQ(CompleteConfiguration(install.Xdb().c_str()).complete, 1);
        EXPECT_EQ(kvtest::ReadFile(install.Xdb()), bytes);
    }
}

// Adding defaults never writes over a file the store refuses (it is kept aside first).
TEST(ConfigurationDefaultsTest, ARefusedFileGetsNoDefaultsWrittenOverIt)
{
    kvtest::TestInstallation install;
    const std::string damaged = "<Korvel><a></b></Korvel>";
    ASSERT_TRUE(kvtest::WriteFile(install.Xdb(), damaged));
    CString why;
    // Called without keeping the file aside first, so the refusal has to come from this function
    // itself: 0, a reason in why, and the file's bytes untouched.
    EXPECT_EQ(AddMissingConfigurationDefaults(install.Xdb().c_str(), &why), 0);
    EXPECT_FALSE(why.IsEmpty());
    EXPECT_EQ(kvtest::ReadFile(install.Xdb()), damaged);
}

TEST(ConfigurationDefaultsTest, AFolderOrPipeInTheFilesPlaceIsKeptAsideWhenAskedFor)
{
    // Each function puts something other than a regular file at the path and tells whether it
    // succeeded.
    const std::pair<const char*, std::function<bool(const std::string&)>> places[] = {
        {"folder", [](const std::string& path) { return std::filesystem::create_directory(path); }},
        {"named pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }},
    };
    for (const auto& [name, make] : places) {
        SCOPED_TRACE(name);
        kvtest::TestInstallation install;
        // The path must be free first: create_directory returns false for an existing folder, and
        // mkfifo fails on any existing name.
        std::filesystem::remove(install.Xdb());
        ASSERT_TRUE(make(install.Xdb()));
        // Without the second argument the folder or pipe is not reported as refused and stays
        // where it is.
        EXPECT_FALSE(KeepRefusedConfiguration(install.Xdb().c_str()).refused);
        EXPECT_TRUE(KeptFiles(install).empty());
        const CRefusedConfiguration refused = KeepRefusedConfiguration(install.Xdb().c_str(), true);
        EXPECT_TRUE(refused.refused);
        EXPECT_NE(refused.reason.Find("is no file"), -1) << refused.reason.GetString();
        ASSERT_EQ(KeptFiles(install), std::vector<std::string>{refused.keptAs});
        // The kept item is still the folder or pipe, only under another name. Its type is queried
        // without opening it, since opening a pipe to read can block until a writer comes.
        EXPECT_FALSE(std::filesystem::is_regular_file(refused.keptAs));
        // symlink_status does not follow links, so even a dangling link left at the path would
        // count as existing.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(install.Xdb())));
        EXPECT_EQ(AddMissingConfigurationDefaults(install.Xdb().c_str()), 1);
        EXPECT_TRUE(std::filesystem::is_regular_file(install.Xdb()));
    }
}

}  // namespace
