// The file manager end to end at 19200 bit/s: its logic on the real TCommPort, over a
// pseudo-terminal, to the simulated PD. One 100 kB file goes up and comes back (about a
// minute each way at this speed); the other cases use small files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "file_manager_program.h"
#include "sim_harness.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Both the simulator and the program are opened at this speed; the 100 kB case's 90 s waits assume
// it.
constexpr int kBaud = 19200;

// Real repeats and resends; the waits before a new list tick every 10 ms instead of 1 s.
ProtocolTimings E2eTimings() {
    ProtocolTimings t;
    t.fileWaitTickMs = 10;
    return t;
}

// The same seed always gives the same bytes, so a failing case repeats exactly. Each byte is the
// low eight bits of one draw, and n = 0 gives an empty string.
std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char &c : out)
        c = char(rng() & 0xFF);
    return out;
}

void WriteFile(const fs::path &p, const std::string &bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the next line uploads or reads it.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    // A missing file reads as an empty string rather than throwing, so content checks on it fail
    // plainly.
    return {std::istreambuf_iterator<char>(in), {}};
}

QString Q(const fs::path &p) {
    return QString::fromStdString(p.string());
}

fs::path PdFolder(SimHarness &sim) {
    // Address 250 is the device the program talks to, so this is where uploads land and downloads
    // come from.
    return sim.withNetwork([](SimNetwork &n) { return n.folder(250)->path(); });
}

// A heard frame counts once, however often the text appears in it.
size_t CountHeard(SimHarness &sim, const std::string &what) {
    size_t n = 0;
    for (const auto &h : sim.heard())
        n += h.text.find(what) != std::string::npos;
    return n;
}

TEST(FileManagerE2e, A100kFileGoesUpComesBackTheSameAndIsDeleted) {
    SimHarness sim(kBaud);
    FileManagerProgram program(sim.comNumber(), kBaud, E2eTimings());
    TempDir local;
    const std::string bytes = RandomBytes(100 * 1024, 5);
    WriteFile(local / "big.bin", bytes);

    ASSERT_TRUE(program.logic.StartUpload(Q(local / "big.bin"), "big.bin"));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Загрузка файла успешно"); }, 90000));
    EXPECT_EQ(ReadFile(PdFolder(sim) / "big.bin"), bytes);
    // Parts carry 489 bytes, so this is the rounded-up part count: (102400 + 488) / 489 = 210,
    // that is 209 full parts and one of 199 bytes.
    EXPECT_EQ(CountHeard(sim, "UPLOAD_PART"), (bytes.size() + 488) / 489) << "no part was sent twice";
    EXPECT_TRUE(program.mainLog.empty());
    // The list after the wait shows the new file.
    ASSERT_TRUE(program.WaitFor([&] { return !program.view.listing.empty(); }, 5000));
    // The last listing is the one after the wait; 102400 is the 100 × 1024 bytes that were
    // uploaded.
    EXPECT_NE(program.view.listing.back().find("big.bin 102400"), std::string::npos) << program.view.listing.back();

    ASSERT_TRUE(program.logic.StartDownload("big.bin", Q(local / "back.bin")));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Загрузка файла закончена"); }, 90000));
    EXPECT_TRUE(program.Logged("Загрузка файла успешна без ошибок"));
    EXPECT_EQ(ReadFile(local / "back.bin"), bytes);

    // The log is cleared so that only lines from the delete can satisfy the next wait.
    program.view.log.clear();
    ASSERT_TRUE(program.logic.Delete("big.bin"));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Удаление файла успешно"); }, 3000));
    EXPECT_FALSE(fs::exists(PdFolder(sim) / "big.bin"));
    // gtest evaluates the streamed message only on failure, so front() is reached only when the
    // log is not empty.
    EXPECT_TRUE(program.mainLog.empty()) << program.mainLog.front();
}

TEST(FileManagerE2e, ACyrillicNameIsListedAsCyrillicAndTravelsBothWays) {
    SimHarness sim(kBaud);
    FileManagerProgram program(sim.comNumber(), kBaud, E2eTimings());
    // The file is placed straight into the device's folder, so only the list request can make it
    // known to the program.
    WriteFile(PdFolder(sim) / "Сигнал тревоги.wav", "abc");
    program.logic.List();
    ASSERT_TRUE(program.WaitFor([&] { return !program.view.listing.empty(); }, 3000));
    // Each listing entry is the name, a space, the size in bytes and a newline.
    EXPECT_EQ(program.view.listing.back(), "Сигнал тревоги.wav 3\n");

    TempDir local;
    ASSERT_TRUE(program.logic.StartDownload("Сигнал тревоги.wav", Q(local / "alarm.wav")));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Загрузка файла успешна без ошибок"); }, 3000));
    EXPECT_EQ(ReadFile(local / "alarm.wav"), "abc");
    WriteFile(local / "up.wav", "xyz");
    ASSERT_TRUE(program.logic.StartUpload(Q(local / "up.wav"), "Ёлка.wav"));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Загрузка файла успешно"); }, 3000));
    EXPECT_EQ(ReadFile(PdFolder(sim) / "Ёлка.wav"), "xyz");
}

