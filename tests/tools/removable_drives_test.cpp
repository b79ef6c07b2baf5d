// Finding the PD's USB disk: mount points of removable block devices, in the order of the
// mount table, read from a fake mount table and sysfs tree built in a folder of the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network_write/removable_drives.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Holds a throwaway sysfs `block` directory, a mounts file and a by-label directory under one
// temporary folder, so the drive lookup can be pointed at them instead of the live system.
class FakeSystem {
public:
    // The block directory exists from the start; disks are only added beneath it.
    FakeSystem() { fs::create_directories(block()); }
    fs::path block() const { return m_dir / "sys" / "block"; }
    std::string mounts() const { return (m_dir / "mounts").string(); }

    // A whole disk with its partitions; `removable` is what sysfs says.
    void disk(const std::string &name, bool removable, std::vector<std::string> partitions = {}) {
        diskAt(block() / name, removable, partitions);
    }
    // A disk whose sysfs entry links into the device tree below a USB controller, the way
    // a USB hard disk shows up: "removable" says 0.
    void usbDisk(const std::string &name, std::vector<std::string> partitions = {}) {
        // The real entry lives under a path holding "usb2", and block/name is only a symlink to
        // it. Such a disk is expected to be listed even though its removable file reads 0.
        const fs::path real = m_dir / "sys" / "devices" / "pci0000:00" / "usb2" / "2-1" / "host6" / "block" / name;
        diskAt(real, false, partitions);
        fs::create_directory_symlink(real, block() / name);
    }
    // The ofstream truncates the file, so each call replaces the whole mount table; the second
    // test relies on this when it reuses one FakeSystem across rows.
    void mountTable(const std::string &text) { std::ofstream(mounts()) << text; }
    // A CD drive as sysfs shows one: "sr0" whose SCSI device type is 5.
    void opticalDrive(const std::string &name) {
        // Marked removable on purpose, so that only the device type of 5 (or the name) can keep it
        // out of the results.
        disk(name, true);
        fs::create_directories(block() / name / "device");
        std::ofstream(block() / name / "device" / "type") << "5\n";
    }
    // The size sysfs gives a disk or partition ("sdb" or "sdb/sdb1"), in 512-byte sectors.
    void size(const std::string &relative, unsigned long long sectors) {
        // 15633408 sectors × 512 = 8004304896 bytes, about 7.45 GiB, which the choice text shows
        // as "7,4 ГБ"; 1048576 sectors give 512 MiB.
        std::ofstream(block() / relative / "size") << sectors << "\n";
    }
    // udev's link for a labelled file system.
    void label(const std::string &escapedName, const std::string &device) {
        fs::create_directories(labels());
        // The target "../../device" lies outside the temporary folder and is never created, so the
        // link carries the device name only in its text.
        fs::create_symlink("../../" + device, fs::path(labels()) / escapedName);
    }
    std::string labels() const { return (m_dir / "by-label").string(); }

private:
    void diskAt(const fs::path &dir, bool removable, const std::vector<std::string> &partitions) {
        fs::create_directories(dir);
        std::ofstream(dir / "removable") << (removable ? "1\n" : "0\n");
        // A partition is just a subdirectory named after it inside its disk's entry.
        for (const std::string &p : partitions)
            fs::create_directories(dir / p);
    }
    TempDir m_dir;
};

// Nothing in this table is a removable disk: pseudo file systems, tmpfs and the fixed disk's root
// partition.
const char kSystemMounts[] = "sysfs /sys sysfs rw,nosuid 0 0\n"
                             "proc /proc proc rw 0 0\n"
                             "/dev/sda2 / ext4 rw,relatime 0 0\n"
                             "tmpfs /run tmpfs rw 0 0\n";

