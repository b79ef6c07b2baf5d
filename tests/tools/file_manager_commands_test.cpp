// The file manager's commands, its repeats, its waits and the replies it knows, against a
// fake line.
#include <QDir>
#include <filesystem>
#include <fstream>

#include "file_manager_fixture.h"
#include "temp_dir.h"

namespace {

// The exact log line written once the repeats of a command run out unanswered; several tests
// compare whole logs against it.
const std::string kNoReply = "Нет ответа от устройства";

using CommandFixture = FileManagerFixture;

// The 60 - 5 bound allows 5 ms of timer slack below a 60 ms repeat interval, so a repeat fired
// early fails the test while a late one passes.
TEST_F(CommandFixture, ARepeatedCommandGoesOutThreeTimesThenLogsNoReply) {
    logic->List();
    EXPECT_EQ(line.frames.size(), 1u) << "the first goes out at once";
    // Waiting on the log instead of a fixed time lets a slow machine still see all three sends
    // before the check; 2000 ms is far above three 60 ms repeats.
    ASSERT_TRUE(WaitUntil([&] { return !view.log.empty(); }, 2000));
    ASSERT_EQ(line.payloads(), (std::vector<std::string>{"LIST", "LIST", "LIST"}));
    // Starting at 1 compares each frame with the one before it: two gaps for three frames.
    for (size_t i = 1; i < 3; ++i)
        EXPECT_GE(line.frames[i].atMs - line.frames[i - 1].atMs, 60 - 5);
    EXPECT_GE(view.log.size(), 1u);
    EXPECT_EQ(view.log, std::vector<std::string>{kNoReply});
    // After giving up, no repeat timer may stay armed, or a later command would share the line
    // with stale repeats.
    EXPECT_FALSE(logic->RepeatsActive());
    // No address was set in this test, and every frame goes to 250.
    for (const FakeFileLine::Frame &f : line.frames)
        EXPECT_EQ(f.address, 250);
}

// A reply the file manager does not take, such as OK_GETSETTING, still cancels the repeats of the
// command in flight.
TEST_F(CommandFixture, AnyReplyStopsTheRepeatsEvenOneThatIsNotTaken) {
    for (const char *reply : {"OK_LIST", "ERROR_FATFS", "OK_GETSETTINGsetting:{}"}) {
        SCOPED_TRACE(reply);
        // The line and view are reset each pass so the frame count and log belong to this reply
        // alone; 200 ms spans several repeat intervals, so one frame means no repeat went out.
        line.frames.clear();
        view = FakeFileView();
        logic->Format();
        Reply(reply);
        WaitMs(200);
        EXPECT_EQ(line.frames.size(), 1u);
        EXPECT_EQ(std::count(view.log.begin(), view.log.end(), kNoReply), 0);
    }
}

// One row of the prefix table: whether Reply reports the payload as taken, the log it leaves, and
// the first second of the countdown it starts.
struct ReplyCase {
    const char *payload;
    bool taken;
    std::vector<std::string> log;
    int waitSeconds; // -1: no wait
};

// The first matching prefix decides: "OK_UPLOAD_FINISH" before "OK_UPLOAD", the download
// replies likewise.
TEST_F(CommandFixture, RepliesAreRecognisedByTheirBeginningInOrder) {
    // Prefix order matters: "OK_UPLOAD_FINISH" also begins with "OK_UPLOAD", and "OK_FORMATTED" is
    // taken as "OK_FORMAT", while "OK_LIS" is too short to match "OK_LIST".
    const ReplyCase cases[] = {
        {"OK_FORMAT", true, {"Форматирование успешно"}, 5},
        {"OK_FORMATTED", true, {"Форматирование успешно"}, 5},
        {"OK_LIST", true, {}, -1},
        {"OK_REBOOT", true, {"Перезагрузка успешно. Подождите 60 секунд"}, 60},
        {"OK_DELETE", true, {"Удаление файла успешно"}, 2},
        {"OK_UPLOAD_FINISH", true, {}, -1},
        {"OK_UPLOAD", true, {}, -1},
        {"OK_DOWNLOAD_FINISH", true, {}, -1},
        {"OK_DOWNLOAD_PART", true, {}, -1},
        {"OK_DOWNLOAD", true, {}, -1},
        {"OK_GETSETTING", false, {}, -1},
        {"ERROR_OPEN_FILE", false, {}, -1},
        {"OK_LIS", false, {}, -1},
    };
    for (const ReplyCase &c : cases) {
        SCOPED_TRACE(c.payload);
        view = FakeFileView();
        // Stop clears any wait left by the previous row, so WaitActive below reflects this row's
        // reply only.
        logic->Stop();
        EXPECT_EQ(Reply(c.payload), c.taken);
        EXPECT_EQ(view.log, c.log);
        // A wait runs exactly when waitSeconds is not -1; e.g. OK_REBOOT starts a countdown at 60.
        EXPECT_EQ(logic->WaitActive(), c.waitSeconds >= 0);
        if (c.waitSeconds >= 0) {
            EXPECT_EQ(view.countdown, std::vector<int>{c.waitSeconds});
        }
    }
    // Replies alone send no frame, and no row's wait gets to send its listing before the next Stop
    // ends it.
    EXPECT_TRUE(line.frames.empty());
}

// Only the listing is cleared between rows, so each check sees the single text this reply showed.
TEST_F(CommandFixture, AListingReplacesTheLogAndShowsCyrillicNames) {
    struct Case {
        const char *what;
        std::string payload;
        std::string shown;
    };
    // The explicit length 13 keeps the embedded NUL, which a plain literal would cut off; the tab
    // and the NUL both come out as spaces.
    const Case cases[] = {
        {"empty", "OK_LIST", "Файлов нет\n"},
        {"only a line feed", "OK_LIST\n", "Файлов нет\n"},
        {"two files", "OK_LISTpd.cfg 120\nbc.bin 4096\n", "pd.cfg 120\nbc.bin 4096\n"},
        {"Windows-1251 name", "OK_LIST\xCF\xF0\xE8\xE2\xE5\xF2.wav 3\n", "Привет.wav 3\n"},
        {"control bytes and NUL", std::string("OK_LISTa\tb\0c\n", 13), "a b c\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view.listing.clear();
        EXPECT_TRUE(Reply(c.payload));
        EXPECT_EQ(view.listing, std::vector<std::string>{c.shown});
    }
}

// The name follows the command word with no separator, and a leading space in the name is sent as
// it is.
TEST_F(CommandFixture, NamesGoOutInWindows1251AsTyped) {
    EXPECT_TRUE(logic->Delete("Привет.wav"));
    EXPECT_EQ(LastPayload(), "DELETE\xCF\xF0\xE8\xE2\xE5\xF2.wav");
    EXPECT_TRUE(logic->Delete(" a b"));
    EXPECT_EQ(LastPayload(), "DELETE a b") << "no separator, nothing trimmed";
    TempDir dir;
    EXPECT_TRUE(logic->StartDownload("Ёлка", QString::fromStdString((dir / "e").string())));
    EXPECT_EQ(LastPayload(), "DOWNLOAD\xA8\xEB\xEA\xE0");
    std::ofstream(dir / "src.bin") << "abc";
    EXPECT_TRUE(logic->StartUpload(QString::fromStdString((dir / "src.bin").string()), "звук.wav"));
    // size:3 is the byte count of "abc", and crc here equals the byte sum: 97 + 98 + 99 = 294.
    EXPECT_EQ(LastPayload(), "UPLOAD size:3 crc:294 file:\xE7\xE2\xF3\xEA.wav");
}

// Each of the three calls returns false, sends nothing, creates no output file and shows one
// message naming the code page.
TEST_F(CommandFixture, ANameWindows1251CannotHoldIsRefusedAndNothingIsSent) {
    TempDir dir;
    std::ofstream(dir / "src.bin") << "abc";
    const QString src = QString::fromStdString((dir / "src.bin").string());
    const QString bad = QString::fromUtf8("файл-文件.txt");
    EXPECT_FALSE(logic->Delete(bad));
    EXPECT_FALSE(logic->StartDownload(bad, QString::fromStdString((dir / "out").string())));
    EXPECT_FALSE(logic->StartUpload(src, bad));
    EXPECT_TRUE(line.frames.empty());
    EXPECT_FALSE(logic->UploadRunning());
    EXPECT_FALSE(logic->DownloadRunning());
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
    ASSERT_EQ(view.messages.size(), 3u);
    for (const std::string &m : view.messages)
        EXPECT_NE(m.find("Windows-1251"), std::string::npos) << m;
}

// Empty names are refused silently, unlike an unencodable name, which shows a message.
TEST_F(CommandFixture, EmptyNamesSendNothing) {
    TempDir dir;
    EXPECT_FALSE(logic->Delete(""));
    EXPECT_FALSE(logic->StartDownload("", QString::fromStdString((dir / "out").string())));
    EXPECT_TRUE(line.frames.empty());
    EXPECT_TRUE(view.messages.empty());
}

// The expected order of sends and port changes for one device address, split at the end of the 60
// s wait.
struct RebootCase {
    uint8_t address;
    std::vector<std::string> atOnce;   // line events right after the button
    std::vector<std::string> atTheEnd; // line events when the wait is over
};

// Addresses 252 and 250 close the port at once and reopen it before the listing; 240 and 249 keep
// it open and only list.
TEST_F(CommandFixture, RebootOfAPdClosesThePortAndReopensItWhenTheWaitEnds) {
    const RebootCase cases[] = {
        {252, {"send REBOOT", "close"}, {"close", "open", "send LIST"}},
        {250, {"send REBOOT", "close"}, {"close", "open", "send LIST"}},
        {240, {"send REBOOT"}, {"send LIST"}},
        {249, {"send REBOOT"}, {"send LIST"}},
    };
    for (const RebootCase &c : cases) {
        SCOPED_TRACE(int(c.address));
        logic->Stop();
        line.events.clear();
        view = FakeFileView();
        logic->SetDeviceAddress(c.address);
        logic->Reboot();
        EXPECT_EQ(line.events, c.atOnce);
        EXPECT_EQ(view.log, std::vector<std::string>{"Перезагрузка. Подождите 60 секунд"});
        EXPECT_EQ(view.countdown, std::vector<int>{60});
        line.events.clear();
        ASSERT_TRUE(WaitUntil([&] { return !logic->WaitActive(); }, 3000));
        EXPECT_EQ(line.events, c.atTheEnd);
        // 61 entries: 60 shown at the start, then one per tick from 59 down to 0.
        EXPECT_EQ(view.countdown.size(), 61u) << "60 down to 0, then the list";
        // The listing after the wait goes to the same address the reboot went to.
        EXPECT_EQ(line.frames.back().address, c.address);
    }
}

// For address 240 the button's wait ends with a plain LIST, but the device's OK_REBOOT restarts
// the count and its end reconnects the port.
TEST_F(CommandFixture, OkRebootStartsANewMinuteThatEndsWithAReconnect) {
    logic->SetDeviceAddress(240);
    logic->Reboot();
    // The pause lets the button's wait begin before the reply restarts it.
    WaitMs(30);
    line.events.clear();
    view.countdown.clear();
    EXPECT_TRUE(Reply("OK_REBOOT"));
    EXPECT_EQ(view.countdown, std::vector<int>{60}) << "the count starts over";
    ASSERT_TRUE(WaitUntil([&] { return !logic->WaitActive(); }, 3000));
    EXPECT_EQ(line.events, (std::vector<std::string>{"close", "open", "send LIST"}));
}

TEST_F(CommandFixture, StopEndsTheWaitWithoutItsListAndStopsTheRepeats) {
    logic->List();
    Reply("OK_DELETE");
    logic->List();
    logic->Stop();
    // The frames counted after Stop must not grow, so neither a repeat nor the delete wait's
    // listing may follow it.
    const size_t sent = line.frames.size();
    WaitMs(250);
    EXPECT_EQ(line.frames.size(), sent);
    EXPECT_FALSE(view.waitShown);
    EXPECT_TRUE(view.log == std::vector<std::string>{"Удаление файла успешно"});
}

// The real pace: repeats 2.5 s apart with the failure line at 7.5 s, and a 2 s wait
// that lists 3 s after the reply.
TEST(FileManagerRealPace, RepeatsAtTwoAndAHalfSecondsAndAWaitOfOneSecondTicks) {
    FakeFileLine line;
    FakeFileView view;
    FileManagerLogic logic(line, view, kRealTimings);
    logic.SetDeviceAddress(238);
    QElapsedTimer clock;
    clock.start();
    logic.Delete("old.wav");
    // The 9000 ms bound covers the expected 7.5 s until the no-reply line.
    ASSERT_TRUE(WaitUntil([&] { return !view.log.empty(); }, 9000));
    const qint64 noReplyAt = clock.elapsed();
    ASSERT_EQ(line.frames.size(), 3u);
    EXPECT_NEAR(double(line.frames[1].atMs - line.frames[0].atMs), 2500, 100);
    EXPECT_NEAR(double(line.frames[2].atMs - line.frames[1].atMs), 2500, 100);
    EXPECT_NEAR(double(noReplyAt), 7500, 150);

    const std::string ok = "OK_DELETE";
    const qint64 replyAt = clock.elapsed();
    // The reply is passed straight to HandleFileReply, since this test has no fixture.
    logic.HandleFileReply(reinterpret_cast<const uint8_t *>(ok.data()), int(ok.size()));
    ASSERT_TRUE(WaitUntil([&] { return line.frames.size() == 4; }, 5000));
    EXPECT_EQ(line.frames.back().payload, "LIST");
    // The countdown shows 2, 1 and 0 one second apart, and LIST follows one tick after 0, 3000 ms
    // after the reply.
    EXPECT_NEAR(double(line.frames.back().atMs - replyAt), 3000, 150);
    EXPECT_EQ(view.countdown, (std::vector<int>{2, 1, 0}));
}

// A front end without a window learns of the end of its command from commandFinished:
// once, at its own acknowledgement (a late transfer reply ends nothing), its error, or
// the repeats running out; the wait and the listing after it are no part of it.
TEST_F(CommandFixture, EachCommandEndsOnceAtItsOwnAcknowledgementErrorOrSilence) {
    struct End {
        bool ok;
        std::string error;
    };
    std::vector<End> ends;
    // Each commandFinished emission is recorded, so a second end of the same command shows up as a
    // second entry.
    QObject::connect(logic.get(), &FileManagerLogic::commandFinished,
                     [&](bool ok, const QString &error) { ends.push_back({ok, error.toStdString()}); });
    struct Case {
        const char *name;
        std::function<void()> start;
        std::vector<const char *> replies; // in order; the last one ends the command
        bool ok;
        std::string error;
    };
    // In the successful rows the first reply is a transfer reply that must not end the command;
    // only the one after it does.
    const std::vector<Case> cases = {
        {"list", [&] { logic->List(); }, {"OK_UPLOAD_FINISH", "OK_LISTa.txt 5\n"}, true, ""},
        {"format", [&] { logic->Format(); }, {"OK_DOWNLOAD_FINISH", "OK_FORMAT"}, true, ""},
        {"delete", [&] { logic->Delete("a.txt"); }, {"OK_UPLOAD", "OK_DELETE"}, true, ""},
        {"delete refused", [&] { logic->Delete("a.txt"); }, {"ERROR_OPEN_FILE"}, false,
         "Файл «a.txt» не удалён: файл не найден на устройстве"},
        {"list unanswered", [&] { logic->List(); }, {}, false, kNoReply},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logic->Stop();
        ends.clear();
        c.start();
        for (const char *reply : c.replies) {
            // Before each reply nothing may have ended yet, so only the last reply can end the
            // command.
            EXPECT_TRUE(ends.empty()) << "ended before " << reply;
            Reply(reply);
        }
        ASSERT_TRUE(WaitUntil([&] { return !ends.empty(); }, 2000));
        // The extra 100 ms lets the wait and its listing run, so a second emission from them would
        // be caught below.
        WaitMs(100); // the wait and its listing, with no reply to them
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].ok, c.ok);
        EXPECT_EQ(ends[0].error, c.error);
    }
}

} // namespace
