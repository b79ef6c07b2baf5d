#pragma once
// Where the PD's USB disk is: the mount points of removable block devices, in the order
// the system lists its mounts. A disk counts as removable when its sysfs entry says so
// ("removable" holds 1: card readers, most sticks) or when it hangs off a USB bus (USB
// hard disks and some sticks report 0). Both places are given as paths, so tests build
// a fake mount table and sysfs tree in a folder of their own.
#include <string>
#include <vector>

// One disk as the choice shows it.
struct RemovableDrive {
    std::string root;             // the mount point, ending in "/"
    std::string label;            // the file system's label; empty when it has none
    unsigned long long bytes = 0; // the partition's size; 0 when sysfs does not say
    bool removableFlag = false;   // sysfs says "removable" (a USB hard disk says not)
};

struct DriveRoots {
    // False when the mount table could not be read: the system told us nothing.
    bool mountTableRead = false;
    // Each ends in "/", so root + "pd.cfg" is the file on that disk.
    std::vector<std::string> roots;
    // The same disks, in the same order, with what the user recognises them by.
    std::vector<RemovableDrive> drives;
};

inline constexpr const char *kSystemMountTable = "/proc/self/mounts";
inline constexpr const char *kSystemBlockDevices = "/sys/block";
inline constexpr const char *kSystemDiskLabels = "/dev/disk/by-label";

// Read-only mounts and optical drives are left out: "pd.cfg" cannot be written there.
DriveRoots RemovableDriveRoots(const std::string &mountTable = kSystemMountTable,
                               const std::string &sysBlockDir = kSystemBlockDevices,
                               const std::string &labelsDir = kSystemDiskLabels);

// "/media/user/STICK/ (STICK, 7,5 ГБ)": the root first, so a typed root still reads alike.
std::string DriveChoiceText(const RemovableDrive &drive);
// The disk the choice starts on: the first that says it is removable; -1 for none, so a
// fixed disk on a USB bus is never written to without the user picking it.
int PreselectedDrive(const std::vector<RemovableDrive> &drives);

// A mount table field with its octal escapes undone ("/media/a\040b" is "/media/a b").
std::string UnescapeMountField(const std::string &field);
