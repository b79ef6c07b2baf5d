// The file manager on a half-duplex line, as RS485 is in the field: its logic on the real
// TCommPort, over a pseudo-terminal, to the simulated PD with `--half-duplex`. A transfer
// either delivers the same bytes or ends with a plain line; a file under the user's name is
// never damaged, and no transfer hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "file_manager_program.h"
#include "sim_harness.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kWhole = "Загрузка файла успешна без ошибок";
const std::string kOld = "the user's earlier file";

// Real repeats, resends and reply times; the waits before a new list tick every 10 ms.
ProtocolTimings E2eTimings() {
    ProtocolTimings t;
    t.fileWaitTickMs = 10;
    return t;
}

LineSettings HalfDuplex(int baud, int turnaroundMs, int partDelayMs = 0) {
    LineSettings line;
    line.baud = baud;
    line.halfDuplex = true;
    line.turnaround = std::chrono::milliseconds(turnaroundMs);
    line.partDelay = std::chrono::milliseconds(partDelayMs);
    return line;
}

std::string RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char &c : out)
        c = char(rng() & 0xFF);
    return out;
}

void WriteFile(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

QString Q(const fs::path &p) {
    return QString::fromStdString(p.string());
}

fs::path PdFolder(SimHarness &sim) {
    return sim.withNetwork([](SimNetwork &n) { return n.folder(250)->path(); });
}

size_t CountHeard(SimHarness &sim, const std::string &what) {
    size_t n = 0;
    for (const auto &h : sim.heard())
        n += h.text.find(what) != std::string::npos;
    return n;
}

// One simulated line and the program on it, with what its upload told.
struct LineRun {
    LineRun(const LineSettings &line, const FaultSettings &faults)
        : sim(line, faults), program(sim.comNumber(), line.baud, E2eTimings()) {
        QObject::connect(&program.logic, &FileManagerLogic::uploadFinished,
                         [this](bool w, const QString &r) { upload = {true, w, r.toStdString()}; });
    }
    struct Told {
        bool ended = false;
        bool whole = false;
        std::string reason;
    };
    SimHarness sim;
    FileManagerProgram program;
    TempDir local;
    Told upload;
};

// 100 kB up and down at 19200 bit/s with 2 % of replies lost and 1 % damaged, at three
// device turnarounds at once (each on its own line, so the suite takes one transfer's time).
TEST(FileManagerHalfDuplex, OnANoisyLineEveryTransferIsWholeOrSaysItIsNot) {
    const std::string bytes = RandomBytes(100 * 1024, 21);
    std::vector<std::unique_ptr<LineRun>> runs;
    for (int turnaround : {0, 2, 20}) {
        FaultSettings faults;
        faults.dropShare = 0.02;
        faults.corruptShare = 0.01;
        faults.seed = uint32_t(7 + turnaround);
        runs.push_back(std::make_unique<LineRun>(HalfDuplex(19200, turnaround), faults));
        LineRun &r = *runs.back();
        WriteFile(r.local / "big.bin", bytes);
        WriteFile(r.local / "back.bin", kOld);
        WriteFile(PdFolder(r.sim) / "same.bin", bytes);
        ASSERT_TRUE(r.program.logic.StartUpload(Q(r.local / "big.bin"), "big.bin"));
    }
    // The line time of 100 kB is 53 s; a transfer still going after 150 s hangs.
    for (auto &r : runs)
        ASSERT_TRUE(r->program.WaitFor([&] { return r->upload.ended; }, 150000)) << "the upload hangs";
    for (auto &r : runs) {
        SCOPED_TRACE(r->program.view.log.empty() ? "" : r->program.view.log.back());
        const fs::path onDevice = PdFolder(r->sim) / "big.bin";
        if (r->upload.whole) {
            EXPECT_EQ(ReadFile(onDevice), bytes);
        } else {
            // A resent last part may be refused after the first copy completed the file:
            // then the device holds it whole, and the program still says it is not sure.
            EXPECT_TRUE(!fs::exists(onDevice) || ReadFile(onDevice) == bytes) << "no damaged file on the device";
            ASSERT_FALSE(r->program.view.log.empty());
            EXPECT_EQ(r->program.view.log.back().rfind("Файл «big.bin» не загружен в устройство: ", 0), 0u);
        }
        r->program.logic.Stop();
        r->program.view.log.clear();
        ASSERT_TRUE(r->program.logic.StartDownload("same.bin", Q(r->local / "back.bin")));
    }
    for (auto &r : runs)
        ASSERT_TRUE(r->program.WaitFor([&] { return !r->program.logic.DownloadRunning(); }, 150000))
            << "the download hangs";
    for (auto &r : runs) {
        const auto &log = r->program.view.log;
        ASSERT_FALSE(log.empty());
        SCOPED_TRACE(log.back());
        if (r->program.Logged(kWhole)) {
            EXPECT_EQ(ReadFile(r->local / "back.bin"), bytes);
        } else {
            EXPECT_EQ(ReadFile(r->local / "back.bin"), kOld) << "the user's file is untouched";
            EXPECT_EQ(log.back(), "Загрузка файла не удалась: ответы устройства теряются на линии. Файл не сохранён");
            EXPECT_EQ(r->program.logic.DownloadRestarts(), 3);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(r->local.path()), fs::directory_iterator()), 2)
            << "no temporary file left";
        EXPECT_EQ(r->sim.line().stats().collisions, 0u) << "the program never talked over a reply";
    }
}

