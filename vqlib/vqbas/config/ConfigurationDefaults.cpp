/*
 * Tells a refused store file from a missing or accepted one, has the refused one kept by
 * KeepDamagedFile, and adds missing default entries to a store. CompleteConfiguration runs both
 * steps on one path and hands back both results.
 */
#include "vqlib/vqbas/config/ConfigurationDefaults.h"

#include "platform/core/DamagedFile.h"
#include "platform/core/FileSystem.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <filesystem>
#include <system_error>

CRefusedConfiguration KeepRefusedConfiguration(const char* path, bool alsoNonFile)
{
    CRefusedConfiguration result;
    // A folder, a pipe or a device in the file's place never holds a store, and no save can
    // replace it.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (alsoNonFile && !error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        result.refused = true;
        result.reason = CString("'") + path + "' is no file.";
        result.keptAs = platform::KeepDamagedFile(path);
        return result;
    }
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes))
        return result;  // missing, or not readable now: not known to be damaged
    // A trial opening only: nothing is saved through this store, and its error text becomes the
    // reason.
    CVQXMLConfig store;
    if (store.OpenFile(path) == 1)
        return result;
    result.refused = true;
    result.reason = store.GetErrorText();
    result.keptAs = platform::KeepDamagedFile(path);
    return result;
}

int AddMissingConfigurationDefaults(const char* path, CString* errorText)
{
    CVQXMLConfig store;
    // The chain stops at its first failure, so a store that did not open is never saved. One that
    // the defaults left unchanged counts as complete without being written.
    const bool complete =
        store.OpenFile(path) == 1 && store.SetDefaultContent() == 1 && (store.IsChanged() == 0 || store.Save() == 1);
    if (!complete && errorText != nullptr)
        *errorText = store.GetErrorText();
    return complete ? 1 : 0;
}

CConfigurationCompletion CompleteConfiguration(const char* path)
{
    CConfigurationCompletion result;
    // Comes first because the next call may write to the same path; that call runs even after a
    // refusal.
    result.refused = KeepRefusedConfiguration(path);
    result.complete = AddMissingConfigurationDefaults(path, &result.errorText);
    return result;
}
