/*
 * Builds a list of the machine's serial ports from the tty class folder of sysfs and answers
 * look-ups by device path or port name. Scan fills an empty container: ScanEnumKey collects and
 * sorts the device names, drops those without a device link or a COM name, and appends a record
 * for each of the rest. A filled list is not scanned again, so a caller that wants fresh ports
 * clears it first. Switching the detection changes only the flag in the record.
 */
#include "vqlib/vqbas/config/ComPortInfo.h"

#include "platform/core/SerialPort.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Highest COM number looked at for a device's name.
constexpr unsigned kComPortHighestNumber = 256;

// The COM name whose device is /dev/<name> (also through a link such as /dev/serial/by-id/...);
// empty when none.
CString ComPortNameOfDevice(const std::string& ttyName)
{
    const std::string node = "/dev/" + ttyName;
    std::error_code nodeError;
    const std::filesystem::path device = std::filesystem::weakly_canonical(node, nodeError);
    // The lowest matching COM number wins. For ttyUSB0, a COM5 mapped to a /dev/serial/by-id link
    // that leads to /dev/ttyUSB0 gives "COM5", provided no lower number leads there too.
    for (unsigned number = 1; number <= kComPortHighestNumber; ++number) {
        const std::string mapped = platform::ComPortDevicePath(number);
        if (mapped.empty())
            continue;
        std::error_code mappedError;
        const std::filesystem::path target = std::filesystem::weakly_canonical(mapped, mappedError);
        // Equal text is enough on its own. The resolved paths count only when both calls
        // succeeded, because a failed call leaves an empty path and two empty paths would compare
        // equal.
        if (mapped == node || (!nodeError && !mappedError && target == device))
            return CString(("COM" + std::to_string(number)).c_str());
    }
    return CString();
}

}  // namespace

CVQComPortInfo::CVQComPortInfo() : m_strPortName("Unknown") {}

CVQComPortInfo::CVQComPortInfo(const char* devicePath, const char* portName, int enumeration)
    : m_strDevicePath(CZRPath(devicePath != nullptr ? devicePath : "")),
      m_strPortName(portName != nullptr ? portName : ""), m_bEnumeration(enumeration)
{
}

CVQComPortInfo::CVQComPortInfo(const CVQComPortInfo& other) = default;

CVQComPortInfo::~CVQComPortInfo() = default;

// Answers the flag, not the record, so assignments of records cannot be chained.
int CVQComPortInfo::operator=(const CVQComPortInfo& other)
{
    m_strDevicePath = other.m_strDevicePath;
    m_strPortName = other.m_strPortName;
    m_bEnumeration = other.m_bEnumeration;
    return m_bEnumeration;
}

CVQComPortInfoList::CVQComPortInfoList() = default;

CVQComPortInfoList::~CVQComPortInfoList() = default;

CVQComPortInfo* CVQComPortInfoList::FindByDevicePath(const char* devicePath) const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CVQComPortInfo* info = GetNext(pos);
        // A null text is looked up as an empty one, so it can find a record without a device path.
        if (info->m_strDevicePath.CompareNoCase(devicePath != nullptr ? devicePath : "") == 0)
            return info;
    }
    return nullptr;
}

CVQComPortInfo* CVQComPortInfoList::FindByPortName(const char* portName) const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CVQComPortInfo* info = GetNext(pos);
        if (info->m_strPortName.CompareNoCase(portName != nullptr ? portName : "") == 0)
            return info;
    }
    return nullptr;
}

CVQComPortInfoContainer::CVQComPortInfoContainer(const char* sysfsRoot)
    : m_strSysfsRoot(sysfsRoot != nullptr ? sysfsRoot : "/sys")
{
}

CVQComPortInfoContainer::~CVQComPortInfoContainer() = default;

bool CVQComPortInfoContainer::Scan(bool deviceTree)
{
    if (HasPorts())
        return false;
    ScanEnumKey(CZRPath(m_strSysfsRoot).Append("class/tty"), deviceTree);
    return HasPorts();
}

void CVQComPortInfoContainer::ScanEnumKey(const char* classPath, bool withLegacy)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names, and an error on the way ends the walk with
    // the names found so far.
    for (fs::directory_iterator it(classPath != nullptr ? classPath : "", error), end; !error && it != end;
         it.increment(error))
        names.push_back(it->path().filename().string());
    // The folder is read in no particular order. The sort goes by text, so ttyUSB10 comes before
    // ttyUSB2.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!withLegacy && name.rfind("ttyS", 0) == 0)
            continue;
        // No device behind it (one look at the link): a virtual terminal, the console, a pty master.
        const fs::path link = fs::path(classPath) / name / "device";
        std::error_code linkError;
        if (!fs::is_symlink(fs::symlink_status(link, linkError)))
            continue;
        // The link may lead nowhere, for instance when an adapter is unplugged during the scan;
        // such a device is skipped.
        const fs::path device = fs::canonical(link, linkError);
        if (linkError)
            continue;
        const CString portName = ComPortNameOfDevice(name);
        if (portName.IsEmpty())
            continue;
        m_list.AddTail(new CVQComPortInfo(device.string().c_str(), portName, 0));
    }
}

bool CVQComPortInfoContainer::SetEnumeration(CVQComPortInfo* info, bool on)
{
    if (info == nullptr || on)
        return false;  // nothing probes a port for a mouse here, so it cannot be switched on
    info->m_bEnumeration = 0;
    return true;
}

bool CVQComPortInfoContainer::SetEnumerationByPortName(const char* portName, bool on)
{
    CVQComPortInfo* info = FindByPortName(portName);
    return info != nullptr && SetEnumeration(info, on);
}
