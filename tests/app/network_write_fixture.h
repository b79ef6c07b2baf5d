#pragma once
// The program writing its project into the simulated network: the questions answered,
// what the devices heard and hold afterwards, and the write's own log lines.
#include <QAction>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_file_manager.h"
#include "network_fixture.h"
#include "project_file.h"
#include "text_utils.h"

namespace netwrite_test {
namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The setting, device and zone lines of a project file's text, sorted: the devices keep
// their lines in the order they learnt them, the project in its table order.
inline std::vector<std::string> ConfigurationLines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("notify:", 0) != 0 && !line.empty())
            out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class NetworkWrite : public NetworkFixture {
protected:
    void SetUp() override {
        m_timings.networkWriteIntervalMs = pace();
        // The real reply time: a loaded test machine may answer late, never a device that lost a frame.
        m_timings.writeReplyMs = 1000;
        NetworkFixture::SetUp();
        main().AttachFileManager(&m_fm);
    }
    virtual int pace() const { return 40; }

    fs::path planFile() const { return m_dir / "plan.cfg"; }
    // Answers the warning and the write question with yes and starts the write.
    void startWrite() {
        m_dialogs.warningYes();
        m_dialogs.ok();
        main().miSaveTALVIKClick();
    }
    bool waitForEnd(int timeoutMs) {
        return waitFor([&] { return !main().NetworkWriteRunning(); }, timeoutMs);
    }
    // What the devices hold, as the simulator dumps it.
    std::vector<std::string> deviceLines() {
        return ConfigurationLines(withNetwork([](SimNetwork &n) { return n.projectText(); }));
    }
    std::vector<std::string> projectLines() { return ConfigurationLines(ReadAll(planFile())); }
    // The write's own log lines, in order.
    std::vector<QString> writeLog() const {
        std::vector<QString> out;
        for (const LogLine &l : m_log)
            for (const char *p : {"Записываю", "Очищаю", "Копирую", "Файл конфигурации", "Запись в TALVIK",
                                  "Не подтверждено"})
                if (l.text.startsWith(QString::fromUtf8(p)))
                    out.push_back(l.text);
        return out;
    }
    // "SETZONE -> 240" for each configuration request the devices heard, in order.
    std::vector<std::string> heardWrites() const {
        std::vector<std::string> out;
        for (const Heard &h : heard()) {
            for (const char *word : {"SETSETTING", "SETDEVICE", "SETZONE"}) {
                const size_t at = h.text.find(std::string(" ") + word);
                if (at != std::string::npos) {
                    const std::string to = h.text.substr(3, h.text.find(' ', 3) - 3);
                    out.push_back(std::string(word) + " -> " + to);
                    break;
                }
            }
        }
        return out;
    }
    bool enabled(const char *name) { return find<QAction>(name)->isEnabled(); }

    FakeFileManager m_fm;
};

// The demo network, changed the way an engineer changes it before writing.
inline void EditDemo(Project &p) {
    p.settings.spk = 7;
    CopyTextUtf8(FindBcUnit(p, 240)->nam, kBcNameSize, "БС-16 склад");
    CopyTextUtf8(FindAlLine(p, 238, 1)->nam, kAlNameSize, "Охрана, вход");
    DeleteAlLine(p, 238, 4);
    AlLine l;
    InitZoneRecord(l);
    l.adr = 240;
    l.prt = 5;
    l.num = 205;
    CopyTextUtf8(l.nam, kAlNameSize, "Гараж");
    AppendAlLine(p, l);
}
} // namespace netwrite_test
