// One file-manager command as a job on the session's line, against the simulated demo
// network: the round trip byte for byte (on both kinds of line), the listing, the device's
// errors in Russian, silence, the refusals that send nothing, and a download that never
// leaves a partial file under the user's name.
#include <gtest/gtest.h>

#include <QFile>

#include "command_exchange.h"
#include "file_job.h"
#include "frame.h"
#include "session_on_sim.h"

namespace {

namespace fs = std::filesystem;

// Goes through the path's narrow string form, because FileJob's Put and Get take local paths as
// QString.
QString Q(const fs::path &p) {
    return QString::fromStdString(p.string());
}

// Lists only the bare names directly in one folder, sorted, so a test can compare a whole folder
// with an exact vector and so catch any extra file left beside the expected ones.
std::vector<std::string> FilesIn(const fs::path &dir) {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Runs a started command to its end; false when it did not start or did not end.
bool RunToEnd(SessionOnSim &on, FileJob &job, bool started, int timeoutMs = 20000) {
    // A refused start never emits finished, so waiting for it would only run out the timeout.
    if (!started)
        return false;
    int finished = 0;
    // Counts the finished signals rather than flagging one, so a second finished signal for the
    // same run makes the result false.
    auto c = QObject::connect(&job, &FileJob::finished, [&] { ++finished; });
    const bool ended = on.WaitFor([&] { return finished > 0; }, timeoutMs);
    // The lambda holds the local counter by reference and the job is run again after this returns,
    // so the connection must not outlive this call.
    QObject::disconnect(c);
    // True only when exactly one finished arrived before the timeout and the job is idle by then.
    return ended && finished == 1 && !job.IsRunning();
}

TEST(FileJob, AFileGoesUpAndComesBackTheSameOnEitherLine) {
    // The same round trip runs on a full-duplex and a half-duplex line, each on its own simulated
    // session, so a failure shows under the trace of its line.
    for (const bool halfDuplex : {false, true}) {
        SCOPED_TRACE(halfDuplex ? "half duplex" : "full duplex");
        SessionOnSim on(FastLine(halfDuplex));
        TempDir local;
        // 8000 generated bytes rather than text, so any byte lost, added or changed on the way
        // breaks the equality checks below.
        const std::string bytes = RandomBytes(8000, 7);
        WriteBytes(local / "data.bin", bytes);
        // The job is bound to device 250, the device whose folder the upload is read back from.
        FileJob job(on.session(), 250);
        std::vector<int> percents;
        QObject::connect(&job, &FileJob::progress, [&](int p) { percents.push_back(p); });

        ASSERT_TRUE(RunToEnd(on, job, job.Put(Q(local / "data.bin"), "data.bin")));
        EXPECT_TRUE(job.Result().ok) << job.Result().error.toStdString();
        EXPECT_EQ(job.Result().bytes, qint64(bytes.size()));
        EXPECT_TRUE(job.Result().log.contains(QStringLiteral("Загрузка файла успешно")));
        EXPECT_EQ(ReadBytes(on.DeviceFolder(250) / "data.bin"), bytes);
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        // is_sorted lets equal percents repeat but fails on any step back, and the one before
        // checks the last report is 100.
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_FALSE(on.session().line().IsBusy());

        // The same job object runs a second command once the first has ended; the download goes to
        // a new name so both files stay in the folder.
        ASSERT_TRUE(RunToEnd(on, job, job.Get("data.bin", Q(local / "back.bin"))));
        EXPECT_TRUE(job.Result().ok) << job.Result().error.toStdString();
        EXPECT_EQ(job.Result().bytes, qint64(bytes.size()));
        EXPECT_EQ(ReadBytes(local / "back.bin"), bytes);
        // Only the two named files remain, so a download that used any other file on the way must
        // have removed it.
        EXPECT_EQ(FilesIn(local.path()), (std::vector<std::string>{"back.bin", "data.bin"})) << "no temporary left";
        EXPECT_FALSE(on.session().line().IsBusy());
        // Ended at the acknowledgement: the logic's wait and new listing do not follow.
        on.WaitFor([] { return false; }, 200);
        EXPECT_EQ(on.Heard("LIST"), 0u);
    }
}

TEST(FileJob, ListsDeletesAndFormatsAndTheListingParses) {
    SessionOnSim on;
    // Files are written straight into the simulated device's folder, so the listing has known
    // contents: 5 bytes and 300 bytes.
    WriteBytes(on.DeviceFolder(240) / "a.txt", "12345");
    // A Cyrillic name with a blank in it checks both the listing's encoding and that the parser
    // does not cut the name at the blank.
    WriteBytes(on.DeviceFolder(240) / "журнал событий.log", std::string(300, 'x'));
    FileJob job(on.session(), 240);

    ASSERT_TRUE(RunToEnd(on, job, job.List()));
    ASSERT_TRUE(job.Result().ok) << job.Result().error.toStdString();
    const std::vector<DeviceFileEntry> files = ParseListing(job.Result().listing);
    ASSERT_EQ(files.size(), 2u) << job.Result().listing.toStdString();
    EXPECT_EQ(files[0].name, QStringLiteral("a.txt"));
    EXPECT_EQ(files[0].size, 5);
    EXPECT_EQ(files[1].name, QStringLiteral("журнал событий.log")) << "a name with a blank, in Cyrillic";
    EXPECT_EQ(files[1].size, 300);

    ASSERT_TRUE(RunToEnd(on, job, job.Remove("a.txt")));
    EXPECT_TRUE(job.Result().ok);
    EXPECT_TRUE(job.Result().log.contains(QStringLiteral("Удаление файла успешно")));
    EXPECT_FALSE(fs::exists(on.DeviceFolder(240) / "a.txt"));

    // After the format the device folder is empty, so the next listing text is empty too and
    // parses to no entries.
    ASSERT_TRUE(RunToEnd(on, job, job.Format()));
    EXPECT_TRUE(job.Result().ok);
    ASSERT_TRUE(RunToEnd(on, job, job.List()));
    EXPECT_TRUE(job.Result().ok);
    EXPECT_TRUE(job.Result().listing.isEmpty()) << "no files: nothing listed";
    EXPECT_TRUE(ParseListing(job.Result().listing).empty());
    // Two LIST commands, one for each List(): the delete and the format send none of their own.
    EXPECT_EQ(on.Heard("LIST"), 2u) << "only the two asked for";
}

// Traced: "pd.cfg 1234" gives pd.cfg and 1234; the empty pieces from "\r\n\n" give no entry; "
// two  words.wav 7" loses its leading blanks but keeps the double one inside; "no size" and
// "fw.bin -3" end in no size the parser takes, so the whole line is the name and size is -1.
TEST(FileJobAlone, ParseListingTakesTheLastWordAsTheSize) {
    const std::vector<DeviceFileEntry> files =
        ParseListing(QStringLiteral("pd.cfg 1234\r\n\n  two  words.wav 7\nno size\nfw.bin -3\n"));
    ASSERT_EQ(files.size(), 4u);
    EXPECT_EQ(files[0].name, QStringLiteral("pd.cfg"));
    EXPECT_EQ(files[0].size, 1234);
    EXPECT_EQ(files[1].name, QStringLiteral("two  words.wav"));
    EXPECT_EQ(files[1].size, 7);
    EXPECT_EQ(files[2].name, QStringLiteral("no size"));
    EXPECT_EQ(files[2].size, -1);
    EXPECT_EQ(files[3].name, QStringLiteral("fw.bin -3"));
    EXPECT_EQ(files[3].size, -1);
}

TEST(FileJob, ADeviceErrorEndsTheCommandWithItsReasonInRussian) {
    SessionOnSim on;
    TempDir local;
    // Beyond the device's 16 MB flash: refused at the start. Sparse, so cheap to make.
    {
        QFile big(Q(local / "big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(17 * 1024 * 1024));
    }
    // The download in the second case targets this name, and its content must survive the failed
    // download.
    WriteBytes(local / "old.bin", "the user's earlier file");
    struct Case {
        const char *name;
        std::function<bool(FileJob &)> start;
        QString error;
    };
    // Each expected text is the whole message shown to the user: the file name in «» followed by
    // the device's reason.
    const std::vector<Case> cases = {
        {"upload too big", [&](FileJob &j) { return j.Put(Q(local / "big.bin"), "big.bin"); },
         QStringLiteral("Файл «big.bin» не загружен в устройство: устройство не приняло размер файла")},
        {"download of a missing file", [&](FileJob &j) { return j.Get("nope.bin", Q(local / "old.bin")); },
         QStringLiteral("Файл «nope.bin» не скачан: файл не найден на устройстве")},
        {"delete of a missing file", [&](FileJob &j) { return j.Remove("nope.bin"); },
         QStringLiteral("Файл «nope.bin» не удалён: файл не найден на устройстве")},
    };
    FileJob job(on.session(), 250);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One job object runs every case in turn; each must start and then end by itself.
        ASSERT_TRUE(RunToEnd(on, job, c.start(job)));
        EXPECT_FALSE(job.Result().ok);
        EXPECT_FALSE(job.Result().noAnswer);
        EXPECT_EQ(job.Result().error, c.error);
        EXPECT_TRUE(job.Result().log.contains(c.error));
        // Nothing is counted as transferred when the device refuses at the start.
        EXPECT_EQ(job.Result().bytes, 0);
        EXPECT_FALSE(on.session().line().IsBusy());
    }
    // The download named old.bin as its target and failed, so the earlier content must still be
    // there.
    EXPECT_EQ(ReadBytes(local / "old.bin"), "the user's earlier file") << "the file under that name stays";
    EXPECT_EQ(FilesIn(local.path()), (std::vector<std::string>{"big.bin", "old.bin"}));
    // The refused upload leaves nothing on the device either.
    EXPECT_FALSE(fs::exists(on.DeviceFolder(250) / "big.bin"));
}

TEST(FileJob, AStoppedOrBrokenDownloadLeavesNoPartialFile) {
    struct Case {
        const char *name;
        FaultSettings faults;
        bool stop;
    };
    FaultSettings lossy;
    // Every OK_DOWNLOAD_PART reply is dropped, up to 1000 of them, so no part of the 60000-byte
    // file ever arrives.
    lossy.dropWord = "OK_DOWNLOAD_PART";
    lossy.dropWordCount = 1000; // every part is lost: restarts, then it gives up
    // One case has no faults and is stopped by the test; the other runs until the job gives up by
    // itself.
    for (const Case &c : {Case{"stopped half-way", {}, true}, Case{"parts lost", lossy, false}}) {
        SCOPED_TRACE(c.name);
        SessionOnSim on(FastLine(), c.faults);
        TempDir local;
        // The device file is large enough that a stop at 20% lands in the middle of the transfer.
        WriteBytes(on.DeviceFolder(250) / "big.bin", RandomBytes(60000, 3));
        // The local file has the same name as the download target, so a partial download would
        // have to replace it.
        WriteBytes(local / "big.bin", "the user's earlier file");
        FileJob job(on.session(), 250);
        int lastPercent = 0;
        QObject::connect(&job, &FileJob::progress, [&](int p) { lastPercent = p; });
        ASSERT_TRUE(job.Get("big.bin", Q(local / "big.bin")));
        if (c.stop) {
            // Stop ends the job at once: Result and IsRunning are checked straight after it, with
            // no waiting.
            ASSERT_TRUE(on.WaitFor([&] { return lastPercent >= 20; }));
            job.Stop();
            EXPECT_TRUE(job.Result().stopped);
            EXPECT_FALSE(job.IsRunning());
        } else {
            // Started is passed as true because Get was already asserted above.
            ASSERT_TRUE(RunToEnd(on, job, true));
            EXPECT_FALSE(job.Result().noAnswer) << "the device did answer the start";
            EXPECT_EQ(
                job.Result().error,
                QStringLiteral("Загрузка файла не удалась: ответы устройства теряются на линии. Файл не сохранён"));
        }
        EXPECT_FALSE(job.Result().ok);
        EXPECT_FALSE(on.session().line().IsBusy());
        // In both cases the user's file is unchanged and no temporary is left beside it.
        EXPECT_EQ(ReadBytes(local / "big.bin"), "the user's earlier file");
        EXPECT_EQ(FilesIn(local.path()), std::vector<std::string>{"big.bin"}) << "no temporary left";
    }
}

TEST(FileJob, ASilentDeviceEndsEveryCommandWithNoAnswer) {
    SessionOnSim on;
    TempDir local;
    WriteBytes(local / "data.bin", "data");
    // Device 240 no longer replies, so every command to it must run out its repeats.
    on.Mute(240);
    struct Case {
        const char *name;
        std::function<bool(FileJob &)> start;
    };
    const std::vector<Case> cases = {
        {"ls", [](FileJob &j) { return j.List(); }},
        {"get", [&](FileJob &j) { return j.Get("a.txt", Q(local / "a.txt")); }},
        {"put", [&](FileJob &j) { return j.Put(Q(local / "data.bin"), "data.bin"); }},
        {"rm", [](FileJob &j) { return j.Remove("a.txt"); }},
        {"format", [](FileJob &j) { return j.Format(); }},
        {"reboot", [](FileJob &j) { return j.Reboot(); }},
    };
    FileJob job(on.session(), 240);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every command, the reboot included, must end with noAnswer and the same text.
        ASSERT_TRUE(RunToEnd(on, job, c.start(job)));
        EXPECT_FALSE(job.Result().ok);
        EXPECT_TRUE(job.Result().noAnswer);
        EXPECT_EQ(job.Result().error, QStringLiteral("Нет ответа от устройства"));
        EXPECT_FALSE(on.session().line().IsBusy());
    }
    // The failed get created no a.txt, and the put left the local folder as it was.
    EXPECT_EQ(FilesIn(local.path()), std::vector<std::string>{"data.bin"});

    // A late reply to another command stops the repeats: the command ends on it rather
    // than waiting for an answer that will never be asked for again.
    ASSERT_TRUE(job.Format());
    // An OK_LIST frame built with the session's address and 240, a reply to a listing, arriving
    // while the pending command is the format.
    const std::vector<uint8_t> stray = BuildFrame(uint8_t(on.session().Addr()), 240, std::string_view("OK_LIST"));
    // Fed straight into the exchange as if it had been received from the line, since the muted
    // device would send nothing.
    on.session().exchange().TakeBytes(stray.data(), int(stray.size()));
    // A 1000 ms limit, well under the default, so a command that waited out its repeats instead of
    // ending on the stray reply would fail here.
    ASSERT_TRUE(RunToEnd(on, job, true, 1000));
    EXPECT_FALSE(job.Result().ok);
    // A reply did come, just not to this command, so this is not a no-answer end.
    EXPECT_FALSE(job.Result().noAnswer);
    EXPECT_EQ(job.Result().error, QStringLiteral("Устройство ответило на другую команду"));
}

TEST(FileJob, ARebootEndsAtTheAcknowledgementNotAfterTheMinute) {
    SessionOnSim on;
    {
        FileJob bc(on.session(), 240);
        QElapsedTimer t;
        t.start();
        // The 3000 ms limit proves the BC's reboot ends at the acknowledgement, not after the 60
        // seconds the log tells the user to wait.
        ASSERT_TRUE(RunToEnd(on, bc, bc.Reboot(), 3000));
        EXPECT_TRUE(bc.Result().ok) << bc.Result().error.toStdString();
        EXPECT_TRUE(bc.Result().log.contains(QStringLiteral("Перезагрузка успешно. Подождите 60 секунд")));
        // withNetwork runs the check on the simulated network, where 240 must now be rebooting.
        EXPECT_TRUE(on.sim().withNetwork([](SimNetwork &n) { return n.isRebooting(240, SimClock::now()); }));
        // A BC's reboot leaves the session's port open.
        EXPECT_TRUE(on.session().IsPortOpen());
    }
    // A PD's port closes as the REBOOT leaves (its USB port comes back anew): done once sent,
    // and the port is opened again once the PD's device is there.
    FileJob pd(on.session(), 250);
    ASSERT_TRUE(RunToEnd(on, pd, pd.Reboot(), 3000));
    EXPECT_TRUE(pd.Result().ok);
    EXPECT_FALSE(on.session().line().IsBusy());
    // Two REBOOT commands in all: the BC's and then the PD's.
    EXPECT_TRUE(on.WaitFor([&] { return on.Heard("REBOOT") == 2; }));
    // The session reopens the port by itself once the PD's device is back.
    EXPECT_TRUE(on.WaitFor([&] { return on.session().IsPortOpen(); }));
}

TEST(FileJob, AStartThatCannotSendRefusesWithItsReasonAndSendsNothing) {
    SessionOnSim on;
    TempDir local;
    WriteBytes(local / "data.bin", "data");
    struct Start {
        const char *name;
        std::function<bool(FileJob &)> start;
    };
    const std::vector<Start> starts = {
        {"ls", [](FileJob &j) { return j.List(); }},
        {"get", [&](FileJob &j) { return j.Get("a.txt", Q(local / "a.txt")); }},
        {"put", [&](FileJob &j) { return j.Put(Q(local / "data.bin"), "data.bin"); }},
        {"rm", [](FileJob &j) { return j.Remove("a.txt"); }},
        {"format", [](FileJob &j) { return j.Format(); }},
        {"reboot", [](FileJob &j) { return j.Reboot(); }},
    };
    FileJob job(on.session(), 250);
    // While the network check holds the line, every start must be refused with that job's busy
    // text.
    ASSERT_TRUE(on.session().line().Take(LineJob::NetworkCheck));
    for (const Start &s : starts) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.start(job));
        EXPECT_EQ(job.Result().error, LineBusyText(LineJob::NetworkCheck));
        // Each refusal leaves the line with its holder and the job not running.
        EXPECT_TRUE(on.session().line().Holds(LineJob::NetworkCheck));
        EXPECT_FALSE(job.IsRunning());
    }
    on.session().line().Release(LineJob::NetworkCheck);

