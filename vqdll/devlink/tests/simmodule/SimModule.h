// CSimModule: one or more device modules on a simulated bus link, the peer that the device
// communication library's tests talk to. It listens on loopback TCP as a serial-to-network
// adapter would (one connection at a time; a new one replaces the old), or sits on the master
// side of a pseudo-terminal whose slave stands for a COM port. It splits the byte stream into
// frames, checks them with the library's own codec, records every good telegram and answers
// what its table (SimDevices.h) answers for the addressed modules.
//
// Switches: stay silent (no answers), corrupt the CRC of the next frame written, split the
// next frame across several writes, drop the link (TCP: the connection is shut down; the
// listener stays and takes the next connection), and send any telegram or raw bytes.
//
// Threads: a link thread of its own reads, answers and accepts; every public call may come
// from any thread. Waits are bounded by the caller. Owned by the test (or the program) that
// made it; the destructor stops the thread and closes everything.
#pragma once

#include "SimByteMode.h"
#include "SimDevices.h"
#include "SimFrameSplitter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kvtest {
class CPtyPair;
}

namespace simmodule {

class CSimBootloader;

class CSimModule {
public:
    explicit CSimModule(std::vector<ModuleConfig> modules);
    ~CSimModule();
    CSimModule(const CSimModule&) = delete;
    CSimModule& operator=(const CSimModule&) = delete;

    // Listens on `address`:`port` (a loopback address in host byte order, 127.0.0.1 by default;
    // port 0: a free port, see Port()) and starts the link thread.
    bool ListenTcp(uint16_t port = 0, uint32_t address = 0x7F000001u);
    // Opens a raw pseudo-terminal pair (the slave's path is PtyPath()) and starts the thread.
    bool OpenPty();
    uint16_t Port() const { return m_port; }
    const std::string& PtyPath() const { return m_ptyPath; }

    // Puts a byte-level mode in front of the frames (SimByteMode.h), before the link opens.
    void SetByteMode(std::unique_ptr<CSimByteMode> mode) { m_byteMode = std::move(mode); }
    CSimByteMode* ByteMode() const { return m_byteMode.get(); }

    // --- Switches --------------------------------------------------------------------------------
    void SetSilent(bool silent) { m_silent.store(silent); }
    // Drops what the stateful simulations send on their own (keep-alives, indications, streams,
    // late answers) while set: a module that falls silent altogether. Answers follow SetSilent.
    void MuteDevices(bool muted) { m_devicesMuted.store(muted); }
    // The next frame written (answer or SendTelegram) carries a wrong CRC.
    void CorruptNextCrc() { m_corruptNext.store(true); }
    // The next frame written goes out in `pieces` writes, a few ms apart.
    void SplitNextFrame(int pieces) { m_splitNext.store(pieces); }
    // Ends the current TCP connection (the peer sees the end of the stream). False when there
    // is none or the link is a pseudo-terminal.
    bool DropLink();
    // Frames and writes a telegram (command, source, destination, data). False without a link.
    bool SendTelegram(const Bytes& telegram);
    // Writes bytes as they are.
    bool SendRaw(const Bytes& bytes);

    // Bootloader mode (SimBootloader.h): frames of command 0x20 go to the simulated bootloader,
    // which answers them instead of the modules. Call before the link opens.
    void EnableBootloader();
    // The bootloader of the bootloader mode; null without it. Lives as long as this object.
    CSimBootloader* Bootloader() const { return m_bootloader.get(); }

    // The stateful simulation playing the module at `address` (SimDevices.h); null when the
    // answer rules serve it. Lives as long as this object.
    CSimDevice* Device(BYTE address) const;

    // --- What it saw -----------------------------------------------------------------------------
    // Good telegrams (command to last data byte) in the order they arrived.
    std::vector<Bytes> Received() const;
    void ClearReceived();
    // Good telegrams that match `match`.
    size_t CountReceived(const std::function<bool(const Bytes&)>& match) const;
    uint64_t BadFrames() const { return m_badFrames.load(); }
    // Connections accepted so far (a pseudo-terminal counts one when opened).
    int LinksAccepted() const { return m_linksAccepted.load(); }
    bool IsLinked() const { return m_linked.load(); }
    // Waits until `condition` holds, re-checking whenever the module saw something; at most
    // `bound`. Returns the condition's last value.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) const;
    // Waits until every telegram seen before the call has been answered (its answers written, so
    // anything sent afterwards arrives behind them); at most `bound`.
    bool WaitAnswered(std::chrono::milliseconds bound) const;

private:
    void Run();
    void AcceptConnection();
    void ReadLink();
    void CloseConnection();
    void OnFrame(Bytes frame);
    void AnswerTelegram(const Bytes& telegram);
    void AnswerBootloader(const Bytes& telegram);
    // Frames `telegram` and writes it, applying the corrupt and split switches.
    bool WriteTelegram(const Bytes& telegram);
    // Under m_writeLock: writes everything, waiting (bounded) for room.
    bool WriteAllLocked(const BYTE* data, size_t length);
    void Signal();
    void Wake();

    const std::vector<ModuleConfig> m_modules;
    std::vector<std::unique_ptr<CSimDevice>> m_devices;  // one per module, null for rule-served ones
    std::unique_ptr<CSimByteMode> m_byteMode;            // takes the bytes before the frames; may be null
    std::unique_ptr<CSimBootloader> m_bootloader;        // bootloader mode; null: off
    CSimFrameSplitter m_splitter;
    std::thread m_thread;
    int m_wakeFd = -1;                        // eventfd: stop
    int m_listenFd = -1;                      // TCP listener, -1 for a pseudo-terminal
    std::unique_ptr<kvtest::CPtyPair> m_pty;  // its slave stays open so the master never hangs up
    uint16_t m_port = 0;
    std::string m_ptyPath;

    mutable std::mutex m_writeLock;  // guards m_linkFd and every write to it
    int m_linkFd = -1;               // the accepted connection or the pty master; -1 none

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_devicesMuted{false};
    std::atomic<bool> m_silent{false};
    std::atomic<bool> m_corruptNext{false};
    std::atomic<int> m_splitNext{0};
    std::atomic<bool> m_linked{false};
    std::atomic<int> m_linksAccepted{0};
    std::atomic<uint64_t> m_badFrames{0};

    mutable std::mutex m_seenLock;  // guards m_received, the counts and m_generation
    mutable std::condition_variable m_seenCv;
    std::vector<Bytes> m_received;
    uint64_t m_seenCount = 0;  // good telegrams seen, and those of them answered
    uint64_t m_answeredCount = 0;
    uint64_t m_generation = 0;  // changes with everything a waiter may look at
};

}  // namespace simmodule