TEST(FileManagerE2e, AnUploadWhosePartRepliesAreLostEndsWithALineThenTheNextTrySucceeds) {
    FaultSettings faults;
    faults.dropWord = "OK_UPLOAD_PART";
    faults.dropWordCount = 4; // the first part and its three resends
    SimHarness sim(kBaud, faults);
    FileManagerProgram program(sim.comNumber(), kBaud, E2eTimings());
    TempDir local;
    const std::string bytes = RandomBytes(5000, 9);
    WriteFile(local / "s.bin", bytes);

    ASSERT_TRUE(program.logic.StartUpload(Q(local / "s.bin"), "s.bin"));
    // The wait ends once the first part and all three of its resends have gone out.
    ASSERT_TRUE(program.WaitFor([&] { return CountHeard(sim, "UPLOAD_PART") == 4; }, 6000));
    // One resend interval after the third resend the upload is over and says so.
    ASSERT_TRUE(program.WaitFor([&] { return !program.logic.UploadRunning(); }, 3000));
    EXPECT_EQ(CountHeard(sim, "UPLOAD_PART"), 4u) << "one part and three resends, then nothing";
    // Exactly the four replies named in the fault settings were lost; the line lost nothing else.
    EXPECT_EQ(sim.line().stats().dropped, 4u);
    EXPECT_EQ(program.view.log,
              std::vector<std::string>{"Файл «s.bin» не загружен в устройство: нет ответа от устройства"});
    // A failed upload leaves nothing under that name on the device.
    EXPECT_FALSE(fs::exists(PdFolder(sim) / "s.bin"));

    // The drop count is used up by now, so this try's replies arrive.
    ASSERT_TRUE(program.logic.StartUpload(Q(local / "s.bin"), "s.bin"));
    ASSERT_TRUE(program.WaitFor([&] { return program.Logged("Загрузка файла успешно"); }, 10000));
    EXPECT_EQ(ReadFile(PdFolder(sim) / "s.bin"), bytes);
    EXPECT_TRUE(program.mainLog.empty());
}

TEST(FileManagerE2e, AnErrorInTheMiddleOfADownloadLeavesNoFileBehind) {
    SimHarness sim(kBaud);
    FileManagerProgram program(sim.comNumber(), kBaud, E2eTimings());
    WriteFile(PdFolder(sim) / "log.txt", RandomBytes(12000, 3));
    TempDir local;
    ASSERT_TRUE(program.logic.StartDownload("log.txt", Q(local / "log.txt")));
    // Six requests at 489 bytes each cover 2934 of the 12000 bytes, so the download is still
    // mid-file.
    ASSERT_TRUE(program.WaitFor([&] { return CountHeard(sim, "DOWNLOAD_PART") >= 6; }, 6000));
    ASSERT_TRUE(program.logic.DownloadRunning());
    // The device gives up the transfer (as its own timeout does): the next part request
    // is answered with an error.
    sim.withNetwork([](SimNetwork &n) { return n.handle(250, "DOWNLOADno-such-file", SimClock::now()); });
    ASSERT_TRUE(program.WaitFor([&] { return !program.logic.DownloadRunning(); }, 3000));
    EXPECT_EQ(program.view.log,
              std::vector<std::string>{"Файл «log.txt» не скачан: устройство прервало передачу файла"});
    EXPECT_TRUE(program.mainLog.empty()) << "said once, in the file manager's words";
    // The condition is never true: this only runs the event loop for 500 ms, so that any late file
    // cleanup happens before the folder is checked.
    program.WaitFor([] { return false; }, 500);
    EXPECT_TRUE(fs::is_empty(local.path())) << "neither the name nor a temporary file is left";
    // An aborted download never logs the normal end-of-download line.
    EXPECT_FALSE(program.Logged("Загрузка файла закончена"));
}

TEST(FileManagerE2e, RebootingThePdClosesThePortAtOnceAndListsAfterReopening) {
    SimHarness sim(kBaud);
    FileManagerProgram program(sim.comNumber(), kBaud, E2eTimings());
    program.logic.Reboot();
    // The port is closed synchronously, before any event-loop turn.
    EXPECT_FALSE(program.port.IsEnabled()) << "closed at once";
    ASSERT_TRUE(program.WaitFor([&] { return !program.logic.WaitActive(); }, 3000));
    // The calls to SetPortOpen are recorded in order: two closes, then one reopen.
    EXPECT_EQ(program.portChanges, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(program.port.IsEnabled());
    // After reopening, the logic asks for the list exactly once.
    ASSERT_TRUE(program.WaitFor([&] { return CountHeard(sim, "LIST") == 1; }, 2000));
    EXPECT_EQ(CountHeard(sim, "REBOOT"), 1u) << "the REBOOT frame left before the port closed";
    // The simulated device is still within its reboot time when the program is already listening
    // again.
    EXPECT_TRUE(sim.withNetwork([](SimNetwork &n) { return n.isRebooting(250, SimClock::now()); }));
}

} // namespace
