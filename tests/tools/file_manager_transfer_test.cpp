// Uploads in parts and downloads into a temporary file, against a fake line.
#include <QDir>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "file_manager_fixture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each byte depends only on its index and the seed and is masked to 0..255, so the same call
// always gives the same bytes. That is why a case can call Bytes(978) twice and still compare
// equal.
std::string Bytes(size_t n, unsigned seed = 7) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = char((i * 131 + seed * 17 + (i >> 3)) & 0xFF);
    return out;
}

void WriteFile(const fs::path &p, const std::string &bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller opens or reads the file.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    // Reads every byte in binary mode. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The names are sorted so the checks do not depend on the order the directory lists its entries.
// The tests use this to prove that only the target file remains and no temporary file is left.
std::vector<std::string> Names(const fs::path &dir) {
    std::vector<std::string> out;
    for (const auto &e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each char is widened as unsigned char, so bytes above 0x7F add 128..255 instead of a negative
// value. Example: "abc" gives 97+98+99 = 294, the crc in the "abc" upload case.
uint64_t Sum(const std::string &bytes) {
    return std::accumulate(bytes.begin(), bytes.end(), uint64_t(0),
                           [](uint64_t s, char c) { return s + static_cast<unsigned char>(c); });
}

// Each test gets its own temporary directory for the local files it uploads.
class UploadTest : public FileManagerFixture {
protected:
    // Writing under the same name again replaces the contents, so one "local.bin" serves every
    // case in the loop. Returns the path as the QString that StartUpload takes.
    QString Local(const std::string &name, const std::string &bytes) {
        WriteFile(dir / name, bytes);
        return QString::fromStdString((dir / name).string());
    }
    TempDir dir;
};

// "announced" is the exact single frame expected right after StartUpload. "parts" lists the data
// length of each UPLOAD_PART that follows.
struct UploadCase {
    const char *what;
    std::string bytes;
    std::string announced;
    std::vector<size_t> parts; // data bytes of each part
};

TEST_F(UploadTest, AnnouncesTheFileThenSendsItInPartsOf489) {
    const std::string k1000 = Bytes(1000);
    // Parts hold at most 489 data bytes. So 1000 splits as 489+489+22, 978 splits into exactly two
    // full parts, and an empty file sends no part at all.
    const UploadCase cases[] = {
        {"1000 bytes", k1000, "UPLOAD size:1000 crc:" + std::to_string(Sum(k1000)) + " file:f.bin", {489, 489, 22}},
        {"abc", "abc", "UPLOAD size:3 crc:294 file:f.bin", {3}},
        {"exactly two parts",
         Bytes(978),
         "UPLOAD size:978 crc:" + std::to_string(Sum(Bytes(978))) + " file:f.bin",
         {489, 489}},
        {"empty file", "", "UPLOAD size:0 crc:0 file:f.bin", {}},
    };
    for (const UploadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's logic is reused across cases, so the line and the view are reset here and
        // Stop ends each case.
        line.frames.clear();
        view = FakeFileView();
        ASSERT_TRUE(logic->StartUpload(Local("local.bin", c.bytes), "f.bin"));
        ASSERT_EQ(line.payloads(), std::vector<std::string>{c.announced});

        std::string carried;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            // The first reply answers the announce and the later ones answer a part. Each reply
            // makes the next part go out, so after reply i there are i+2 frames: the announce plus
            // i+1 parts.
            EXPECT_TRUE(Reply(i == 0 ? "OK_UPLOAD" : "OK_UPLOAD_PART"));
            ASSERT_EQ(line.frames.size(), i + 2);
            const std::string part = LastPayload();
            // "UPLOAD_PART" is 11 characters; everything after it is file data.
            ASSERT_EQ(part.substr(0, 11), "UPLOAD_PART");
            EXPECT_EQ(part.size() - 11, c.parts[i]) << "part " << i + 1;
            // Gluing the data of all parts together must give back the file exactly.
            carried += part.substr(11);
            EXPECT_TRUE(view.log.empty()) << "no line before the end";
        }
        EXPECT_EQ(carried, c.bytes);
        // The reply to the last part (or, for the empty file, to the start) finds the end.
        EXPECT_TRUE(Reply(c.parts.empty() ? "OK_UPLOAD" : "OK_UPLOAD_PART"));
        // The final reply is counted without adding a frame: the announce plus one frame per part.
        EXPECT_EQ(line.frames.size(), c.parts.size() + 1) << "nothing more is sent";
        EXPECT_EQ(view.log, std::vector<std::string>{"Загрузка файла успешно"});
        // Progress reaches 100 only on the final confirmation, and no resend is left pending once
        // the upload is over.
        EXPECT_EQ(view.progress.back(), 100);
        EXPECT_FALSE(logic->UploadRunning());
        EXPECT_FALSE(logic->PartResendActive());
        logic->Stop();
    }
}

TEST_F(UploadTest, ProgressFollowsTheBytesSentAndTheListComesSixWaitTicksLater) {
    ASSERT_TRUE(logic->StartUpload(Local("a.bin", Bytes(1000)), "a.bin"));
    Reply("OK_UPLOAD");
    Reply("OK_UPLOAD_PART");
    Reply("OK_UPLOAD_PART");
    // For 1000 bytes, 48 and 97 are 489 and 978 bytes rounded down to a whole percent. After the
    // last part is sent, progress holds at 99.
    EXPECT_EQ(view.progress, (std::vector<int>{0, 0, 48, 97, 99})) << "100 % only once the device confirms";
    Reply("OK_UPLOAD_PART");
    EXPECT_EQ(view.progress.back(), 100);
    // A 5000 ms wait shows 5, counts down to 0 a second at a time and lists on the next
    // tick: 6 s after the end at the real pace.
    ASSERT_TRUE(view.waitShown);
    // LIST is expected as the last payload once the wait has counted down to 0 and its display is
    // hidden.
    ASSERT_TRUE(WaitUntil([&] { return LastPayload() == "LIST"; }, 2000));
    EXPECT_EQ(view.countdown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_FALSE(view.waitShown);
    EXPECT_EQ(view.cleared, 0) << "the lines about the upload stay beside the new list";
    EXPECT_EQ(view.progress.back(), 0);
    // After another 100 ms there are still exactly 5 frames: the announce, three parts and one
    // LIST.
    WaitMs(100);
    EXPECT_EQ(LastPayload(), "LIST");
    EXPECT_EQ(line.frames.size(), 5u) << "the list after a wait goes out once, without repeats";
}

TEST_F(UploadTest, OkUploadFinishEndsTheUploadAtOnce) {
    // 489 bytes fit in one part, so OK_UPLOAD sends the only part. OK_UPLOAD_FINISH then ends the
    // upload with no further part reply and no extra frame.
    ASSERT_TRUE(logic->StartUpload(Local("a.bin", Bytes(489)), "a.bin"));
    Reply("OK_UPLOAD");
    EXPECT_TRUE(Reply("OK_UPLOAD_FINISH"));
    EXPECT_EQ(view.log, std::vector<std::string>{"Загрузка файла успешно"});
    EXPECT_FALSE(logic->UploadRunning());
    EXPECT_EQ(line.frames.size(), 2u);
}

TEST_F(UploadTest, RepliesWithoutAnUploadAreTakenAndChangeNothing) {
    // Each stray reply is accepted (Reply returns true), yet no frame, log line, progress or wait
    // follows.
    for (const char *reply : {"OK_UPLOAD_PART", "OK_UPLOAD", "OK_UPLOAD_FINISH"}) {
        EXPECT_TRUE(Reply(reply)) << reply;
    }
    EXPECT_TRUE(line.frames.empty());
    EXPECT_TRUE(view.log.empty());
    EXPECT_TRUE(view.progress.empty());
    EXPECT_FALSE(logic->WaitActive());
}

TEST_F(UploadTest, ALostPartReplyResendsThePartThreeTimesThenTheUploadEndsWithALine) {
    ASSERT_TRUE(logic->StartUpload(Local("a.bin", Bytes(1000)), "a.bin"));
    Reply("OK_UPLOAD");
    const std::string part = LastPayload();
    // The expected frames are the announce, the part, and three identical resends of that part.
    ASSERT_TRUE(WaitUntil([&] { return line.frames.size() == 5; }, 2000));
    // The extra 200 ms shows that no fourth resend comes.
    WaitMs(200);
    ASSERT_EQ(line.frames.size(), 5u) << "start, the part and three resends";
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(line.frames[i].payload, part);
        if (i > 1) {
            // Consecutive resends are at least 35 ms apart: the 40 ms interval minus 5 ms of timer
            // slack.
            EXPECT_GE(line.frames[i].atMs - line.frames[i - 1].atMs, 40 - 5);
        }
    }
    // One more resend interval after the third resend, the upload is over and says so.
    ASSERT_TRUE(WaitUntil([&] { return !logic->UploadRunning(); }, 2000));
    EXPECT_EQ(view.log, std::vector<std::string>{"Файл «a.bin» не загружен в устройство: нет ответа от устройства"});
    EXPECT_EQ(view.progress.back(), 0);
    // A part reply after the failure is accepted but sends nothing.
    EXPECT_TRUE(Reply("OK_UPLOAD_PART")) << "a late reply is taken and ignored";
    EXPECT_EQ(line.frames.size(), 5u);
}

TEST_F(UploadTest, ALateReplyGoesOnWithTheNextPartAndStopsTheResends) {
    ASSERT_TRUE(logic->StartUpload(Local("a.bin", Bytes(1000)), "a.bin"));
    Reply("OK_UPLOAD");
    const std::string part = LastPayload();
    // Waits until exactly one resend has gone out before the reply arrives.
    ASSERT_TRUE(WaitUntil([&] { return line.frames.size() == 3; }, 2000)) << "one resend";
    Reply("OK_UPLOAD_PART");
    // The reply sends the second 489-byte part, not the first part again. At this point there are
    // 4 frames: the announce, the first part, one resend and the new part.
    EXPECT_EQ(LastPayload().size(), 11u + 489u);
    EXPECT_NE(LastPayload(), part);
    EXPECT_EQ(line.frames.size(), 4u);
}

TEST_F(UploadTest, AnUnreadableFileIsRefusedAndNothingIsSent) {
    // Both a missing file and a directory are refused with the same message, and no frame is sent.
    EXPECT_FALSE(logic->StartUpload(QString::fromStdString((dir / "missing.bin").string()), "x.bin"));
    EXPECT_FALSE(logic->StartUpload(QString::fromStdString(dir.path().string()), "x.bin")) << "a folder";
    EXPECT_TRUE(line.frames.empty());
    EXPECT_EQ(view.messages, (std::vector<std::string>{"Не могу открыть файл", "Не могу открыть файл"}));
}

TEST_F(UploadTest, AnErrorClosesTheUploadAndItsResends) {
    ASSERT_TRUE(logic->StartUpload(Local("a.bin", Bytes(1000)), "a.bin"));
    Reply("OK_UPLOAD");
    EXPECT_TRUE(Reply("ERROR_UPLOAD_CRC_FILE")) << "an error to the upload under way is the file manager's";
    EXPECT_FALSE(logic->UploadRunning());
    // 150 ms is several resend intervals, so a resend still pending would show up as a third
    // frame.
    WaitMs(150);
    EXPECT_EQ(line.frames.size(), 2u) << "no resend of a closed upload";
    EXPECT_TRUE(Reply("OK_UPLOAD_PART"));
    EXPECT_EQ(line.frames.size(), 2u);
}

class DownloadTest : public FileManagerFixture {
protected:
    // Only builds the path inside the temporary directory; it creates no file.
    QString Target(const std::string &name) { return QString::fromStdString((dir / name).string()); }
    TempDir dir;
};

// Two requests in flight would talk over a reply on an RS485 line: each request waits for
// the reply before it, the second DOWNLOAD included.
TEST_F(DownloadTest, RequestIsSentTwiceEachAfterTheReplyBeforeItThenOnePartAtATime) {
    // The first DOWNLOAD goes out at once.
    ASSERT_TRUE(logic->StartDownload("pd.cfg", Target("pd.cfg")));
    EXPECT_EQ(line.payloads(), (std::vector<std::string>{"DOWNLOADpd.cfg"}));
    // A second DOWNLOAD goes out only after the first start reply arrives.
    EXPECT_TRUE(Reply("OK_DOWNLOAD size:600 crc:0 file:pd.cfg"));
    EXPECT_EQ(line.payloads(), (std::vector<std::string>{"DOWNLOADpd.cfg", "DOWNLOADpd.cfg"}));
    EXPECT_TRUE(Reply("OK_DOWNLOAD size:600 crc:0 file:pd.cfg"));
    // The second start reply asks for the first part.
    EXPECT_EQ(line.payloads().back(), "DOWNLOAD_PART");
    EXPECT_TRUE(Reply("OK_DOWNLOAD size:600 crc:0 file:pd.cfg")) << "a third start reply is taken";
    EXPECT_EQ(line.frames.size(), 3u) << "and asks for nothing";
    // 512 of the 600 announced bytes have arrived, so one more DOWNLOAD_PART goes out and a reply
    // is still awaited.
    EXPECT_TRUE(Reply("OK_DOWNLOAD_PART" + std::string(512, 'x')));
    EXPECT_EQ(line.frames.size(), 4u);
    EXPECT_TRUE(logic->DownloadReplyAwaited());
}

// "start" is sent as the reply to both DOWNLOAD requests; "parts" are the data of each part reply;
// "file" is the expected target contents.
struct DownloadCase {
    const char *what;
    std::string start;
    std::vector<std::string> parts;
    std::string file;
    std::vector<std::string> log;
};

TEST_F(DownloadTest, FinishesAtTheAnnouncedSizeAndChecksTheSum) {
    const std::string ok = "Загрузка файла успешна без ошибок";
    const std::string ended = "Загрузка файла закончена";
    // "crc:0" and a crc with no digits both skip the check. The third case carries the real sum:
    // "abcdef" sums to 597.
    const DownloadCase cases[] = {
        {"size 12, no sum", "OK_DOWNLOAD size:12 crc:0", {"0123456789AB"}, "0123456789AB", {ended, ok}},
        {"sum with no digits: no check", "OK_DOWNLOAD size:3 crc:x", {"xyz"}, "xyz", {ended, ok}},
        {"two parts, sum right",
         "OK_DOWNLOAD size:6 crc:" + std::to_string(Sum("abcdef")),
         {"abc", "def"},
         "abcdef",
         {ended, ok}},
    };
    for (const DownloadCase &c : cases) {
        SCOPED_TRACE(c.what);
        view = FakeFileView();
        ASSERT_TRUE(logic->StartDownload("f.bin", Target("got.bin")));
        // The first start reply only triggers the second DOWNLOAD. Frames are cleared before the
        // second start reply, so only DOWNLOAD_PART requests are counted: one for each part except
        // after the last (two parts give two frames).
        Reply(c.start);
        line.frames.clear();
        Reply(c.start);
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(LastPayload(), "DOWNLOAD_PART");
            EXPECT_TRUE(Reply("OK_DOWNLOAD_PART" + c.parts[i]));
        }
        EXPECT_EQ(line.frames.size(), c.parts.size()) << "no request after the last part";
        EXPECT_FALSE(logic->DownloadRunning());
        EXPECT_EQ(ReadFile(dir / "got.bin"), c.file);
        EXPECT_EQ(view.log, c.log);
        EXPECT_EQ(view.progress.back(), 100);
        // A wait starts after a finished download.
        EXPECT_TRUE(logic->WaitActive());
        // The temporary file has taken the target's name, so nothing else is left in the
        // directory.
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"got.bin"}) << "no temporary file left";
        logic->Stop();
    }
}

