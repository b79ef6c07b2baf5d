/*
 * Runs the built command-line tool and the built simulator as child processes for the end-to-end
 * tests. SimNet starts a simulator whose ports, files and start dump live in its own temporary
 * folder, and reads the device path from the simulator's first line. It then prefixes every tool
 * run with that path, kSimBaud and address 254. Launch gives each run a substitute home folder and
 * the time divisor, and Finish collects the exit code and both output streams into a CtlRun.
 * LoadProject, LoadProjectFromText and RecordTexts turn files or text into record strings that can
 * be compared.
 */
#include "cli_e2e_fixture.h"

#include <QJsonDocument>
#include <QProcessEnvironment>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "project_file.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns as soon as the process has started; the caller must wait for it. home is a
// function-local static, so all runs in one test process share one folder, created on the first
// launch.
std::unique_ptr<QProcess> Launch(const QStringList &args) {
    auto process = std::make_unique<QProcess>();
    // The installed program keeps its settings under the home folder: one of the tests' own,
    // so no run reads the settings of the user who runs the tests.
    static const TempDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.path().string()));
    // XDG_CONFIG_HOME is removed so the settings location follows the substituted HOME rather than
    // an inherited value.
    env.remove("XDG_CONFIG_HOME");
    env.insert("TALVIKCTL_TIME_DIVISOR", QString::number(kDivisor));
    process->setProcessEnvironment(env);
    process->setProgram(QStringLiteral(TALVIKCTL_PATH));
    process->setArguments(args);
    process->start();
    process->waitForStarted();
    return process;
}
} // namespace

QStringList CtlRun::outLines() const {
    return outText().split('\n', Qt::SkipEmptyParts);
}

// Marks the test failed, without stopping it, unless stdout parses as a JSON object on exactly one
// line ending in a newline. Returns the object regardless, which is empty if parsing failed.
QJsonObject CtlRun::json() const {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_TRUE(doc.isObject()) << out.toStdString();
    EXPECT_TRUE(out.endsWith('\n') && out.count('\n') == 1) << "one object, one line: " << out.toStdString();
    return doc.object();
}

// Options in this net's extra list come after the project, so they are the last on the simulator's
// command line. If the simulator's first line has no " -> ", m_device stays empty, ok() is false
// and the test is marked failed here.
SimNet::SimNet(const std::vector<std::string> &extra, const std::string &project) {
    std::vector<std::string> args = {"--ports-dir", (m_dir / "ports").string(), "--files-dir", (m_dir / "files").string(),
                                     "--dump",      (m_dir / "start.cfg").string(), "--baud", std::to_string(kSimBaud),
                                     "--reboot-silence", "1"};
    if (!project.empty())
        args.insert(args.end(), {"--project", project});
    args.insert(args.end(), extra.begin(), extra.end());
    m_sim = std::make_unique<SimProcess>(TALVIK_SIM_PATH, args);
    const std::string first = m_sim->line();
    const std::string arrow = " -> ";
    const size_t at = first.find(arrow);
    if (at != std::string::npos)
        m_device = QString::fromStdString(first.substr(at + arrow.size()));
    EXPECT_FALSE(m_device.isEmpty()) << "simulator said: " << first;
}

std::unique_ptr<Project> SimNet::Dump() {
    // The start dump is overwritten by SIGUSR1; wait until the file changes.
    const fs::path dump = m_dir / "start.cfg";
    const std::string before = ReadAll(dump);
    const auto stampBefore = fs::last_write_time(dump);
    m_sim->signal(SIGUSR1);
    // Polls up to 150 times at 20 ms each, about three seconds. If nothing changes in that time,
    // it loads the dump as it is.
    for (int i = 0; i < 150; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (fs::last_write_time(dump) != stampBefore || ReadAll(dump) != before)
            break;
    }
    // A moment more: the stamp may move before the rename lands.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return LoadProject(QString::fromStdString(dump.string()));
}

void SimNet::StopSimulator() {
    m_sim->signal(SIGTERM);
    m_sim->wait();
}

// The globals go before the test's own arguments; options may precede the command, so args may
// begin with more globals.
CtlRun SimNet::Run(const QStringList &args, int timeoutMs) const {
    return RunCtl(QStringList{"--device", m_device, "--baud", QString::number(kSimBaud), "--addr", "254"} + args,
                  timeoutMs);
}

std::unique_ptr<QProcess> SimNet::Start(const QStringList &args) const {
    return Launch(QStringList{"--device", m_device, "--baud", QString::number(kSimBaud), "--addr", "254"} + args);
}

CtlRun RunCtl(const QStringList &args, int timeoutMs) {
    auto process = Launch(args);
    return Finish(*process, timeoutMs);
}

// On timeout, the process is killed and a failure is added, but its output is still returned. An
// abnormal exit, such as being killed, gives code -1.
CtlRun Finish(QProcess &process, int timeoutMs) {
    CtlRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "talvikctl did not end within " << timeoutMs << " ms";
    }
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The project is reset first so fields the file lacks keep their defaults. A load error fails the
// test, but the project is still returned.
std::unique_ptr<Project> LoadProject(const QString &path) {
    auto p = std::make_unique<Project>();
    ResetProject(*p);
    ProjectLoadReport report;
    std::string error;
    EXPECT_TRUE(LoadProjectFile(*p, path.toStdString(), report, error)) << error;
    return p;
}

std::unique_ptr<Project> LoadProjectFromText(const QByteArray &text) {
    auto p = std::make_unique<Project>();
    ResetProject(*p);
    ProjectLoadReport report;
    LoadProjectText(*p, std::string_view(text.constData(), size_t(text.size())), report);
    return p;
}

// Builds settings first, then notifies 1 through kNotifyCount-1 in index order, then the BC and AL
// records sorted together as strings. Each record is built into one fixed buffer and copied up to
// its first NUL.
std::vector<std::string> RecordTexts(const Project &p) {
    char buf[kRecordBufferSize];
    std::vector<std::string> out;
    BuildSettingRecord(p.settings, buf, sizeof buf);
    out.emplace_back(buf);
    for (int n = 1; n < kNotifyCount; ++n) {
        BuildNotifyRecord(p.notifies[n], buf, sizeof buf);
        out.emplace_back(buf);
    }
    std::vector<std::string> tables;
    for (int i = 0; i < p.bcCount; ++i) {
        BuildDeviceRecord(p.bcUnits[i], buf, sizeof buf);
        tables.emplace_back(buf);
    }
    for (int i = 0; i < p.alCount; ++i) {
        BuildZoneRecord(p.alLines[i], buf, sizeof buf);
        tables.emplace_back(buf);
    }
    std::sort(tables.begin(), tables.end());
    out.insert(out.end(), tables.begin(), tables.end());
    return out;
}
