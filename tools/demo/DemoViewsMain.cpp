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
//
// Exit code 0 when the installation is served (now or before); 1 on wrong arguments, 2 when the
// databases cannot be made or opened, 3 when the file cannot be read, 4 when it cannot be copied,
// 5 when cockpit.xdb cannot be written.
#include "vqapp/tarvos/modules/SeriesStartupDocument.h"
#include "vqdll/plantdata/MdbViews.h"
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

// Switches the HMI interface on; whether cockpit.xdb was written.
bool EnableHmi()
{
    CVQXMLConfig config;
    if (!config.Open())
        return false;
    config.SetInt("system_4700", "EnableVOXA", 1);
    return config.Save() != 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: demoviews <series start-up file> | demoviews --hmi\n");
        return 1;
    }
    if (std::string(argv[1]) == "--hmi") {
        if (EnableHmi())
            return 0;
        std::fprintf(stderr, "demoviews: cockpit.xdb cannot be written\n");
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
