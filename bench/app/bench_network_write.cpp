// Wall time of "Сохранить проект В TALVIK" into the simulator, the "pd.cfg" upload included,
// at both paces: one command a second (the default) and "Запись в TALVIK по подтверждению".
// Two networks: the demo network and a generated one of 20 BC units with 16 AL lines each.
// The devices take --set-delay ms to store each record. One run prints one table with the
// ratio of the two paces, and projects a full network (256 units x 16 lines) from the
// measured time per command and per uploaded byte.
//   bench_network_write [--baud N] [--set-delay MS] [--quick]
// --quick leaves out the 20-unit write at one a second (about six minutes) and takes its
// time as one second a command plus the upload measured at the confirmed pace.
#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "TCommPort.h"
#include "TfrMain.h"
#include "app_paths.h"
#include "app_windows.h"
#include "device_protocol.h"
#include "network_write/network_write_plan.h"
#include "port_names.h"
#include "project_file.h"
#include "sim_demo.h"
#include "sim_line.h"
#include "sim_network.h"
#include "sim_port.h"
#include "temp_dir.h"
#include "text_utils.h"

namespace fs = std::filesystem;

namespace {
// Says yes to every question and opens the project file.
class Yes : public Dialogs {
public:
    QString path;
    bool askYesNo(const QString &, const QString &) override { return true; }
    void information(const QString &, const QString &text) override { std::printf("message: %s\n", qPrintable(text)); }
    void error(const QString &, const QString &text) override { std::printf("error: %s\n", qPrintable(text)); }
    QString inputValue(const QString &, const QString &) override { return QStringLiteral("INPUTVAL_CANCEL"); }
    QString openFileName(const QString &) override { return path; }
    QString saveFileName(const QString &) override { return path; }
};

// A master PD at 250 and `units` BC units at 100, 101, ... with 16 named lines each.
std::unique_ptr<Project> Generated(int units, bool withLines) {
    auto p = std::make_unique<Project>();
    ResetProject(*p);
    InitSettingRecord(p->settings);
    p->settings.adr = 250;
    p->settings.mst = true;
    CopyTextUtf8(p->settings.nam, sizeof p->settings.nam, "Стенд 20 БС");
    uint16_t zone = 1;
    for (int u = 0; u < units; ++u) {
        BcUnit bc;
        InitDeviceRecord(bc);
        bc.adr = uint8_t(100 + u);
        CopyTextUtf8(bc.nam, kBcNameSize, ("БС-16 корпус " + std::to_string(u + 1)).c_str());
        AppendBcUnit(*p, bc);
        for (int prt = 1; withLines && prt <= 16; ++prt) {
            AlLine l;
            InitZoneRecord(l);
            l.adr = bc.adr;
            l.prt = uint8_t(prt);
            l.num = zone++;
            CopyTextUtf8(l.nam, kAlNameSize, ("Пост " + std::to_string(prt)).c_str());
            AppendAlLine(*p, l);
        }
    }
    return p;
}

struct Result {
    size_t commands = 0;
    size_t fileBytes = 0;
    double commandsS = -1; // until "Копирую файл конфигурации сети TALVIK в ПД"
    double wholeS = -1;    // until the upload's end
    QString summary;
    QString upload;
};

// One write of `project` into a network whose devices hold `devices`.
Result RunWrite(const Project &devices, const Project &project, bool confirmed, int baud, int setDelayMs) {
    Result r;
    TempDir dir;
    SetSettingsDirOverride(dir.path());
    std::string error;
    auto port = SimPort::OpenPty(error);
    if (!port) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", error.c_str());
        return r;
    }
    const int com = RegisterComLink(PortsDir(), port->path());
    {
        QSettings ini(QString::fromStdString((dir / "talvikcfg.ini").string()), QSettings::IniFormat);
        ini.setValue("COM/Number", com);
        ini.setValue("COM/Speed", baud);
        ini.setValue("WRITE/Confirmed", confirmed ? 1 : 0);
    }
    SimConfig config;
    config.filesDir = dir / "devices";
    SimNetwork net(std::make_unique<Project>(devices), config);
    LineSettings line;
    line.baud = baud;
    line.setDelay = std::chrono::milliseconds(setDelayMs);
    // RS485 as in the field: one transmitter at a time, a device's 2 ms turnaround.
    line.halfDuplex = true;
    SimLine sim(net, *port, line, FaultSettings{});
    sim.start();