// On a clean half-duplex line both ways deliver the same bytes, and the double DOWNLOAD of
// every attempt never meets a reply on the wire.
TEST(FileManagerHalfDuplex, OnACleanLineAFileGoesUpAndComesBackTheSame) {
    LineRun r(HalfDuplex(19200, 2), {});
    const std::string bytes = RandomBytes(12000, 4);
    WriteFile(r.local / "f.bin", bytes);
    ASSERT_TRUE(r.program.logic.StartUpload(Q(r.local / "f.bin"), "f.bin"));
    ASSERT_TRUE(r.program.WaitFor([&] { return r.upload.ended; }, 20000));
    EXPECT_TRUE(r.upload.whole) << r.upload.reason;
    EXPECT_EQ(ReadFile(PdFolder(r.sim) / "f.bin"), bytes);
    ASSERT_TRUE(r.program.logic.StartDownload("f.bin", Q(r.local / "back.bin")));
    ASSERT_TRUE(r.program.WaitFor([&] { return !r.program.logic.DownloadRunning(); }, 20000));
    EXPECT_TRUE(r.program.Logged(kWhole));
    EXPECT_EQ(ReadFile(r.local / "back.bin"), bytes);
    EXPECT_EQ(r.program.logic.DownloadRestarts(), 0);
    EXPECT_EQ(CountHeard(r.sim, " DOWNLOADf.bin"), 2u);
    EXPECT_EQ(r.sim.line().stats().collisions, 0u);
    EXPECT_TRUE(r.program.mainLog.empty());
}

// At 4800 bit/s a full part is 1.05 s on the wire and the device takes 0.3 s to store it:
// its reply comes 1.4 s after the part was queued, and no part is sent twice.
TEST(FileManagerHalfDuplex, OnASlowLineNoPartReachesTheDeviceTwice) {
    LineRun r(HalfDuplex(4800, 2, 300), {});
    const std::string bytes = RandomBytes(3 * 489 + 100, 8);
    WriteFile(r.local / "slow.bin", bytes);
    ASSERT_TRUE(r.program.logic.StartUpload(Q(r.local / "slow.bin"), "slow.bin"));
    ASSERT_TRUE(r.program.WaitFor([&] { return r.upload.ended; }, 20000));
    EXPECT_TRUE(r.upload.whole) << r.upload.reason;
    EXPECT_EQ(CountHeard(r.sim, "UPLOAD_PART"), 4u);
    EXPECT_EQ(ReadFile(PdFolder(r.sim) / "slow.bin"), bytes);
}

} // namespace
