// Upload and download throughput of the file manager at 19200 and 115200 bit/s: its logic
// on the real TCommPort, over a pseudo-terminal paced like a UART, to the simulated PD.
// Reported as file bytes per second over the line's 8N1 byte rate (1920 B/s at 19200),
// with where the rest of the time goes. Sizes: TALVIK_BENCH_KB_19200 / _115200 (kB).
//
// Half-duplex rows (RS485, device turnaround 2 ms) at 4800..115200 bit/s: a clean line, and
// one losing 2 % of the replies, where each direction runs TALVIK_BENCH_TRIALS (5) times
// and reports how many transfers came out whole, how many failed with a line, and the
// download's mean restarts. A transfer that neither ends nor says so fails the row.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "file_manager_program.h"
#include "frame.h"
#include "sim_harness.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Result {
    double ratio = 0;   // file bytes/s over line bytes/s
    double ceiling = 0; // the same with no gaps on the line: framing and keywords only
    double cycleMs = 0; // measured time between two part requests at the device
    double lineMs = 0;  // line time of one part and its reply back to back
    double seconds = 0;
};
std::map<std::string, Result> g_results;

struct HalfDuplexResult {
    double ratio = 0;      // of the whole transfers: file bytes/s over line bytes/s
    double ceiling = 0;    // the same with the line never idle
    double cycleMs = 0;    // measured time between two part requests at the device
    double lineMs = 0;     // line time of one part, its reply and the next request
    int trials = 0, whole = 0, failedCleanly = 0, hung = 0;
    double meanRestarts = 0;
    size_t bytes = 0;
};
std::map<std::pair<std::string, int>, HalfDuplexResult> g_halfDuplex; // (row, baud)

size_t SizeFor(int baud) {
    const char *env = std::getenv(baud == 19200 ? "TALVIK_BENCH_KB_19200" : "TALVIK_BENCH_KB_115200");
    const long kb = env ? std::atol(env) : (baud == 19200 ? 20 : 100);
    return size_t(std::max(1L, kb)) * 1024;
}

std::string RandomBytes(size_t n) {
    std::mt19937 rng(1);
    std::string out(n, '\0');
    for (char &c : out)
        c = char(rng() & 0xFF);
    return out;
}

double LineMs(size_t bytes, int baud) {
    return double(bytes) * 10.0 * 1000.0 / baud;
}

// Mean gap between consecutive requests beginning with `word` as the device heard them.
double MeanCycleMs(const std::vector<SimHarness::Heard> &heard, const std::string &word) {
    std::vector<qint64> at;
    for (const auto &h : heard)
        if (h.text.find(" " + word) != std::string::npos)
            at.push_back(h.atMs);
    if (at.size() < 2)
        return 0;
    return double(at.back() - at.front()) / double(at.size() - 1);
}

void Transfer(benchmark::State &state, int baud, bool upload) {
    const size_t size = SizeFor(baud);
    const std::string bytes = RandomBytes(size);
    const double lineRate = baud / 10.0;
    for (auto _ : state) {
        SimHarness sim(baud);
        ProtocolTimings timings;
        timings.fileWaitTickMs = 10;
        FileManagerProgram program(sim.comNumber(), baud, timings);
        TempDir local;
        const fs::path device = sim.withNetwork([](SimNetwork &n) { return n.folder(250)->path(); });
        std::ofstream((upload ? local.path() : device) / "f.bin", std::ios::binary) << bytes;

        QElapsedTimer t;
        t.start();
        bool done = false;
        if (upload) {
            program.logic.StartUpload(QString::fromStdString((local / "f.bin").string()), "f.bin");
            done = program.WaitFor([&] { return program.Logged("Загрузка файла успешно"); }, 600000);
        } else {
            program.logic.StartDownload("f.bin", QString::fromStdString((local / "back.bin").string()));
            done = program.WaitFor([&] { return program.Logged("Загрузка файла закончена"); }, 600000);
        }
        const double seconds = t.nsecsElapsed() / 1e9;
        if (!done) {
            state.SkipWithError("the transfer did not end");
            return;
        }
        state.SetIterationTime(seconds);

        Result r;
        r.seconds = seconds;
        r.ratio = double(size) / seconds / lineRate;
        if (upload) {
            const size_t out = kFrameOverhead + 11 + 489, back = kFrameOverhead + std::strlen("OK_UPLOAD_PART");
            r.ceiling = 489.0 / double(out + back);
            r.lineMs = LineMs(out + back, baud);
            r.cycleMs = MeanCycleMs(sim.heard(), "UPLOAD_PART");
        } else {
            // One request at a time, as RS485 needs: the part request is part of each cycle.
            const size_t out = kFrameOverhead + std::strlen("DOWNLOAD_PART"), back = kFrameOverhead + 16 + 512;
            r.ceiling = 512.0 / double(out + back);
            r.lineMs = LineMs(out + back, baud);
            r.cycleMs = MeanCycleMs(sim.heard(), "DOWNLOAD_PART");
        }
        g_results[std::string(upload ? "upload" : "download") + " " + std::to_string(baud)] = r;
        state.counters["ratio"] = r.ratio;
        state.counters["bytes"] = double(size);
    }
}

