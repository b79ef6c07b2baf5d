// The network write without a window, through the session core against the simulated demo
// network: what the devices confirm, what is logged, "pd.cfg" on the PD, and the ends (stop,
// a busy line, silent devices), each giving the line back.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "network_write/network_write_plan.h"
#include "network_write_job.h"
#include "project_file.h"
#include "session_on_sim.h"
#include "sim_demo.h"

namespace {

using PdCfg = NetworkWriteResult::PdCfg;

// The demo network: the PD, 2 BC units, 6 lines and 26 clearing records.
constexpr int kDemoCommands = 35;

// Records what the job reports: each (sent, total, confirmed) triple, the last upload percent (-1
// until one is reported) and how many times finished came.
struct WriteRun {
    std::vector<std::tuple<int, int, int>> progress;
    int uploadPercent = -1;
    int finished = 0;
};

// The lambdas hold run by reference, so run must outlive every signal the job emits.
void Follow(NetworkWriteJob &job, WriteRun &run) {
    QObject::connect(&job, &NetworkWriteJob::progress,
                     [&run](int sent, int total, int confirmed) { run.progress.emplace_back(sent, total, confirmed); });
    QObject::connect(&job, &NetworkWriteJob::uploadProgress, [&run](int p) { run.uploadPercent = p; });
    QObject::connect(&job, &NetworkWriteJob::finished, [&run] { ++run.finished; });
}

// The device a write names for the first command starting with `keyword`.
QString FirstDeviceFor(const char *keyword) {
    // Plans a write of a fresh demo project and returns the device of the first command whose
    // payload starts with keyword, or an empty string when none does.
    for (const WriteCommand &c : PlanNetworkWrite(*MakeDemoProject()).commands)
        if (c.payload.startsWith(keyword))
            return c.device;
    return {};
}

const char *PaceName(WritePace pace) {
    return pace == WritePace::Confirmed ? "confirmed" : "one a second";
}

TEST(NetworkWriteJob, WritesTheDemoProjectAtEitherPaceAndPutsItsTextOnThePdAsPdCfg) {
    // Both paces must give the same full result on a faultless line.
    for (const WritePace pace : {WritePace::OneASecond, WritePace::Confirmed}) {
        SCOPED_TRACE(PaceName(pace));
        SessionOnSim on;
        NetworkWriteJob job(on.session());
        WriteRun run;
        Follow(job, run);
        // The project text is built before the start, to be compared byte for byte with the pd.cfg
        // the job leaves on the PD.
        const std::string projectText = BuildProjectText(on.session().project());
        ASSERT_TRUE(job.Start(pace));
        EXPECT_TRUE(job.IsRunning());
        EXPECT_TRUE(on.session().line().Holds(LineJob::NetworkWrite));
        // While the write runs, the project cannot be edited.
        EXPECT_FALSE(on.session().IsProjectEditable());
        EXPECT_GT(job.TimeLeftMs(), 0);
        ASSERT_TRUE(on.WaitFor([&] { return run.finished > 0; }, 20000));

        const NetworkWriteResult &r = job.Result();
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.total, kDemoCommands);
        EXPECT_EQ(r.sent, kDemoCommands);
        EXPECT_EQ(r.confirmed, kDemoCommands);
        EXPECT_TRUE(r.unconfirmed.empty());
        EXPECT_TRUE(r.anyReply);
        EXPECT_EQ(r.pdCfg, PdCfg::Copied) << r.pdCfgReason.toStdString();
        EXPECT_EQ(ReadBytes(on.DeviceFolder(250) / "pd.cfg"), projectText);
        // 32 SETZONE commands, one for each line and clearing record; each heard once means no
        // command was sent again when every reply came.
        EXPECT_EQ(on.Heard("SETZONE"), 6u + 26u) << "each command once";

        EXPECT_TRUE(on.log.contains(QStringLiteral("Запись в TALVIK: подтверждено 35 из 35")));
        EXPECT_TRUE(on.log.contains(QStringLiteral("Копирую файл конфигурации сети TALVIK в ПД")));
        // The copy message must be the last log line: nothing is logged after it.
        EXPECT_EQ(on.log.last(), QStringLiteral("Файл конфигурации в ПД скопирован, перезагрузите ПД"));
        EXPECT_TRUE(on.log.filter(QStringLiteral("Не подтверждено")).isEmpty());

        ASSERT_FALSE(run.progress.empty());
        // The last progress triple has every count at 35.
        EXPECT_EQ(run.progress.back(), std::make_tuple(kDemoCommands, kDemoCommands, kDemoCommands));
        EXPECT_EQ(run.uploadPercent, 100);
        EXPECT_EQ(run.finished, 1);
        EXPECT_FALSE(job.IsRunning());
        EXPECT_EQ(job.TimeLeftMs(), 0);
        EXPECT_FALSE(on.session().line().IsBusy());
        EXPECT_TRUE(on.session().IsProjectEditable());
        EXPECT_FALSE(on.session().IsModified()) << "the project file is not the job's to touch";
    }
}

