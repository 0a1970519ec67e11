// demoviews: gives the demonstration installation (the root of KORVEL_ROOT_DIR) the views of a
// series start-up file, once.
//
//   demoviews <series start-up file>
//   demoviews --hmi
//
// While the installation has no "Falcon.ibn" yet (the file name the program's import offers
// first) and the table Pages of its machine database is empty, every "db_entry" of the file's
// "views" is stored as a view record, as the control's import of views does; then the file is
// copied to "Falcon.ibn" in the root, which also marks the installation as served. An
// installation whose operator placed views keeps them. Missing default databases are made first.
//
// With --hmi it switches the machine group's HMI interface on instead ("EnableVOXA" of
// cockpit.xdb), so that the control shows the Q5 module and its add-view wizard offers q5page.
// Before, it brings cockpit.xdb up to the defaults as the program does at its start: a file the
// store refuses is kept aside, the sections and entries a new installation's file holds are added
// where missing (the module types' page lists the add-view wizard offers, the proxy links, the
// access levels), and what the file holds stays.
//
// Exit code 0 when the installation is served (now or before); 1 on wrong arguments, 2 when the
// databases cannot be made or opened, 3 when the file cannot be read, 4 when it cannot be copied,
// 5 when cockpit.xdb cannot be written (the store's reason follows the message).
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/config/ConfigurationDefaults.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr char kDemoDataSource[] = "Cockpit_SysConfig";
constexpr char kDemoCopyName[] = "Falcon.ibn";

// Opens the machine database for the life of the object.
class CDemoMachineDatabase {
public:
    CDemoMachineDatabase() : m_open(MDB_Open(kDemoDataSource) != -1) {}
    ~CDemoMachineDatabase()
    {
        if (m_open)
            MDB_Close(kDemoDataSource);
    }
    CDemoMachineDatabase(const CDemoMachineDatabase&) = delete;
    CDemoMachineDatabase& operator=(const CDemoMachineDatabase&) = delete;

    bool IsOpen() const { return m_open; }

    static bool HasViews()
    {
        _DLLView_ head{};
        const int count = MDB_GetAllViews(&head);
        MDB_FreeMemory(&head);
        return count > 0;
    }

private:
    bool m_open;
};

// Stores the views of the document; the number stored.
int StoreDemoViews(CSeriesStartupDocument& document)
{
    int stored = 0;
    _DLLView_ view{};
    for (bool read = document.GetFirstView(&view); read; read = document.GetNextView(&view)) {
        if (MDB_AddView(&view) == 0)
            ++stored;
    }
    return stored;
}

// Brings cockpit.xdb up to the defaults, as the program does at its start (a refused file is
// kept aside, missing sections and entries are added, what is there stays), and switches the HMI
// interface on; whether cockpit.xdb holds it now (it is written only when something changes).
// `why` tells why not.
bool EnableHmi(CString& why)
{
    const CString path = GetXmlDatabasePath();
    const CConfigurationCompletion completion = CompleteConfiguration(path.GetString());
    if (completion.refused.refused)
        std::fprintf(stderr, "demoviews: %s refused: %s; kept as %s\n", path.GetString(),
                     completion.refused.reason.GetString(),
                     completion.refused.keptAs.empty() ? "(not renamed)" : completion.refused.keptAs.c_str());
    if (!completion.complete) {
        why = completion.errorText;
        return false;
    }
    CVQXMLConfig config;
    if (config.Open() && config.GetInt("system_4700", "EnableVOXA", 0) == 1)
        return true;  // nothing to write: a store that cannot be written (read-only) serves as it is
    if (config.IsOpen() && config.SetInt("system_4700", "EnableVOXA", 1) && config.Save())
        return true;
    why = config.GetErrorText();
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demoviews <series start-up file> | demoviews --hmi\n");
        return 1;
    }
    if (std::string(argv[1]) == "--hmi") {
        CString why;
        if (EnableHmi(why))
            return 0;
        std::fprintf(stderr, "demoviews: cockpit.xdb cannot be written: %s\n", why.GetString());
        return 5;
    }
    const char* source = argv[1];
    const std::filesystem::path copy = std::filesystem::path(GetRootDirectoryPath().GetString()) / kDemoCopyName;
    std::error_code error;
    if (std::filesystem::exists(copy, error))
        return 0;  // served before: what the installation shows now is the operator's

    CString databaseError;
    if (!EnsureInstallationDirectories() || !EnsureDefaultDatabases(&databaseError)) {
        std::fprintf(stderr, "demoviews: installation incomplete: %s\n", databaseError.GetString());
        return 2;
    }
    CDemoMachineDatabase database;
    if (!database.IsOpen()) {
        std::fprintf(stderr, "demoviews: the machine database cannot be opened\n");
        return 2;
    }
    if (!CDemoMachineDatabase::HasViews()) {
        CSeriesStartupDocument document;
        if (!document.Load(source)) {
            std::fprintf(stderr, "demoviews: %s cannot be read\n", source);
            return 3;
        }
        std::printf("demoviews: %d views of %s stored\n", StoreDemoViews(document), source);
    }
    if (!std::filesystem::copy_file(source, copy, error)) {
        std::fprintf(stderr, "demoviews: %s cannot be copied to %s: %s\n", source, copy.string().c_str(),
                     error.message().c_str());
        return 4;
    }
    return 0;
}
