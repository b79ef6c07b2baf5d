#pragma once
// The built talvikctl against the built talvik-sim: each test starts a simulator of its own
// on a pseudo-terminal linked in a ports folder of its own, and runs talvikctl on that
// device path (--device), so no test shares the build tree's ports/ or settings.
#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "project.h"
#include "sim_process.h"
#include "temp_dir.h"

// The simulator line rate: the tests' bytes cross the pseudo-terminal at this pace.
inline constexpr int kSimBaud = 115200;
// TALVIKCTL_TIME_DIVISOR for the runs: every interval a tenth of the real one.
inline constexpr int kDivisor = 10;

struct CtlRun {
    int code = -1;
    QByteArray out;
    QByteArray err;
    QString errText() const { return QString::fromUtf8(err); }
    QString outText() const { return QString::fromUtf8(out); }
    QStringList outLines() const;
    // stdout as the one JSON object it must be (a failed test when it is not).
    QJsonObject json() const;
};

class SimNet {
public:
    // The demo network, or `project`; `extra` simulator options (faults, delays).
    explicit SimNet(const std::vector<std::string> &extra = {}, const std::string &project = {});

    bool ok() const { return !m_device.isEmpty(); }
    const QString &device() const { return m_device; }
    const TempDir &dir() const { return m_dir; }
    QString path(const std::string &name) const { return QString::fromStdString((m_dir / name).string()); }
    // The devices' configuration now (the simulator writes its dump on SIGUSR1).
    std::unique_ptr<Project> Dump();
    // Stops the simulator: its pseudo-terminal hangs up, as an unplugged adapter does.
    void StopSimulator();
    // The project the simulator started with.
    QString StartDump() const { return path("start.cfg"); }

    // talvikctl on this network's device, waited for.
    CtlRun Run(const QStringList &args, int timeoutMs = 60000) const;
    // Started and left running (the caller signals it and calls Finish).
    std::unique_ptr<QProcess> Start(const QStringList &args) const;

private:
    TempDir m_dir;
    std::unique_ptr<SimProcess> m_sim;
    QString m_device;
    int m_dumps = 0;
};

// talvikctl with these arguments only (no device given), waited for.
CtlRun RunCtl(const QStringList &args, int timeoutMs = 60000);
CtlRun Finish(QProcess &process, int timeoutMs = 60000);

std::unique_ptr<Project> LoadProject(const QString &path);
std::unique_ptr<Project> LoadProjectFromText(const QByteArray &text);
// Every record of a project as its record text: the settings, the scenarios by number, and
// the BC units and AL lines sorted (their table order is the reader's, not the network's).
std::vector<std::string> RecordTexts(const Project &p);