TEST(NetworkWriteJob, ACommandThatNeverReachedItsDeviceIsNamedAndThePdCfgStillGoes) {
    struct Case {
        WritePace pace;
        size_t lost; // at the confirmed pace a command goes up to three times
    };
    // Only the first SETZONE is dropped, lost times: once at one a second, where it is sent once,
    // and three times at the confirmed pace, so each of its tries is lost.
    for (const Case c : {Case{WritePace::OneASecond, 1}, Case{WritePace::Confirmed, 3}}) {
        SCOPED_TRACE(PaceName(c.pace));
        FaultSettings faults;
        faults.dropCommand = "SETZONE";
        faults.dropCommandCount = c.lost;
        SessionOnSim on(FastLine(), faults);
        NetworkWriteJob job(on.session());
        WriteRun run;
        Follow(job, run);
        ASSERT_TRUE(job.Start(c.pace));
        ASSERT_TRUE(on.WaitFor([&] { return run.finished > 0; }, 20000));

        const QString lost = FirstDeviceFor("SETZONE");
        // Pins the device of the dropped command, so the checks below name a known device.
        ASSERT_EQ(lost, QStringLiteral("БС:238 АЛ:1"));
        const NetworkWriteResult &r = job.Result();
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.sent, kDemoCommands);
        // One unconfirmed command leaves 34 of 35, yet the pd.cfg is still copied.
        EXPECT_EQ(r.confirmed, kDemoCommands - 1);
        EXPECT_EQ(r.unconfirmed, std::vector<QString>{lost});
        EXPECT_TRUE(on.log.contains(QStringLiteral("Запись в TALVIK: подтверждено 34 из 35")));
        EXPECT_EQ(on.log.filter(QStringLiteral("Не подтверждено")), QStringList{"Не подтверждено: " + lost});
        EXPECT_EQ(r.pdCfg, PdCfg::Copied);
        EXPECT_FALSE(on.session().line().IsBusy());
    }
}

TEST(NetworkWriteJob, StoppedMidWriteItSaysHowFarItGotAndUploadsNothing) {
    ProtocolTimings t = ShrunkTimings();
    // A 100 ms interval keeps the one-a-second pace short, yet slow enough that the stop lands
    // after five commands and before the end.
    t.networkWriteIntervalMs = 100;
    SessionOnSim on(FastLine(), {}, t);
    NetworkWriteJob job(on.session());
    WriteRun run;
    Follow(job, run);
    ASSERT_TRUE(job.Start(WritePace::OneASecond));
    ASSERT_TRUE(on.WaitFor([&] { return job.Result().sent >= 5; }));
    // The count is taken before Stop, to show that nothing more is sent after it.
    const int sent = job.Result().sent;
    job.Stop();
    // Stop emits finished straight away, before it returns.
    EXPECT_EQ(run.finished, 1) << "the end is told at once";
    EXPECT_FALSE(job.IsRunning());
    EXPECT_FALSE(on.session().line().IsBusy());

    const NetworkWriteResult &r = job.Result();
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.sent, sent);
    EXPECT_EQ(r.total, kDemoCommands);
    // Stopped before the upload began, so pd.cfg is NotSent rather than NotCopied.
    EXPECT_EQ(r.pdCfg, PdCfg::NotSent);
    EXPECT_TRUE(on.log.contains(
        QStringLiteral("Запись в TALVIK остановлена: отправлено команд %1 из %2").arg(sent).arg(kDemoCommands)));
    EXPECT_TRUE(on.log.filter(QStringLiteral("Запись в TALVIK: подтверждено")).isEmpty()) << "no summary";
    on.WaitFor([] { return false; }, 300);
    // After 300 ms more of events, the SET commands heard still match the count at the stop, and
    // no UPLOAD went out.
    EXPECT_EQ(on.Heard("SET"), size_t(sent)) << "nothing more went out";
    EXPECT_EQ(on.Heard("UPLOAD"), 0u);
    EXPECT_FALSE(std::filesystem::exists(on.DeviceFolder(250) / "pd.cfg"));
}