    // Local files and names that cannot be used.
    struct Bad {
        const char *name;
        std::function<bool(FileJob &)> start;
        QString error;
    };
    // Local problems are refused before anything goes on the line: a missing or folder source, a
    // missing target folder, a name outside Windows-1251 and an empty name.
    const std::vector<Bad> bad = {
        {"put of a missing file", [&](FileJob &j) { return j.Put(Q(local / "none.bin"), "none.bin"); },
         "Не могу открыть файл: " + Q(local / "none.bin")},
        {"put of a folder", [&](FileJob &j) { return j.Put(Q(local.path()), "x"); },
         "Не могу открыть файл: " + Q(local.path())},
        {"get into a missing folder", [&](FileJob &j) { return j.Get("a.txt", Q(local / "no" / "a.txt")); },
         "Ошибка открытия файла: " + Q(local / "no" / "a.txt")},
        {"a name Windows-1251 cannot hold", [](FileJob &j) { return j.Remove(QStringLiteral("файл✓.txt")); },
         QStringLiteral("Название файла содержит символы, которых нет в кодировке устройства (Windows-1251). "
                        "Команда не отправлена: файл✓.txt")},
        {"no name", [&](FileJob &j) { return j.Get(QString(), Q(local / "a.txt")); },
         QStringLiteral("Не указано название файла на устройстве")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(b.start(job));
        EXPECT_EQ(job.Result().error, b.error);
        // None of these refusals takes the line.
        EXPECT_FALSE(on.session().line().IsBusy());
    }

    // The port closed and not to be opened: a COM number with nothing behind it.
    on.session().SetComNumber(99);
    on.session().SetPortOpen(false);
    EXPECT_FALSE(job.List());
    EXPECT_EQ(job.Result().error, QStringLiteral("COM порт не доступен"));
    EXPECT_FALSE(on.session().line().IsBusy());

    // After 300 ms of events, the simulated network must have heard nothing for the whole run of
    // this test.
    on.WaitFor([] { return false; }, 300);
    EXPECT_TRUE(on.sim().heard().empty()) << "nothing was sent";
    EXPECT_EQ(FilesIn(local.path()), std::vector<std::string>{"data.bin"});
}

TEST(FileJob, AFirmwareImageGoesUnderTheFirmwareJobAndStopEndsAnUpload) {
    LineSettings slow = FastLine();
    // Each part is delayed 50 ms, so the upload lasts long enough for a second Put to be tried and
    // for a Stop to land mid-upload.
    slow.partDelay = std::chrono::milliseconds(50);
    SessionOnSim on(slow);
    TempDir local;
    const std::string image = RandomBytes(3000, 11);
    WriteBytes(local / "fw.bin", image);
    FileJob job(on.session(), 240);
    // Put's third argument names the job the upload runs under; here it takes the line as
    // Firmware.
    ASSERT_TRUE(job.Put(Q(local / "fw.bin"), "bc.bin", LineJob::Firmware));
    EXPECT_TRUE(on.session().line().Holds(LineJob::Firmware));
    // A second job to another device is refused with the Firmware busy text while the first upload
    // runs.
    FileJob second(on.session(), 238);
    EXPECT_FALSE(second.Put(Q(local / "fw.bin"), "bc.bin", LineJob::Firmware)) << "never two uploads at once";
    EXPECT_EQ(second.Result().error, LineBusyText(LineJob::Firmware));
    ASSERT_TRUE(RunToEnd(on, job, true));
    EXPECT_TRUE(job.Result().ok);
    EXPECT_EQ(ReadBytes(on.DeviceFolder(240) / "bc.bin"), image);
    EXPECT_FALSE(on.session().line().IsBusy());

    // Under a job that holds the line already the upload joins it and leaves it held.
    ASSERT_TRUE(on.session().line().Take(LineJob::NetworkWrite));
    ASSERT_TRUE(job.Put(Q(local / "fw.bin"), "again.bin", LineJob::NetworkWrite));
    // More than seven UPLOAD_PART commands must have been heard, so the stop lands in the middle
    // of the upload.
    ASSERT_TRUE(on.WaitFor([&] { return on.Heard("UPLOAD_PART") > 7; }));
    job.Stop();
    EXPECT_FALSE(job.IsRunning());
    EXPECT_TRUE(job.Result().stopped);
    EXPECT_FALSE(job.Result().ok);
    EXPECT_EQ(job.Result().reason, QStringLiteral("передача прервана"));
    // Stop ends the upload but gives back no line it did not take.
    EXPECT_TRUE(on.session().line().Holds(LineJob::NetworkWrite)) << "the line stays with its owner";
    on.session().line().Release(LineJob::NetworkWrite);
    // The stopped upload leaves no file on the device.
    EXPECT_FALSE(fs::exists(on.DeviceFolder(240) / "again.bin"));
}

} // namespace
