// What a noisy half-duplex line does to transfers: a download that lost a part starts over
// and never leaves a hole under the user's name, an upload says how it ended, a device's
// errors read in plain words, and files that are no files are refused before reading.
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "file_manager_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kGaveUp = "Загрузка файла не удалась: ответы устройства теряются на линии. Файл не сохранён";

std::string Restart(int n) {
    return "Ответ потерян, загрузка начата заново (" + std::to_string(n) + " из 3)";
}

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t FileCount(const fs::path &dir) {
    return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class LossTest : public FileManagerFixture {
public:
    // The tables' steps act on the fixture from outside its tests.
    using FileManagerFixture::logic;
    using FileManagerFixture::Reply;
    using FileManagerFixture::view;

protected:
    LossTest() { std::ofstream(dir / "pd.cfg") << "old file"; }
public:
    QString Target() { return QString::fromStdString((dir / "pd.cfg").string()); }
protected:
    // Both start replies of an attempt, announcing 1000 bytes.
    void Started(const std::string &sum = "0") {
        Reply("OK_DOWNLOAD size:1000 crc:" + sum + " file:pd.cfg");
        Reply("OK_DOWNLOAD size:1000 crc:" + sum + " file:pd.cfg");
    }
    void ExpectOldFileOnly() {
        EXPECT_EQ(ReadFile(dir / "pd.cfg"), "old file");
        EXPECT_EQ(FileCount(dir.path()), 1u) << "no temporary file left";
    }
    TempDir dir;
};

struct Loss {
    const char *what;
    std::function<void(LossTest &)> lose;
};

// Each way of losing a part starts the download over with a new "DOWNLOAD"; the fourth
// loss ends it with a line, and the user's file is the one it was.
TEST_F(LossTest, EachLossRestartsTheDownloadAndTheFourthFails) {
    const Loss losses[] = {
        {"part reply never comes",
         [](LossTest &t) {
             const size_t lines = t.view.log.size();
             ASSERT_TRUE(WaitUntil([&] { return t.view.log.size() > lines; }, 2000));
         }},
        {"empty part below the size", [](LossTest &t) { t.Reply("OK_DOWNLOAD_PART"); }},
        {"finish below the size", [](LossTest &t) { t.Reply("OK_DOWNLOAD_FINISH"); }},
        {"last part past the size", [](LossTest &t) { t.Reply("OK_DOWNLOAD_PART" + std::string(489, 'y')); }},
    };
    for (const Loss &loss : losses) {
        SCOPED_TRACE(loss.what);
        view = FakeFileView();
        ASSERT_TRUE(logic->StartDownload("pd.cfg", Target()));
        std::vector<std::string> expected;
        for (int attempt = 1; attempt <= 4; ++attempt) {
            ASSERT_EQ(LastPayload(), "DOWNLOADpd.cfg") << "attempt " << attempt;
            Started();
            Reply("OK_DOWNLOAD_PART" + std::string(512, 'x'));
            EXPECT_EQ(ReadFile(dir / "pd.cfg"), "old file");
            loss.lose(*this);
            expected.push_back(attempt <= 3 ? Restart(attempt) : kGaveUp);
            EXPECT_EQ(view.log, expected);
            EXPECT_EQ(view.progress.back(), 0);
        }
        EXPECT_FALSE(logic->DownloadRunning());
        EXPECT_FALSE(logic->DownloadReplyAwaited()) << "the line is left free";
        const size_t sent = line.frames.size();
        WaitMs(100);
        EXPECT_EQ(line.frames.size(), sent);
        ExpectOldFileOnly();
    }
}

TEST_F(LossTest, ARestartBeginsAFreshFileAndAWholeOneReplacesTheOld) {
    const std::string a(512, 'a'), b(488, 'b');
    ASSERT_TRUE(logic->StartDownload("pd.cfg", Target()));
    Started();
    Reply("OK_DOWNLOAD_PART" + std::string(512, 'z'));
    Reply("OK_DOWNLOAD_PART");
    Started(std::to_string(512 * 'a' + 488 * 'b'));
    Reply("OK_DOWNLOAD_PART" + a);
    EXPECT_EQ(view.progress.back(), 51);
    Reply("OK_DOWNLOAD_PART" + b);
    EXPECT_EQ(view.log, (std::vector<std::string>{Restart(1), "Загрузка файла закончена",
                                                  "Загрузка файла успешна без ошибок"}));
    EXPECT_EQ(ReadFile(dir / "pd.cfg"), a + b);
    EXPECT_EQ(FileCount(dir.path()), 1u);
}

// Not whole, so not saved: the old file of that name stays, whatever ended the download.
TEST_F(LossTest, ADownloadThatIsNotWholeLeavesTheOldFile) {
    struct Case {
        const char *what;
        std::vector<std::string> replies;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"sum differs",
         {"OK_DOWNLOAD size:3 crc:1", "OK_DOWNLOAD size:3 crc:1", "OK_DOWNLOAD_PARTabc"},
         {"Загружен файл c ошибками контрольной суммы", "Файл не сохранён, прежний файл не изменён"}},
        {"no size announced",
         {"OK_DOWNLOAD crc:0 file:pd.cfg"},
         {"Устройство не сообщило размер файла. Файл не сохранён"}},
        {"file missing on the device",
         {"ERROR_OPEN_FILE"},
         {"Файл «pd.cfg» не скачан: файл не найден на устройстве"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view = FakeFileView();
        ASSERT_TRUE(logic->StartDownload("pd.cfg", Target()));
        for (const std::string &r : c.replies)
            EXPECT_TRUE(Reply(r)) << r;
        EXPECT_EQ(view.log, c.log);
        EXPECT_FALSE(logic->DownloadRunning());
        EXPECT_NE(view.progress.empty() ? -1 : view.progress.back(), 100);
        ExpectOldFileOnly();
        logic->Stop();
    }
}

TEST_F(LossTest, AnEmptyFileIsWholeWithoutAskingForAPart) {
    ASSERT_TRUE(logic->StartDownload("pd.cfg", Target()));
    Reply("OK_DOWNLOAD size:0 crc:0");
    Reply("OK_DOWNLOAD size:0 crc:0");
    EXPECT_EQ(line.frames.size(), 2u);
    EXPECT_EQ(ReadFile(dir / "pd.cfg"), "");
    EXPECT_EQ(view.log.back(), "Загрузка файла успешна без ошибок");
}

// A device node or a named pipe would be read for ever (the sum of /dev/zero never ends,
// a pipe blocks until someone writes): refused before a byte is read.
TEST_F(LossTest, FilesThatAreNoRegularFilesAreRefusedBeforeReading) {
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {std::string("/dev/zero"), fifo.string(), dir.path().string()}) {
        SCOPED_TRACE(path);
        view = FakeFileView();
        EXPECT_FALSE(logic->StartUpload(QString::fromStdString(path), "x.bin"));
        EXPECT_EQ(view.messages, std::vector<std::string>{"Не могу открыть файл"});
    }
    EXPECT_TRUE(line.frames.empty());
}

// The part's resend waits for the part to leave the port first: at 4800 bit/s its 506
// bytes take 1055 ms, so a resend after 1 s counted from the queue would always go out.
TEST_F(LossTest, APartsResendCountsFromTheMomentItLeftThePort) {
    std::ofstream(dir / "big.bin") << std::string(2000, 'q');
    for (const auto &[baud, lineMs] : {std::pair{4800, 1055}, {19200, 264}, {0, 0}}) {
        SCOPED_TRACE(baud);
        line.baud = baud;
        ASSERT_TRUE(logic->StartUpload(QString::fromStdString((dir / "big.bin").string()), "big.bin"));
        Reply("OK_UPLOAD");
        EXPECT_EQ(logic->PartResendIntervalMs(), lineMs + logic->Timings().uploadPartResendMs);
        logic->Stop();
    }
}

// Whoever sends a file through the file manager (the network write's "pd.cfg") learns
// whether it arrived whole; the progress bar never claims 100 % for a refused file.
TEST_F(LossTest, AnUploadTellsWhetherItArrivedWhole) {
    std::ofstream(dir / "pd.cfg.local") << std::string(600, 'c');
    const QString local = QString::fromStdString((dir / "pd.cfg.local").string());
    std::vector<std::pair<bool, std::string>> told;
    QObject::connect(logic.get(), &FileManagerLogic::uploadFinished,
                     [&](bool whole, const QString &reason) { told.emplace_back(whole, reason.toStdString()); });

    ASSERT_TRUE(logic->StartUpload(local, "pd.cfg"));
    Reply("OK_UPLOAD");
    Reply("OK_UPLOAD_PART");
    EXPECT_TRUE(Reply("ERROR_UPLOAD_FILE_SIZE"));
    EXPECT_EQ(view.log,
              std::vector<std::string>{"Файл «pd.cfg» не загружен в устройство: устройство не приняло размер файла"});
    EXPECT_EQ(view.progress.back(), 0);
    EXPECT_EQ(told, (std::vector<std::pair<bool, std::string>>{{false, "устройство не приняло размер файла"}}));
    EXPECT_FALSE(logic->WaitActive()) << "no listing wipes the line";

    view = FakeFileView();
    ASSERT_TRUE(logic->StartUpload(local, "pd.cfg"));
    Reply("OK_UPLOAD");
    Reply("OK_UPLOAD_PART");
    Reply("OK_UPLOAD_FINISH");
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], (std::pair<bool, std::string>{true, ""}));
    EXPECT_EQ(view.progress.back(), 100);
    // The caller's instructions after a whole upload stay beside the listing that follows.
    view.LogFileLine("Перезагрузите ПД");
    ASSERT_TRUE(WaitUntil([&] { return LastPayload() == "LIST"; }, 2000));
    Reply("OK_LISTpd.cfg 600\n");
    EXPECT_EQ(view.cleared, 0);
    EXPECT_EQ(view.log, (std::vector<std::string>{"Загрузка файла успешно", "Перезагрузите ПД"}));
    EXPECT_EQ(view.appended, 1);
    EXPECT_EQ(view.listing, std::vector<std::string>{"pd.cfg 600\n"});
}

