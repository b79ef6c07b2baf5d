// talvikctl as a user runs it: how long from the start of the program to its first frame on
// the line, and to the end of "--help"; and a read of the demo network at 19200 bit/s with
// the real intervals, against the sum of the read's paced waits (its ticks times the
// interval). Prints a summary with the ratios.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "protocol_timings.h"
#include "pty_pair.h"
#include "sim_process.h"
#include "temp_dir.h"

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// talvikctl with its output to /dev/null, or to a pipe the caller reads.
pid_t Spawn(const std::vector<std::string> &args, int stdoutFd = -1) {
    std::vector<std::string> all = {TALVIKCTL_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Summary {
    double helpMs = 0;
    double firstFrameMs = 0;
    double firstFrameMaxMs = 0;
    double readMs = 0;
    double pacedMs = 0;
    int readCode = -1;
};
Summary g_summary;

void HelpToExit(benchmark::State &state) {
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        const pid_t pid = Spawn({"--help"});
        if (pid < 0 || Wait(pid) != 0) {
            state.SkipWithError("talvikctl --help failed");
            return;
        }
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    g_summary.helpMs = times[times.size() / 2];
    state.counters["median_ms"] = g_summary.helpMs;
}

// From the program's start to the first byte on the far end of its pseudo-terminal: the
// SERVICE of a voltage measurement, which goes out as soon as the port is open.
void FirstFrame(benchmark::State &state) {
    std::vector<double> times;
    for (auto _ : state) {
        PtyPair pty;
        const auto start = Clock::now();
        const pid_t pid = Spawn({"--device", pty.slavePath(), "--baud", "19200", "--addr", "254", "voltages", "250"});
        if (pid < 0) {
            state.SkipWithError("talvikctl did not start");
            return;
        }
        const std::string first = pty.readMaster(1, 5000);
        const double ms = MsSince(start);
        kill(pid, SIGTERM);
        Wait(pid);
        if (first.empty()) {
            state.SkipWithError("no frame within 5 s");
            return;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    g_summary.firstFrameMs = times[times.size() / 2];
    g_summary.firstFrameMaxMs = times.back();
    state.counters["median_ms"] = g_summary.firstFrameMs;
    state.counters["max_ms"] = g_summary.firstFrameMaxMs;
}

// "read" of the demo network at 19200 bit/s with the real intervals. Its paced waits:
// one tick per address probed, then one per request, the first request going out on the
// last probe's tick (so one tick fewer), every request answered within its tick.
void ReadDemo(benchmark::State &state) {
    constexpr int kFrom = 238, kTo = 250;
    for (auto _ : state) {
        TempDir dir;
        SimProcess sim(TALVIK_SIM_PATH, {"--ports-dir", (dir / "ports").string(), "--files-dir",
                                         (dir / "files").string(), "--baud", "19200"});
        const std::string line = sim.line();
        const size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos) {
            state.SkipWithError("the simulator did not start");
            return;
        }
        const std::string device = line.substr(arrow + 4);
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const auto start = Clock::now();
        const pid_t pid = Spawn({"--device", device, "--baud", "19200", "--addr", "254", "--json", "read", "--range",
                                 std::to_string(kFrom) + "-" + std::to_string(kTo)},
                                out[1]);
        close(out[1]);
        QByteArray json;
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0)
            json.append(buf, n);
        close(out[0]);
        g_summary.readCode = Wait(pid);
        g_summary.readMs = MsSince(start);
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        if (g_summary.readCode != 0 || !o.value("not_read").toArray().isEmpty()) {
            state.SkipWithError("the read did not get every record");
            return;
        }
        const int probes = kTo - kFrom + 1;
        const int requests = (o.value("pd").isNull() ? 0 : 11) + 17 * int(o.value("bcs").toArray().size());
        g_summary.pacedMs = double(probes + requests - 1) * kRealTimings.checkIntervalMs;
        state.SetIterationTime(g_summary.readMs / 1000.0);
        state.counters["ratio"] = g_summary.readMs / g_summary.pacedMs;
    }
}

} // namespace

int main(int argc, char **argv) {
    benchmark::RegisterBenchmark("HelpToExit", HelpToExit)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FirstFrame", FirstFrame)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ReadDemo/19200", ReadDemo)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-34s %10s %10s %8s\n", "measure", "ms", "aim ms", "ratio");
    std::printf("%-34s %10.1f %10s %8s\n", "--help to exit (median)", g_summary.helpMs, "-", "-");
    std::printf("%-34s %10.1f %10.1f %7.2fx\n", "start to first frame (median)", g_summary.firstFrameMs, 100.0,
                g_summary.firstFrameMs / 100.0);
    std::printf("%-34s %10.1f %10.1f %7.2fx\n", "start to first frame (worst)", g_summary.firstFrameMaxMs, 100.0,
                g_summary.firstFrameMaxMs / 100.0);
    if (g_summary.pacedMs > 0)
        std::printf("%-34s %10.0f %10.0f %7.3fx\n", "read 238-250 at 19200 / paced waits", g_summary.readMs,
                    g_summary.pacedMs, g_summary.readMs / g_summary.pacedMs);
    std::printf("aims: the first frame within 100 ms of the start; the read within 10 %% of its paced waits\n"
                "(ratio at most 1.10). The read's time runs from the program's start to its exit.\n");
    return 0;
}