    const std::string file = (dir / "network.cfg").string();
    if (!SaveProjectFile(project, file, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return r;
    }
    r.commands = PlanNetworkWrite(project).commands.size();
    {
        AppWindows w = CreateAppWindows(kRealTimings);
        Yes yes;
        yes.path = QString::fromStdString(file);
        w.main->SetDialogs(&yes);
        w.main->miLoadClick();
        QElapsedTimer t;
        QObject::connect(w.main.get(), &TfrMain::infoLogged, [&](const QString &text) {
            if (text.startsWith(QStringLiteral("Копирую")) && r.commandsS < 0)
                r.commandsS = t.elapsed() / 1000.0;
            if (text.startsWith(QStringLiteral("Запись в TALVIK: подтверждено")))
                r.summary = text;
            if (text.startsWith(QStringLiteral("Файл конфигурации в ПД")))
                r.upload = text;
        });
        t.start();
        w.main->miSaveTALVIKClick();
        while (w.main->NetworkWriteRunning() && t.elapsed() < 1800000)
            w.main->protocol().Exchange().WaitWithEvents(5);
        r.wholeS = t.elapsed() / 1000.0;
        r.fileBytes = size_t(fs::file_size(file));
        w.main->FormDestroy();
    }
    sim.stop();
    SetSettingsDirOverride({});
    return r;
}

void PrintRow(const char *name, const Result &r) {
    std::printf("%-34s %8zu %9zu %10.2fs %10.2fs  %s; %s\n", name, r.commands, r.fileBytes, r.commandsS, r.wholeS,
                qPrintable(r.summary), qPrintable(r.upload));
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int baud = 19200, setDelay = 20;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baud") == 0 && i + 1 < argc)
            baud = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--set-delay") == 0 && i + 1 < argc)
            setDelay = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
    }
    QApplication app(argc, argv);
    std::printf("%d bit/s half-duplex, devices store a record in %d ms\n", baud, setDelay);
    std::printf("%-34s %8s %9s %11s %11s\n", "", "commands", "pd.cfg", "commands", "whole");

    // The demo network, edited: the devices hold the demo, the project names its units anew.
    auto demoDevices = MakeDemoProject();
    auto demo = MakeDemoProject();
    CopyTextUtf8(FindBcUnit(*demo, 240)->nam, kBcNameSize, "БС-16 склад");
    const Result demoSlow = RunWrite(*demoDevices, *demo, false, baud, setDelay);
    PrintRow("demo, one a second", demoSlow);
    const Result demoFast = RunWrite(*demoDevices, *demo, true, baud, setDelay);
    PrintRow("demo, confirmed", demoFast);

    // 20 units with 16 lines each, into devices that hold the units without lines.
    auto bigDevices = Generated(20, false);
    auto big = Generated(20, true);
    const Result bigFast = RunWrite(*bigDevices, *big, true, baud, setDelay);
    PrintRow("20 BC x 16 AL, confirmed", bigFast);
    Result bigSlow;
    if (quick) {
        bigSlow = bigFast;
        bigSlow.commandsS = double(bigFast.commands) + 1.0;
        bigSlow.wholeS = bigSlow.commandsS + (bigFast.wholeS - bigFast.commandsS);
        bigSlow.summary = QStringLiteral("(projected: one second a command + the upload measured)");
        bigSlow.upload.clear();
    } else {
        bigSlow = RunWrite(*bigDevices, *big, false, baud, setDelay);
    }
    PrintRow(quick ? "20 BC x 16 AL, one a second (proj.)" : "20 BC x 16 AL, one a second", bigSlow);

    std::printf("\nratio one a second / confirmed, whole write with upload: demo %.2f, 20 BC x 16 AL %.2f\n",
                demoSlow.wholeS / demoFast.wholeS, bigSlow.wholeS / bigFast.wholeS);

    // A full network: 1 + 256 + 4096 commands; pd.cfg grows with the lines.
    const double perCommand = bigFast.commandsS / double(bigFast.commands);
    const double uploadPerByte = (bigFast.wholeS - bigFast.commandsS) / double(bigFast.fileBytes);
    const double fullCommands = 1 + 256 + 256 * 16;
    const double fullBytes = double(bigFast.fileBytes) * (256.0 * 17) / (20.0 * 17);
    const double full = fullCommands * perCommand + fullBytes * uploadPerByte;
    std::printf("full network 256 BC x 16 AL, confirmed (projected from %.1f ms a command and %.3f ms a byte of "
                "pd.cfg): %.0f commands in %.0f s + pd.cfg of about %.0f kB in %.0f s = %d:%02d\n",
                perCommand * 1000, uploadPerByte * 1000, fullCommands, fullCommands * perCommand, fullBytes / 1000,
                fullBytes * uploadPerByte, int(full) / 60, int(full) % 60);
    std::printf("the same at one a second: %d:%02d\n", int(fullCommands + fullBytes * uploadPerByte) / 60,
                int(fullCommands + fullBytes * uploadPerByte) % 60);
    return 0;
}