// Each ERROR_ reply to a file command gets one line in plain words; a repeat of the command
// brings the same reply again and adds nothing.
TEST_F(LossTest, DeviceErrorsReadInPlainWordsOnce) {
    struct Case {
        const char *what;
        std::function<void(LossTest &)> command;
        std::string reply;
        std::string line;
    };
    const Case cases[] = {
        {"delete", [](LossTest &t) { t.logic->Delete("нет.wav"); }, "ERROR_OPEN_FILE",
         "Файл «нет.wav» не удалён: файл не найден на устройстве"},
        {"download", [](LossTest &t) { t.logic->StartDownload("x.bin", t.Target()); }, "ERROR_READ_FILE",
         "Файл «x.bin» не скачан: ошибка чтения файла на устройстве"},
        {"format", [](LossTest &t) { t.logic->Format(); }, "ERROR_FATFS",
         "Диск не отформатирован: ошибка файловой системы устройства"},
        {"list", [](LossTest &t) { t.logic->List(); }, "ERROR_BUSY", "Список файлов не получен: устройство ответило ERROR_BUSY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        view = FakeFileView();
        c.command(*this);
        EXPECT_TRUE(Reply(c.reply));
        EXPECT_TRUE(Reply(c.reply)) << "the repeat's answer is taken too";
        EXPECT_EQ(view.log, std::vector<std::string>{c.line});
        logic->Stop();
    }
    EXPECT_FALSE(Reply("ERROR_PARAMS")) << "an error nobody here asked for stays the main log's";
}

} // namespace

namespace {

// The listing that follows a transfer is sent once, unasked-for by the next exchange: a new
// command ends the wait, so that LIST never goes out in the middle of a download.
TEST_F(LossTest, ANewCommandEndsTheWaitBeforeAListing) {
    std::ofstream(dir / "small.bin") << "abc";
    ASSERT_TRUE(logic->StartUpload(QString::fromStdString((dir / "small.bin").string()), "small.bin"));
    Reply("OK_UPLOAD");
    Reply("OK_UPLOAD_FINISH");
    ASSERT_TRUE(logic->WaitActive());
    ASSERT_TRUE(logic->StartDownload("pd.cfg", Target()));
    EXPECT_FALSE(logic->WaitActive());
    EXPECT_FALSE(view.waitShown);
    WaitMs(100);
    const auto sent = line.payloads();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "LIST"), 0);
}

} // namespace
