#include "port_identity.h"

#include "port_names.h"

#include <sys/stat.h>

namespace fs = std::filesystem;

PortIdentity PortIdentityOf(int comNumber, const fs::path &portsDir) {
    PortIdentity id;
    if (comNumber < 1)
        return id;
    const fs::path link = portsDir / ("COM" + std::to_string(comNumber));
    struct stat st {};
    if (::lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        id.link = true;
        id.linkInode = uint64_t(st.st_ino);
        id.linkChangeNs = int64_t(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
        id.target = ComLinkTarget(comNumber, portsDir);
    }
    id.device = ComDevicePath(comNumber, portsDir);
    if (!id.link)
        id.target = id.device;
    std::error_code ec;
    id.deviceExists = !id.device.empty() && fs::exists(id.device, ec);
    id.pseudoTerminal = id.device.rfind("/dev/pts/", 0) == 0;
    return id;
}

bool SameDeviceBack(const PortIdentity &before, const PortIdentity &now, bool wentAway) {
    // A link gone leaves the number on /dev/ttyS<N-1>, which every PC has: not the device.
    if (!now.deviceExists || now.link != before.link)
        return false;
    const bool recreated = now.link && (now.linkInode != before.linkInode || now.linkChangeNs != before.linkChangeNs);
    if (recreated)
        return true;
    // A pseudo-terminal seen gone may be back as anyone's: its number is reused at once.
    return now.target == before.target && (!wentAway || !now.pseudoTerminal);
}