TEST_F(DownloadTest, TheOldFileSurvivesUntilTheDownloadIsComplete) {
    WriteFile(dir / "pd.cfg", "old contents");
    ASSERT_TRUE(logic->StartDownload("pd.cfg", Target("pd.cfg")));
    // Size 8 is filled by two 4-byte parts, "new-" and "data".
    Reply("OK_DOWNLOAD size:8 crc:0");
    Reply("OK_DOWNLOAD size:8 crc:0");
    Reply("OK_DOWNLOAD_PARTnew-");
    EXPECT_EQ(ReadFile(dir / "pd.cfg"), "old contents") << "half a download never sits under the name";
    EXPECT_TRUE(logic->DownloadRunning()) << "the part waits in a temporary file";
    Reply("OK_DOWNLOAD_PARTdata");
    // Only the part that completes the 8 announced bytes replaces the old file.
    EXPECT_EQ(ReadFile(dir / "pd.cfg"), "new-data");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"pd.cfg"});
}

// Both starts are accepted. After the abort, kept.cfg still holds "old" and no other file exists,
// neither new.cfg nor a temporary file.
TEST_F(DownloadTest, AnAbortedDownloadLeavesNoFileBehind) {
    // An error reply (the dispatcher closes the files), or the window shown or closed.
    for (const char *how : {"error", "stop"}) {
        SCOPED_TRACE(how);
        // kept.cfg is rewritten on each pass, so both ways of aborting start from the same file.
        WriteFile(dir / "kept.cfg", "old");
        ASSERT_TRUE(logic->StartDownload("x", Target("kept.cfg")));
        ASSERT_TRUE(logic->StartDownload("x", Target("new.cfg")));
        Reply("OK_DOWNLOAD size:100 crc:0");
        Reply("OK_DOWNLOAD size:100 crc:0");
        Reply("OK_DOWNLOAD_PARTpart");
        if (std::string(how) == "error")
            logic->CloseFiles();
        else
            logic->Stop();
        EXPECT_FALSE(logic->DownloadRunning());
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"kept.cfg"});
        EXPECT_EQ(ReadFile(dir / "kept.cfg"), "old");
        const size_t sent = line.frames.size();
        // After the abort, neither a late part nor a finish sends a frame or creates a file.
        EXPECT_TRUE(Reply("OK_DOWNLOAD_PARTlate")) << "a late part is taken and ignored";
        EXPECT_TRUE(Reply("OK_DOWNLOAD_FINISH"));
        EXPECT_EQ(line.frames.size(), sent);
        EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"kept.cfg"});
    }
}

TEST_F(DownloadTest, ATargetThatCannotBeCreatedIsRefusedAndNothingIsSent) {
    // The target's folder does not exist, so the download is refused before any request goes out.
    EXPECT_FALSE(logic->StartDownload("f.bin", Target("no-such-folder/f.bin")));
    EXPECT_TRUE(line.frames.empty());
    EXPECT_EQ(view.messages, std::vector<std::string>{"Ошибка открытия файла"});
}

} // namespace
