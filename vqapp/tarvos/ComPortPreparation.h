// The preparation of a COM port before the control opens a serial channel on it: the port is
// looked up among the machine's COM ports (the COM-port list of the base library); when the
// system may probe it for a serial mouse, that detection is switched off, and a serial driver of
// the USB adapters that needs an update is reported. Both are logged (component "Tarvos") and
// neither stops the open. On Linux no port is probed for a mouse and no such driver exists, so
// the preparation finds the port and logs nothing.
// Called on the control's user-interface thread by CBusConnection.
#pragma once

struct CComPortPreparation {
    bool found = false;                 // "COM<n>" is among the machine's ports
    bool detectionSwitchedOff = false;  // mouse detection was on and is off now
    bool detectionStillOn = false;      // mouse detection was on and could not be switched off
    bool driverOutdated = false;        // the adapters' driver needs an update
};

// Prepares "COM<comPort>"; sysfsRoot: where the machine's devices are listed ("/sys").
CComPortPreparation PrepareSerialComPort(int comPort, const char* sysfsRoot = "/sys");