// One transfer on a half-duplex line; the outcome is judged by its bytes, not by its words.
struct Outcome {
    bool ended = false, whole = false, byteEqual = false;
    double seconds = 0, cycleMs = 0;
    int restarts = 0;
};

Outcome HalfDuplexOnce(int baud, double dropShare, uint32_t seed, size_t size, bool upload) {
    const std::string bytes = RandomBytes(size);
    LineSettings line;
    line.baud = baud;
    line.halfDuplex = true;
    line.turnaround = std::chrono::milliseconds(2);
    FaultSettings faults;
    faults.dropShare = dropShare;
    faults.seed = seed;
    SimHarness sim(line, faults);
    ProtocolTimings timings;
    timings.fileWaitTickMs = 10;
    FileManagerProgram program(sim.comNumber(), baud, timings);
    TempDir local;
    const fs::path device = sim.withNetwork([](SimNetwork &n) { return n.folder(250)->path(); });
    std::ofstream((upload ? local.path() : device) / "f.bin", std::ios::binary) << bytes;

    Outcome o;
    bool uploadEnded = false;
    QObject::connect(&program.logic, &FileManagerLogic::uploadFinished, [&](bool whole, const QString &) {
        uploadEnded = true;
        o.whole = whole;
    });
    // Twice the line time of the file, plus the restarts' and resends' own time: longer is a hang.
    const int limitMs = int(LineMs(size, baud) * 2.5) + 30000;
    QElapsedTimer t;
    t.start();
    if (upload) {
        program.logic.StartUpload(QString::fromStdString((local / "f.bin").string()), "f.bin");
        o.ended = program.WaitFor([&] { return uploadEnded; }, limitMs);
        std::ifstream in(device / "f.bin", std::ios::binary);
        o.byteEqual = std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
    } else {
        program.logic.StartDownload("f.bin", QString::fromStdString((local / "back.bin").string()));
        o.ended = program.WaitFor([&] { return !program.logic.DownloadRunning(); }, limitMs);
        o.whole = program.Logged("Загрузка файла успешна без ошибок");
        std::ifstream in(local / "back.bin", std::ios::binary);
        o.byteEqual = in && std::string(std::istreambuf_iterator<char>(in), {}) == bytes;
        o.restarts = program.logic.DownloadRestarts();
    }
    o.seconds = t.nsecsElapsed() / 1e9;
    o.cycleMs = MeanCycleMs(sim.heard(), upload ? "UPLOAD_PART" : "DOWNLOAD_PART");
    return o;
}

// Sizes about ten seconds of line time when clean; a fifth of that for the lossy trials,
// so that a 2 % loss leaves each attempt a fair chance and the row ends in minutes.
size_t HalfDuplexSize(int baud, bool lossy) {
    const size_t clean = size_t(baud) / 10 * 10;
    return std::max<size_t>(1024, lossy ? clean / 5 : clean);
}

