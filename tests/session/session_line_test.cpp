// One job on the line at a time, through the session core alone (no widgets): a table of
// running job x action tried, each refused with the running job's log line while the
// running job carries on; and the ends that give the line back (a reply, no reply, the
// project closed). Real jobs run against the simulated demo network on a pseudo-terminal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <functional>
#include <memory>

#include "app_paths.h"
#include "command_exchange.h"
#include "device_protocol.h"
#include "line_texts.h"
#include "notify/notify_rules.h"
#include "port_names.h"
#include "project_file.h"
#include "session.h"
#include "sim_demo.h"
#include "sim_faults.h"
#include "sim_line.h"
#include "sim_network.h"
#include "sim_port.h"
#include "temp_dir.h"
#include "window_dialogs.h"

namespace {

// One QCoreApplication for the whole test binary, made before the first test and deleted after the
// last; argc and argv are static because QCoreApplication keeps references to them while it lives.
class QtApp : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "session_tests";
        static char *argv[] = {name, nullptr};
        m_app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete m_app; }

private:
    QCoreApplication *m_app = nullptr;
};
// Registered at static initialisation; gtest takes ownership of the environment.
const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtApp);

constexpr int kBaud = 115200;

class SessionLine : public ::testing::Test {
protected:
    void SetUp() override {
        SetSettingsDirOverride(m_dir.path());
        std::string error;
        m_simPort = SimPort::OpenPty(error);
        ASSERT_TRUE(m_simPort) << error;
        // Registers a COM number whose link points at the pty's path, so the session opens the pty
        // under that number.
        const int com = RegisterComLink(PortsDir(), m_simPort->path());
        {
            // In its own scope, so QSettings writes the ini out on destruction, before the session
            // is created.
            QSettings ini(QString::fromStdString((m_dir / "talvikcfg.ini").string()), QSettings::IniFormat);
            ini.setValue("COM/Number", com);
            ini.setValue("COM/Speed", kBaud);
        }
        SimConfig config;
        config.filesDir = m_dir / "devices";
        m_net = std::make_unique<SimNetwork>(MakeDemoProject(), config);
        LineSettings line;
        line.baud = kBaud;
        m_line = std::make_unique<SimLine>(*m_net, *m_simPort, line, FaultSettings{});
        m_line->start();

        SessionOptions options;
        // Short repeat and sweep intervals keep the no-reply waits and the sweep quick.
        options.timings.repeatIntervalMs = 150;
        options.timings.sweepIntervalMs = 30;
        m_session = std::make_unique<Session>(options);
        QObject::connect(m_session.get(), &Session::logged, [this](const QString &t) { m_log << t; });
        ASSERT_TRUE(m_session->Start());
        const std::string path = (m_dir / "demo.cfg").string();
        ASSERT_TRUE(SaveProjectFile(*MakeDemoProject(), path, error)) << error;
        // The project is saved to demo.cfg and then loaded, so it is open for jobs and for the
        // reload tried while a write runs.
        ASSERT_TRUE(m_session->LoadProject(QString::fromStdString(path)).ok);
    }
    void TearDown() override {
        // The session goes first so nothing uses the line while it stops; the simulated line stops
        // before the network and port it was given are freed.
        m_session.reset();
        if (m_line)
            m_line->stop();
        m_line.reset();
        m_net.reset();
        m_simPort.reset();
        SetSettingsDirOverride({});
    }
    // Pumps events in 10 ms slices until done or the timeout, then asks done() once more, so a
    // condition that turned true in the last slice still counts.
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    Session &s() { return *m_session; }
    const BcUnit *bc240() { return FindBcUnit(s().project(), 240); }

    TempDir m_dir;
    std::unique_ptr<SimPort> m_simPort;
    std::unique_ptr<SimNetwork> m_net;
    std::unique_ptr<SimLine> m_line;
    std::unique_ptr<Session> m_session;
    QStringList m_log;
};

// How a job is started through the core, as its owner starts it.
struct Starter {
    const char *name;
    LineJob job;
    std::function<bool(Session &)> start;
};

