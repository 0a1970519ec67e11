// The COM-port list: the serial ports of the machine with their device path, their COM name and
// whether the system may probe the port for a serial mouse. On Linux the ports are the tty
// devices of sysfs (<sysfs>/class/tty/<name> with a "device" link; virtual terminals have none),
// each named by the platform's COM names (platform/core/SerialPort.h: the COM number whose device
// is /dev/<name>); a device without a COM name is left out. The device path is the sysfs device
// folder the "device" link leads to. The plain scan takes the adapters and cards (USB, ACM, PCI
// ...); the device-tree scan adds the legacy ttyS ports.
// Linux probes no port for a mouse: detection always reads off, switching it off succeeds without
// writing anything, switching it on fails.
//
// A container belongs to one thread; nothing is locked. The list owns its records.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqbas/util/ZRList.h"

class CVQComPortInfo {
public:
    CVQComPortInfo();
    // The device path normalised as a path.
    CVQComPortInfo(const char* devicePath, const char* portName, int enumeration);
    CVQComPortInfo(const CVQComPortInfo& other);
    virtual ~CVQComPortInfo();
    // Copies all three members; answers the detection flag.
    int operator=(const CVQComPortInfo& other);

    CString m_strDevicePath;  // the sysfs device folder; empty by default
    CString m_strPortName;    // "COM<n>"; "Unknown" by default
    int m_bEnumeration = 0;   // 1: the system may probe the port for a serial mouse
};

class CVQComPortInfoList : public CZRList<CVQComPortInfo> {
public:
    CVQComPortInfoList();
    ~CVQComPortInfoList();

    // The first record whose device path (port name) equals the text without regard to case.
    CVQComPortInfo* FindByDevicePath(const char* devicePath) const;
    CVQComPortInfo* FindByPortName(const char* portName) const;
};

class CVQComPortInfoContainer {
public:
    // sysfsRoot: the folder that holds class/tty ("/sys"; tests give a tree of their own).
    explicit CVQComPortInfoContainer(const char* sysfsRoot = "/sys");
    virtual ~CVQComPortInfoContainer();
    CVQComPortInfoContainer(const CVQComPortInfoContainer&) = delete;
    CVQComPortInfoContainer& operator=(const CVQComPortInfoContainer&) = delete;

    // Collects the ports once: false at once (nothing scanned) when the list holds records,
    // otherwise whether it holds records afterwards. deviceTree adds the legacy ttyS ports.
    bool Scan(bool deviceTree);
    // Appends a record for every tty device of the class folder that has a COM name, in the
    // order of the devices' names; ttyS ports only withLegacy.
    void ScanEnumKey(const char* classPath, bool withLegacy);

    // Writes the detection switch of the record's port; on success the record's flag follows.
    // Off succeeds (there is nothing to switch off), on fails.
    bool SetEnumeration(CVQComPortInfo* info, bool on);
    // The same for the record of the port name; false when there is none.
    bool SetEnumerationByPortName(const char* portName, bool on);

    CVQComPortInfo* FindByPortName(const char* portName) const { return m_list.FindByPortName(portName); }
    CVQComPortInfo* FindByDevicePath(const char* devicePath) const { return m_list.FindByDevicePath(devicePath); }
    POSITION GetHeadPosition() const { return m_list.GetHeadPosition(); }
    CVQComPortInfo* GetNext(POSITION& pos) const { return m_list.GetNext(pos); }
    bool HasPorts() const { return !m_list.IsEmpty(); }
    void Clear() { m_list.RemoveAll(); }

private:
    CString m_strSysfsRoot;
    CVQComPortInfoList m_list;
};