TEST(NetworkWriteJob, StoppedDuringTheUploadThePdCfgIsNotCopied) {
    LineSettings slow = FastLine();
    slow.partDelay = std::chrono::milliseconds(100); // a few parts take well over a second
    SessionOnSim on(slow);
    NetworkWriteJob job(on.session());
    WriteRun run;
    Follow(job, run);
    ASSERT_TRUE(job.Start(WritePace::Confirmed));
    // The first UPLOAD_PART comes only after the commands are done, so the stop lands during the
    // pd.cfg upload.
    ASSERT_TRUE(on.WaitFor([&] { return on.Heard("UPLOAD_PART") > 0; }));
    job.Stop();
    ASSERT_EQ(run.finished, 1);
    const NetworkWriteResult &r = job.Result();
    EXPECT_TRUE(r.stopped);
    // Every command was confirmed before the upload, and the stop does not undo that count.
    EXPECT_EQ(r.confirmed, kDemoCommands);
    EXPECT_EQ(r.pdCfg, PdCfg::NotCopied);
    EXPECT_EQ(r.pdCfgReason, QStringLiteral("передача прервана"));
    EXPECT_EQ(on.log.last(), QStringLiteral("Файл конфигурации в ПД не скопирован: передача прервана"));
    EXPECT_FALSE(on.session().line().IsBusy());
}

TEST(NetworkWriteJob, SilentDevicesLeaveEveryCommandUnconfirmedAndThePdCfgUncopied) {
    SessionOnSim on;
    // Mutes 250, 238 and 240, the PD and both BC units of the demo, so no device replies.
    for (uint8_t adr : {uint8_t(250), uint8_t(238), uint8_t(240)})
        on.Mute(adr);
    NetworkWriteJob job(on.session());
    WriteRun run;
    Follow(job, run);
    ASSERT_TRUE(job.Start(WritePace::OneASecond));
    ASSERT_TRUE(on.WaitFor([&] { return run.finished > 0; }, 20000));
    const NetworkWriteResult &r = job.Result();
    EXPECT_FALSE(r.anyReply);
    EXPECT_EQ(r.confirmed, 0);
    EXPECT_EQ(int(r.unconfirmed.size()), kDemoCommands);
    EXPECT_EQ(r.pdCfg, PdCfg::NotCopied);
    // With no reply, the pd.cfg is NotCopied and carries the no-answer reason.
    EXPECT_EQ(r.pdCfgReason, QStringLiteral("нет ответа от устройства"));
    EXPECT_EQ(on.log.last(), QStringLiteral("Файл конфигурации в ПД не скопирован: нет ответа от устройства"));
    EXPECT_FALSE(on.session().line().IsBusy());
}

TEST(NetworkWriteJob, IsRefusedWithALogLineWhileTheLineIsBusyAndWithoutAProject) {
    SessionOnSim on;
    NetworkWriteJob job(on.session());
    // While a scan holds the line, the start is refused with exactly one log line naming the scan.
    ASSERT_TRUE(on.session().line().Take(LineJob::Scan));
    on.log.clear();
    EXPECT_FALSE(job.Start(WritePace::Confirmed));
    EXPECT_EQ(on.log, QStringList{LineBusyText(LineJob::Scan)});
    EXPECT_TRUE(on.session().line().Holds(LineJob::Scan));
    on.session().line().Release(LineJob::Scan);

    // Its own write running: a second start is refused the same way.
    ASSERT_TRUE(job.Start(WritePace::OneASecond));
    on.log.clear();
    EXPECT_FALSE(job.Start(WritePace::OneASecond));
    EXPECT_EQ(on.log, QStringList{LineBusyText(LineJob::NetworkWrite)});
    job.Stop();

    // With no project open, the start is refused with its own log line and never takes the line.
    on.session().CloseProject();
    on.log.clear();
    EXPECT_FALSE(job.Start(WritePace::OneASecond));
    EXPECT_EQ(on.log, QStringList{QStringLiteral("Запись в TALVIK не начата: проект не открыт")});
    EXPECT_FALSE(on.session().line().IsBusy());
    on.WaitFor([] { return false; }, 200);
    // At most one SET: only the first command of the stopped write may have gone out.
    EXPECT_LE(on.Heard("SET"), 1u) << "only the stopped write's first command went out";
}

TEST(NetworkWriteJob, ThePortLostEndsTheWriteAsStopped) {
    SessionOnSim on;
    NetworkWriteJob job(on.session());
    WriteRun run;
    Follow(job, run);
    ASSERT_TRUE(job.Start(WritePace::OneASecond));
    ASSERT_TRUE(on.WaitFor([&] { return job.Result().sent >= 2; }));
    // Abort frees the line at once, and the job reports it as a stop through a single finished.
    on.session().line().Abort(); // what the session does when the port's device goes away
    EXPECT_EQ(run.finished, 1);
    EXPECT_TRUE(job.Result().stopped);
    EXPECT_FALSE(on.session().line().IsBusy());
}

} // namespace
