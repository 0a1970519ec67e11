// The loader images of the older modules' bootstrap chain. They are code of the modules'
// processor that comes with the module firmware; the installation keeps each in its text form as
// "<control directory>/firmwareloader/<resource>.txt": hex digit pairs, and for the shell
// (6005) Intel HEX lines with ':' and CR LF.
// Pure functions over files; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <vector>

namespace Flash {

inline constexpr int kLoaderImageCount = 5;
// The resource numbers by slot: first level, second level, second level for EInit, hex loader,
// shell.
inline constexpr int kLoaderImageResources[kLoaderImageCount] = {6000, 6002, 6003, 6004, 6005};
enum ELoaderImage : int {
    LoaderLevel1 = 0,
    LoaderLevel2 = 1,
    LoaderLevel2EInit = 2,
    LoaderHexLoader = 3,
    LoaderShell = 4
};

// The folder that holds the images: "firmwareloader" below the installation's control directory.
CString GetLoaderImageDirectory();

// Reads the text of one image from `directory`; at most `limit` bytes are kept (a longer file
// keeps limit bytes, enough to be refused as too long). False when the file cannot be read.
bool ReadLoaderImage(const CString& directory, int resource, DWORD limit, std::vector<BYTE>& text);

}  // namespace Flash
