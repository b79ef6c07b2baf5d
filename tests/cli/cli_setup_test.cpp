// What talvikctl decides before it touches the line: the port from the command line over
// the settings file, the shrunk intervals of the test seam, and whether an output file
// can be written safely.
#include <gtest/gtest.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "cli_session.h"
#include "output_file.h"
#include "temp_dir.h"
#include "time_divisor.h"

namespace {

TEST(CliSetup, CommandLineOverTheSettingsFile) {
    AppSettings file;
    file.comNumber = 4;
    file.speed = 9600;
    file.addr = 200;
    file.scanStart = " 10";
    file.scanStop = "20 ";

    const PortSetup fromFile = ResolvePortSetup(CliGlobals{}, file);
    EXPECT_EQ(fromFile.com, 4);
    EXPECT_EQ(fromFile.baud, 9600);
    EXPECT_EQ(fromFile.addr, 200);
    EXPECT_EQ(SettingsScanRange(fromFile), std::make_pair(10, 20));

    CliGlobals given;
    given.com = 7;
    given.baud = 115200;
    given.addr = 0; // 0 is an address too, not "unset"
    const PortSetup overridden = ResolvePortSetup(given, file);
    EXPECT_EQ(overridden.com, 7);
    EXPECT_EQ(overridden.baud, 115200);
    EXPECT_EQ(overridden.addr, 0);

    // A device path replaces the COM number altogether.
    CliGlobals device;
    device.device = "/dev/ttyUSB0";
    const PortSetup byPath = ResolvePortSetup(device, file);
    EXPECT_EQ(byPath.com, -1);
    EXPECT_EQ(byPath.device, "/dev/ttyUSB0");

    file.scanStop = "abc";
    EXPECT_FALSE(SettingsScanRange(ResolvePortSetup(CliGlobals{}, file)));
    file.scanStart = "30";
    file.scanStop = "20"; // the window wraps past 255; talvikctl wants it spelled out
    EXPECT_FALSE(SettingsScanRange(ResolvePortSetup(CliGlobals{}, file)));
}

TEST(CliSetup, TimeDivisorShrinksIntervalsNotCounts) {
    const ProtocolTimings t = DividedTimings(kRealTimings, 10);
    EXPECT_EQ(t.repeatIntervalMs, 250);
    EXPECT_EQ(t.scanIntervalMs, 100);
    EXPECT_EQ(t.checkIntervalMs, 50);
    EXPECT_EQ(t.fileRebootWaitMs, 6000);
    EXPECT_EQ(t.writeConfirmedGapMs, 1); // never 0: a zero timer would spin
    EXPECT_EQ(t.networkWriteIntervalMs, 100);
    EXPECT_EQ(t.writeReplyMs, kRealTimings.writeReplyMs); // a wait for a reply, not a pace
    EXPECT_EQ(t.repeatTransmissions, kRealTimings.repeatTransmissions);
    EXPECT_EQ(t.downloadPartBytes, kRealTimings.downloadPartBytes);
    EXPECT_EQ(t.writeResends, kRealTimings.writeResends);
    EXPECT_EQ(DividedTimings(kRealTimings, 1).repeatIntervalMs, kRealTimings.repeatIntervalMs);

    struct Case {
        const char *value;
        std::optional<int> divisor;
    };
    for (const Case &c : {Case{nullptr, 1}, Case{"20", 20}, Case{"0", std::nullopt}, Case{"x", std::nullopt}}) {
        if (c.value)
            qputenv("TALVIKCTL_TIME_DIVISOR", c.value);
        else
            qunsetenv("TALVIKCTL_TIME_DIVISOR");
        QString error;
        EXPECT_EQ(TimeDivisorFromEnvironment(error), c.divisor) << (c.value ? c.value : "unset");
        EXPECT_EQ(error.isEmpty(), c.divisor.has_value());
    }
    qunsetenv("TALVIKCTL_TIME_DIVISOR");
}

TEST(CliSetup, OutputFileIsCheckedBeforeAndWrittenWhole) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    const QString fresh = folder + "/net.cfg";
    EXPECT_EQ(OutputFileProblem(fresh), "");
    EXPECT_TRUE(OutputFileProblem(folder).contains("папка")) << OutputFileProblem(folder).toStdString();
    EXPECT_TRUE(OutputFileProblem(folder + "/нет/net.cfg").contains("папки")) << "missing folder";

    EXPECT_EQ(WriteOutputFile(fresh, "setting:{}\r\n"), "");
    QFile written(fresh);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "setting:{}\r\n");
    // Only the file itself is left: the temporary one was renamed over it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    if (::geteuid() != 0) {
        // Rights are not asked of root: these two hold for a user only.
        QFile::setPermissions(fresh, QFileDevice::ReadOwner);
        EXPECT_TRUE(OutputFileProblem(fresh).contains("защищён")) << OutputFileProblem(fresh).toStdString();
        std::filesystem::create_directory(dir / "ro");
        std::filesystem::permissions(dir / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_TRUE(OutputFileProblem(folder + "/ro/x.cfg").contains("нет права")) << "read-only folder";
    }
}

} // namespace
