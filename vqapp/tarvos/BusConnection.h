// CBusConnection: the control's two bus channels as the device communication library carries
// them. It keeps the bus settings (the PC's bus address and each channel's medium, read from
// cockpit.ini by the control and changed by SelectCommMedia/SelectCommMedia2), opens and closes
// both channels, and follows the library's connection reports: the first report of a switching
// on connects, a lost link leaves the connection counted (the library links again by itself),
// switching off forgets it. It neither fires events nor sends telegrams; the control does, from
// what these calls answer.
// Owned by the control (CTarvosCtrl); its user-interface thread.
#pragma once

#include "platform/core/Types.h"
#include "vqapp/tarvos/IOSettings.h"

class CBusConnection {
public:
    // SelectCommMedia's results.
    static constexpr SHORT kMediaDone = 0;
    static constexpr SHORT kMediaConnected = 1;
    static constexpr SHORT kMediaInvalid = 2;
    static constexpr SHORT kMediaBadPcAddress = 5;

    // What a connection report (wParam of WM_DEVICE_CONNECTION) means to the control.
    enum class Report {
        kLost,            // terminated or refused: no connection for the container
        kConnected,       // the first report since switching on: the container is told once
        kConnectedAgain,  // a channel (back) open while the connection was counted already
        kIgnored,         // no report the library sends
    };

    // Channel 1 and the PC's address 100..126: 0 stored, 1 while connected (nothing stored),
    // 5 another address (nothing stored), 2 an unknown medium (the address is stored).
    SHORT SelectMedium(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);
    // Channel 2; medium -1 switches it off: 0 stored, 2 an unknown medium.
    SHORT SelectMedium2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);

    // The switching on: connecting from now, the PC's address to the library, both channels
    // opened by their media. 0, or 1 when a channel has a medium no channel can open. A channel
    // whose open call answered 0 sets *reportItself when the library reports a channel open (no
    // report will come for it) and *failed otherwise (it could not be opened; logged).
    LONG Open(bool& reportItself, bool& failed);
    // Both channels closed in the library; the connection's state stays until Reset.
    void CloseChannels();
    // The end of a switching off: nothing connected, counted or enabled.
    void Reset();

    Report OnReport(WPARAM report);

    // Connecting, connected or enabled: the switching off has something to end.
    bool IsActive() const { return m_bConnecting != 0 || m_bConnected != 0 || m_nLastEnable != 0; }
    int Connecting() const { return m_bConnecting; }
    int Connected() const { return m_bConnected; }
    // The argument of the last EnableActiveX that was not refused (0 after switching off).
    int LastEnable() const { return m_nLastEnable; }
    void SetLastEnable(int enable) { m_nLastEnable = enable; }

    CIOSettings& Settings() { return m_ioSettings; }
    const CIOSettings& Settings() const { return m_ioSettings; }

private:
    // Opens one channel by its medium; false for a medium no channel has.
    bool OpenChannel(int channel, bool& reportItself, bool& failed);

    CIOSettings m_ioSettings;
    int m_nLastEnable = 0;
    int m_bConnecting = 0;
    int m_bConnected = 0;
    int m_nConnectionCount = 0;  // reports of an open channel since switching on
};
