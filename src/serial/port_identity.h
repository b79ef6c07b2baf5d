#pragma once
// Which device a COM number stands for, so that a port that followed its device away comes
// back only on that device. A pseudo-terminal's number is handed to the next terminal that
// asks, so the same path is no proof of the same device there; a COM link re-created by
// its owner (a restarted simulator) or a /dev/serial/by-id/ name (an adapter's serial
// number) is.
#include <cstdint>
#include <filesystem>
#include <string>

struct PortIdentity {
    bool link = false;        // COM<N> is a link in the ports folder (else /dev/ttyS<N-1>)
    uint64_t linkInode = 0;   // the link itself: a re-created link is another file
    int64_t linkChangeNs = 0; // and has another change time
    std::string target;       // the link's target as written, or /dev/ttyS<N-1>
    std::string device;       // that target resolved
    bool deviceExists = false;
    bool pseudoTerminal = false; // the device is a /dev/pts/ terminal
};

PortIdentity PortIdentityOf(int comNumber, const std::filesystem::path &portsDir);

// Whether `now` is the device that was open as `before` and is present again: the same
// link re-created by its owner, or the same lasting device name (a by-id adapter, a UART).
// A device that never went away (`wentAway` false: the port was closed on purpose, around
// a PD's reboot) is also the same while its link is untouched.
bool SameDeviceBack(const PortIdentity &before, const PortIdentity &now, bool wentAway = true);
