#include "removable_drives.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// The whole disk a block device name belongs to: "sdb" for "sdb" itself, "sdb" for its
// partition "sdb1" (sysfs lists partitions inside their disk's folder), "mmcblk0" for
// "mmcblk0p1"; empty when sysfs knows no such device.
std::string DiskOf(const std::string &name, const fs::path &sysBlock) {
    std::error_code ec;
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    if (fs::exists(sysBlock / name, ec))
        return name;
    for (const fs::directory_entry &disk : fs::directory_iterator(sysBlock, ec))
        if (fs::exists(disk.path() / name, ec))
            return disk.path().filename().string();
    return {};
}

std::string FirstWord(const fs::path &file) {
    std::ifstream in(file);
    std::string value;
    in >> value;
    return value;
}

bool SaysRemovable(const std::string &disk, const fs::path &sysBlock) {
    return FirstWord(sysBlock / disk / "removable") == "1";
}

bool IsRemovableDisk(const std::string &disk, const fs::path &sysBlock) {
    if (SaysRemovable(disk, sysBlock))
        return true;
    // sysfs links each disk to its place in the device tree; a USB disk's path runs
    // through its USB controller (".../usb2/2-1/2-1:1.0/host6/.../block/sdc").
    std::error_code ec;
    const std::string where = fs::canonical(sysBlock / disk, ec).string();
    return !ec && where.find("/usb") != std::string::npos;
}

// "/dev/sdb1" → "sdb1"; a link such as /dev/disk/by-label/STICK is followed first.
std::string BlockDeviceName(const std::string &source) {
    if (source.rfind("/dev/", 0) != 0)
        return {};
    std::error_code ec;
    fs::path p = fs::weakly_canonical(source, ec);
    if (ec)
        p = source;
    return p.filename().string();
}

// A CD or DVD drive: "sr0", SCSI type 5 ("device/type"), or a disc's file system.
bool IsOpticalDrive(const std::string &disk, const fs::path &sysBlock, const std::string &fsType) {
    return disk.rfind("sr", 0) == 0 || FirstWord(sysBlock / disk / "device" / "type") == "5" || fsType == "iso9660" ||
           fsType == "udf";
}

bool MountedReadOnly(const std::string &options) {
    std::istringstream list(options);
    std::string option;
    while (std::getline(list, option, ','))
        if (option == "ro")
            return true;
    return false;
}

// sysfs gives sizes in 512-byte sectors, for a partition inside its disk's folder.
unsigned long long SizeInBytes(const std::string &disk, const std::string &device, const fs::path &sysBlock) {
    const fs::path dir = device == disk ? sysBlock / disk : sysBlock / disk / device;
    std::ifstream in(dir / "size");
    unsigned long long sectors = 0;
    return in >> sectors ? sectors * 512ull : 0;
}

// udev names each labelled file system by a link in /dev/disk/by-label ("STICK" ->
// "../../sdb1"), writing a blank in the label as "\x20".
std::string LabelOf(const std::string &device, const fs::path &labelsDir) {
    std::error_code ec;
    for (const fs::directory_entry &link : fs::directory_iterator(labelsDir, ec)) {
        const fs::path target = fs::read_symlink(link.path(), ec);
        if (ec || target.filename() != device)
            continue;
        const std::string name = link.path().filename().string();
        std::string label;
        for (size_t i = 0; i < name.size(); ++i) {
            if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
                std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
                label += char(std::stoi(name.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                label += name[i];
            }
        }
        return label;
    }
    return {};
}

std::string SizeText(unsigned long long bytes) {
    constexpr unsigned long long kMiB = 1024ull * 1024ull;
    constexpr unsigned long long kGiB = 1024ull * kMiB;
    if (bytes >= kGiB) {
        // One decimal, cut, with the decimal comma the user reads: 7.96 GiB is "7,9 ГБ".
        const unsigned long long tenths = bytes * 10ull / kGiB;
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " ГБ";
    }
    return std::to_string(bytes / kMiB) + " МБ";
}

} // namespace

std::string DriveChoiceText(const RemovableDrive &drive) {
    std::string details = drive.label;
    if (drive.bytes > 0)
        details += (details.empty() ? "" : ", ") + SizeText(drive.bytes);
    return details.empty() ? drive.root : drive.root + " (" + details + ")";
}

int PreselectedDrive(const std::vector<RemovableDrive> &drives) {
    for (size_t i = 0; i < drives.size(); ++i)
        if (drives[i].removableFlag)
            return int(i);
    return -1;
}

std::string UnescapeMountField(const std::string &field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && IsOctal(field[i + 1]) && IsOctal(field[i + 2]) &&
            IsOctal(field[i + 3])) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

DriveRoots RemovableDriveRoots(const std::string &mountTable, const std::string &sysBlockDir,
                               const std::string &labelsDir) {
    DriveRoots result;
    std::ifstream table(mountTable);
    if (!table)
        return result;
    result.mountTableRead = true;
    const fs::path sysBlock(sysBlockDir);
    std::set<std::string> seen;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string source, mountPoint, fsType, options;
        if (!(fields >> source >> mountPoint))
            continue;
        fields >> fsType >> options;
        const std::string device = BlockDeviceName(UnescapeMountField(source));
        const std::string disk = DiskOf(device, sysBlock);
        if (disk.empty() || !IsRemovableDisk(disk, sysBlock) || MountedReadOnly(options) ||
            IsOpticalDrive(disk, sysBlock, fsType))
            continue;
        std::string root = UnescapeMountField(mountPoint);
        if (root.empty() || root.back() != '/')
            root += '/';
        // The same disk mounted twice at one place is offered once.
        if (!seen.insert(root).second)
            continue;
        result.roots.push_back(root);
        result.drives.push_back(
            {root, LabelOf(device, labelsDir), SizeInBytes(disk, device, sysBlock), SaysRemovable(disk, sysBlock)});
    }
    return result;
}