// The first four go through Session methods that start the job themselves; the others take the
// line directly, as their owners above the core do.
std::vector<Starter> Starters() {
    return {
        {"PD read", LineJob::Read, [](Session &s) { return s.ReadDevice(ReadTarget::Pd); }},
        {"AL sweep of BC 240", LineJob::AlSweep, [](Session &s) { return s.StartAlSweep(240); }},
        {"scenario read", LineJob::ScenarioRead,
         [](Session &s) { return s.SendCommandAsJob(LineJob::ScenarioRead, 250, ReadNotifyCommand(1)); }},
        {"scenario write", LineJob::ScenarioWrite,
         [](Session &s) {
             return s.SendCommandAsJob(LineJob::ScenarioWrite, 250, WriteNotifyCommand(s.project().notifies[1], 1));
         }},
        // Jobs whose owners live above the core take the line as their first step.
        {"scan", LineJob::Scan, [](Session &s) { return s.line().Take(LineJob::Scan); }},
        {"file command", LineJob::FileCommand, [](Session &s) { return s.line().Take(LineJob::FileCommand); }},
        {"firmware upload", LineJob::Firmware, [](Session &s) { return s.line().Take(LineJob::Firmware); }},
        {"network write", LineJob::NetworkWrite, [](Session &s) { return s.line().Take(LineJob::NetworkWrite); }},
        {"network check", LineJob::NetworkCheck, [](Session &s) { return s.line().Take(LineJob::NetworkCheck); }},
    };
}

// Every job tried against every running job, the running one included.
TEST_F(SessionLine, EveryActionIsRefusedWithTheRunningJobsLineAndTheJobGoesOn) {
    for (const Starter &running : Starters()) {
        SCOPED_TRACE(running.name);
        ASSERT_FALSE(s().line().IsBusy());
        ASSERT_TRUE(running.start(s()));
        ASSERT_EQ(s().line().Holder(), running.job);
        // Captured to check that no refused start replaced the running job's command.
        const QByteArray pending = s().exchange().PendingCommand();
        const QString refusal = LineBusyText(running.job);
        ASSERT_FALSE(refusal.isEmpty());
        for (const Starter &tried : Starters()) {
            SCOPED_TRACE(tried.name);
            m_log.clear();
            EXPECT_FALSE(tried.start(s()));
            EXPECT_EQ(m_log, QStringList{refusal}) << "one log line naming what runs";
            EXPECT_EQ(s().line().Holder(), running.job) << "the running job keeps the line";
            EXPECT_EQ(s().exchange().PendingCommand(), pending) << "its command is not replaced";
        }
        // Voltage polling never takes the line: it waits.
        EXPECT_FALSE(s().line().PollMaySend());
        m_log.clear();
        // Only a network write locks the project: reloading it is refused with the locked text and
        // the project stays open.
        if (running.job == LineJob::NetworkWrite) {
            EXPECT_FALSE(s().LoadProject(QString::fromStdString((m_dir / "demo.cfg").string())).ok);
            EXPECT_EQ(m_log, QStringList{QString::fromUtf8(LineText::kProjectLocked)});
            EXPECT_TRUE(s().IsProjectOpen()) << "the project being written stays";
        }
        // The running job ends its own way and gives the line back.
        switch (running.job) {
        case LineJob::Read:
        case LineJob::ScenarioRead:
        case LineJob::ScenarioWrite:
        case LineJob::AlSweep:
            EXPECT_TRUE(waitFor([&] { return !s().line().IsBusy(); }, 8000));
            break;
        default:
            s().line().Release(running.job);
        }
        EXPECT_TRUE(s().line().PollMaySend()) << "polling resumes once the line is free";
    }
}

TEST_F(SessionLine, AReadGivesTheLineBackWhenTheReplyCameAndWhenNoneCame) {
    std::vector<std::pair<LineJob, bool>> ends;
    // readFinished reports the job and whether the device answered.
    QObject::connect(m_session.get(), &Session::readFinished, [&](LineJob job, bool answered) {
        ends.push_back({job, answered});
    });
    ASSERT_TRUE(s().ReadDevice(ReadTarget::Bc, bc240()));
    ASSERT_TRUE(waitFor([&] { return !ends.empty(); }));
    EXPECT_EQ(ends.back(), std::make_pair(LineJob::Read, true));
    EXPECT_FALSE(s().line().IsBusy());
    // The dispatcher keeps the last BC received, with address 240.
    EXPECT_EQ(s().protocol().Dispatcher().Received().ReceivedBc.adr, 240) << "the result, for the front end";

    // A device that is not on the bus: three transmissions, "Нет ответа от устройства", free.
    BcUnit ghost = *bc240();
    ghost.adr = 245;
    ASSERT_TRUE(s().ReadDevice(ReadTarget::Bc, &ghost));
    ASSERT_TRUE(waitFor([&] { return ends.size() == 2; }));
    EXPECT_EQ(ends.back(), std::make_pair(LineJob::Read, false));
    EXPECT_TRUE(m_log.contains(QStringLiteral("Нет ответа от устройства")));
    EXPECT_FALSE(s().line().IsBusy());
}