void HalfDuplexTransfer(benchmark::State &state, int baud, bool upload, bool lossy) {
    const char *env = std::getenv("TALVIK_BENCH_TRIALS");
    const int trials = lossy ? std::max(1, env ? std::atoi(env) : 5) : 1;
    const size_t size = HalfDuplexSize(baud, lossy);
    for (auto _ : state) {
        HalfDuplexResult r;
        r.bytes = size;
        r.trials = trials;
        double wholeSeconds = 0, cycles = 0;
        int restarts = 0, cycleRuns = 0;
        for (int i = 0; i < trials; ++i) {
            const Outcome o = HalfDuplexOnce(baud, lossy ? 0.02 : 0, uint32_t(100 + i), size, upload);
            if (!o.ended) {
                ++r.hung;
                continue;
            }
            if (o.whole && o.byteEqual) {
                ++r.whole;
                wholeSeconds += o.seconds;
            } else if (!o.whole) {
                ++r.failedCleanly; // said so in its log, and the user's file is as it was
            }
            restarts += o.restarts;
            if (o.cycleMs > 0) {
                cycles += o.cycleMs;
                ++cycleRuns;
            }
        }
        if (r.hung > 0 || r.whole + r.failedCleanly != trials) {
            state.SkipWithError("a transfer hung or claimed a file it did not deliver");
            return;
        }
        const double lineRate = baud / 10.0;
        r.ratio = r.whole ? double(size) * r.whole / wholeSeconds / lineRate : 0;
        r.meanRestarts = double(restarts) / trials;
        r.cycleMs = cycleRuns ? cycles / cycleRuns : 0;
        const size_t request = upload ? 0 : kFrameOverhead + std::strlen("DOWNLOAD_PART");
        const size_t out = upload ? kFrameOverhead + 11 + 489 : request;
        const size_t back = upload ? kFrameOverhead + std::strlen("OK_UPLOAD_PART") : kFrameOverhead + 16 + 512;
        const double data = upload ? 489.0 : 512.0;
        r.ceiling = data / double(out + back);
        r.lineMs = LineMs(out + back, baud);
        g_halfDuplex[{std::string(upload ? "upload" : "download") + (lossy ? " 2% loss" : " clean"), baud}] = r;
        state.SetIterationTime(std::max(wholeSeconds, 0.001));
        state.counters["ratio"] = r.ratio;
        state.counters["whole"] = r.whole;
    }
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    for (int baud : {19200, 115200}) {
        for (bool upload : {true, false}) {
            const std::string name = std::string(upload ? "Upload/" : "Download/") + std::to_string(baud);
            benchmark::RegisterBenchmark(name.c_str(),
                                         [baud, upload](benchmark::State &s) { Transfer(s, baud, upload); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    for (bool lossy : {false, true}) {
        for (int baud : {4800, 9600, 19200, 115200}) {
            for (bool upload : {true, false}) {
                const std::string name = std::string("HalfDuplex/") + (upload ? "Upload/" : "Download/") +
                                         std::to_string(baud) + (lossy ? "/loss2" : "/clean");
                benchmark::RegisterBenchmark(name.c_str(), [baud, upload, lossy](benchmark::State &s) {
                    HalfDuplexTransfer(s, baud, upload, lossy);
                })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kSecond);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-16s %8s %8s %9s %11s %10s %12s\n", "transfer", "seconds", "ratio", "ceiling", "cycle ms",
                "line ms", "gap ms/part");
    for (const auto &[name, r] : g_results)
        std::printf("%-16s %8.1f %7.1f%% %8.1f%% %11.2f %10.2f %12.2f\n", name.c_str(), r.seconds, r.ratio * 100,
                    r.ceiling * 100, r.cycleMs, r.lineMs, r.cycleMs - r.lineMs);
    std::printf("ratio: file bytes/s over the 8N1 byte rate; ceiling: the same with the line never idle (frame\n"
                "header, CRC and keywords only); gap: per part, the time the line stands idle between a reply's\n"
                "last byte and the next request's first (device turnaround, pty and event delivery).\n");
    std::printf("\nHalf duplex (device turnaround 2 ms):\n%-18s %7s %7s %7s %8s %9s %9s %6s %6s %9s\n", "transfer",
                "bit/s", "bytes", "ratio", "ceiling", "cycle ms", "line ms", "whole", "failed", "restarts");
    for (const auto &[key, r] : g_halfDuplex)
        std::printf("%-18s %7d %7zu %6.1f%% %7.1f%% %9.2f %9.2f %3d/%-2d %6d %9.2f\n", key.first.c_str(), key.second,
                    r.bytes, r.ratio * 100, r.ceiling * 100, r.cycleMs, r.lineMs, r.whole, r.trials,
                    r.failedCleanly, r.meanRestarts);
    std::printf("whole: transfers that came out byte-equal; failed: ended with a log line and no file replaced;\n"
                "restarts: the download's mean restarts per transfer. Half duplex has no request in flight\n"
                "behind a reply, so a download part's cycle holds its request as well.\n");
    return 0;
}