TEST(RemovableDrives, MountPointsOfRemovableDisksInMountOrder) {
    struct Row {
        const char *name;
        std::string table;
        std::vector<std::string> expected;
    };
    // Expected roots end in "/", follow mount-table order, and lose read-only mounts (the exact
    // "ro" option, not "ro2"), duplicates, fixed or unknown devices, and optical ones caught by
    // name, SCSI type 5 or a udf/iso9660 file system.
    const Row rows[] = {
        {"no removable disk mounted", kSystemMounts, {}},
        {"two sticks: the order of the mount table, not of the names",
         std::string(kSystemMounts) + "/dev/sdc1 /media/user/F vfat rw 0 0\n/dev/sdb1 /media/user/E vfat rw 0 0\n",
         {"/media/user/F/", "/media/user/E/"}},
        {"a stick without partitions, a card reader partition",
         std::string(kSystemMounts) + "/dev/sdb /mnt/stick vfat rw 0 0\n/dev/mmcblk0p1 /media/card vfat rw 0 0\n",
         {"/mnt/stick/", "/media/card/"}},
        {"a USB hard disk that says it is not removable",
         std::string(kSystemMounts) + "/dev/sdd1 /media/usbhdd ext4 rw 0 0\n",
         {"/media/usbhdd/"}},
        {"a blank in the mount point is escaped in the table",
         std::string(kSystemMounts) + "/dev/sdb1 /media/user/PD\\040DISK vfat rw 0 0\n",
         {"/media/user/PD DISK/"}},
        {"the same disk at one place twice is offered once",
         std::string(kSystemMounts) + "/dev/sdb1 /media/e vfat rw 0 0\n/dev/sdb1 /media/e vfat rw 0 0\n",
         {"/media/e/"}},
        {"the fixed disk's other partitions and unknown devices are left out",
         std::string(kSystemMounts) + "/dev/sda1 /boot/efi vfat rw 0 0\n/dev/nvme9n1p1 /data ext4 rw 0 0\n"
                                      "//server/share /media/net cifs rw 0 0\n",
         {}},
        {"a read-only mount cannot take the file",
         std::string(kSystemMounts) + "/dev/sdb1 /media/ro vfat ro,nosuid 0 0\n/dev/sdc1 /media/rw vfat rw,ro2 0 0\n",
         {"/media/rw/"}},
        {"optical drives: by name, by device type, by a disc's file system",
         std::string(kSystemMounts) + "/dev/sr0 /media/cd iso9660 rw 0 0\n/dev/sde /media/dvd vfat rw 0 0\n"
                                      "/dev/sdb1 /media/disc udf rw 0 0\n",
         {}},
    };
    // A fresh FakeSystem per row keeps files from one row out of the next.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        FakeSystem sys;
        sys.opticalDrive("sr0");
        sys.opticalDrive("sde");
        sys.disk("sda", false, {"sda1", "sda2"});
        sys.disk("sdb", true, {"sdb1"});
        sys.disk("sdc", true, {"sdc1"});
        sys.disk("mmcblk0", true, {"mmcblk0p1"});
        sys.usbDisk("sdd", {"sdd1"});
        sys.mountTable(r.table);
        const DriveRoots d = RemovableDriveRoots(sys.mounts(), sys.block().string());
        EXPECT_TRUE(d.mountTableRead);
        EXPECT_EQ(d.roots, r.expected);
    }
}

TEST(RemovableDrives, EachDiskShowsItsLabelAndSizeAndOnlyARemovableOneIsPreselected) {
    FakeSystem sys;
    sys.disk("sdb", true, {"sdb1"});
    sys.size("sdb/sdb1", 15633408); // 7.45 GiB
    sys.label("PD\\x20DISK", "sdb1");
    sys.disk("sdc", true);
    sys.size("sdc", 1048576); // 512 MiB, no partitions, no label
    sys.usbDisk("sdd", {"sdd1"});
    sys.label("BACKUP", "sdd1");
    // Preselection is the index of the first drive whose sysfs says removable, or -1 when there is
    // none, so a USB hard disk listed first does not take it.
    const struct {
        const char *name;
        std::string table;
        std::vector<std::string> shown;
        int preselected;
    } rows[] = {
        {"label and size", "/dev/sdb1 /media/a vfat rw 0 0\n", {"/media/a/ (PD DISK, 7,4 ГБ)"}, 0},
        {"size without a label", "/dev/sdc /media/b vfat rw 0 0\n", {"/media/b/ (512 МБ)"}, 0},
        {"a USB hard disk alone is listed but not preselected",
         "/dev/sdd1 /media/hdd ext4 rw 0 0\n",
         {"/media/hdd/ (BACKUP)"},
         -1},
        {"the stick is preselected even behind the USB hard disk",
         "/dev/sdd1 /media/hdd ext4 rw 0 0\n/dev/sdb1 /media/a vfat rw 0 0\n",
         {"/media/hdd/ (BACKUP)", "/media/a/ (PD DISK, 7,4 ГБ)"},
         1},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        sys.mountTable(r.table);
        const DriveRoots d = RemovableDriveRoots(sys.mounts(), sys.block().string(), sys.labels());
        std::vector<std::string> shown;
        for (const RemovableDrive &drive : d.drives)
            shown.push_back(DriveChoiceText(drive));
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(PreselectedDrive(d.drives), r.preselected);
        // `roots` and `drives` are expected to run in parallel, one entry per offered mount.
        ASSERT_EQ(d.roots.size(), d.drives.size());
    }
}

TEST(RemovableDrives, AnUnreadableMountTableIsToldApartFromNoDisk) {
    FakeSystem sys;
    sys.disk("sdb", true, {"sdb1"});
    // A path that does not exist gives mountTableRead false, so "cannot read" can be told apart
    // from "no disk".
    const DriveRoots missing = RemovableDriveRoots(sys.mounts() + ".none", sys.block().string());
    EXPECT_FALSE(missing.mountTableRead);
    EXPECT_TRUE(missing.roots.empty());

    // No sysfs at all: the table is read, nothing counts as removable.
    sys.mountTable("/dev/sdb1 /media/e vfat rw 0 0\n");
    // With no block directory, no device can be confirmed removable, so even sdb1 is left out.
    const DriveRoots noSysfs = RemovableDriveRoots(sys.mounts(), (sys.block() / "none").string());
    EXPECT_TRUE(noSysfs.mountTableRead);
    EXPECT_TRUE(noSysfs.roots.empty());
}

TEST(RemovableDrives, MountFieldEscapes) {
    // Octal escapes as the mount table writes them: \040 is a blank, \011 a tab and \134 a
    // backslash.
    EXPECT_EQ(UnescapeMountField("/media/a\\040b"), "/media/a b");
    EXPECT_EQ(UnescapeMountField("/media/tab\\011x\\134y"), "/media/tab\tx\\y");
    EXPECT_EQ(UnescapeMountField("/media/cut\\04"), "/media/cut\\04") << "an escape cut short stays as it is";
}

} // namespace