TEST_F(SessionLine, ClosingTheProjectEndsItsJobsButNotTheDevicesOwn) {
    struct Row {
        LineJob job;
        bool endsWithProject;
    };
    // Jobs that belong to the project end when it closes; the scan and the file command go on.
    for (const Row r :
         {Row{LineJob::NetworkCheck, true}, Row{LineJob::NetworkWrite, true}, Row{LineJob::ScenarioWrite, true},
          Row{LineJob::Scan, false}, Row{LineJob::FileCommand, false}}) {
        SCOPED_TRACE(LineBusyText(r.job).toStdString());
        std::vector<LineJob> aborted;
        // abortRequested is counted only while the project closes.
        auto c = QObject::connect(&s().line(), &Line::abortRequested, [&](LineJob j) { aborted.push_back(j); });
        ASSERT_TRUE(s().line().Take(r.job));
        s().CloseProject();
        QObject::disconnect(c);
        EXPECT_EQ(aborted.size(), r.endsWithProject ? 1u : 0u);
        EXPECT_EQ(s().line().IsBusy(), !r.endsWithProject);
        s().line().Release(r.job);
    }
}

TEST_F(SessionLine, TheAlSweepHoldsTheLineToItsClosingLine) {
    ASSERT_TRUE(s().StartAlSweep(240));
    EXPECT_EQ(s().line().Holder(), LineJob::AlSweep);
    ASSERT_TRUE(waitFor([&] { return m_log.contains(QStringLiteral("Данные всех АЛ прочитаны")); }));
    EXPECT_FALSE(s().line().IsBusy());
    // Stopped early (the project replaced): the line is free at once.
    ASSERT_TRUE(s().StartAlSweep(240));
    s().CloseProject();
    EXPECT_FALSE(s().line().IsBusy());
    EXPECT_FALSE(s().protocol().Sweep().IsEnabled());
}

} // namespace

namespace {

TEST(LineAlone, ALateEndOfAnAbortedJobNeverFreesTheLineUnderTheNextOne) {
    QStringList log;
    // A Line on its own, logging into a local list through its callback.
    Line line([&](const QString &t) { log << t; });
    ASSERT_TRUE(line.Take(LineJob::Scan));
    std::vector<LineJob> aborted;
    QObject::connect(&line, &Line::abortRequested, [&](LineJob j) { aborted.push_back(j); });
    // Abort signals the held job and frees the line even though the owner never released it.
    line.Abort();
    EXPECT_EQ(aborted, std::vector<LineJob>{LineJob::Scan});
    EXPECT_FALSE(line.IsBusy()) << "free even when the owner did not give it back";
    ASSERT_TRUE(line.Take(LineJob::FileCommand));
    // A Release for a job that no longer holds the line leaves the new holder in place.
    line.Release(LineJob::Scan); // the scan's own stop, arriving late
    EXPECT_TRUE(line.Holds(LineJob::FileCommand));
    EXPECT_TRUE(log.isEmpty());
    // A voltage poll's Take fails with no log line.
    EXPECT_TRUE(line.Take(LineJob::VoltagePoll) == false) << "polling waits, and says nothing";
    EXPECT_TRUE(log.isEmpty());
}

// Records which window each question was asked for.
class OwnerRecorder : public NoDialogs {
public:
    // Records whose question it is at the moment of asking and always answers yes.
    bool askYesNo(const QString &, const QString &) override {
        owners.push_back(Owner());
        return true;
    }
    std::vector<QObject *> owners;
};

TEST(WindowDialogsAlone, AQuestionBelongsToTheWindowThatAsksAndOnlyWhileItAsks) {
    SessionOptions options;
    // This session writes no settings, since no settings folder is set up here.
    options.writeSettings = false;
    Session session(options);
    OwnerRecorder recorder;
    session.SetDialogs(&recorder);
    QObject fileManager, scanner;
    WindowDialogs fromFileManager(session, &fileManager);
    // Each WindowDialogs sets the owner only while its own question is asked; asked straight
    // through the session afterwards, the owner is null.
    WindowDialogs fromScanner(session, &scanner);
    EXPECT_TRUE(fromFileManager.askYesNo("a", "b"));
    EXPECT_TRUE(fromScanner.askYesNo("a", "b"));
    EXPECT_TRUE(session.dialogs().askYesNo("a", "b"));
    EXPECT_EQ(recorder.owners, (std::vector<QObject *>{&fileManager, &scanner, nullptr}));
}

} // namespace
