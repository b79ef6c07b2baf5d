// Replies a device or a damaged bus may send the file manager while it uploads, downloads
// or waits for a listing: any sizes, parts past the announced size, a finish with no
// transfer, sums with no digits, errors. No crash, the progress within 0..100, and the
// user's file replaced only by a download that was logged as whole.
//
// Input: byte 0 picks what runs (bit 0: an upload, bit 1: a download, bit 2: a listing);
// the rest is cut at 0xFF bytes into reply payloads, handed to the file manager in order.
#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "filemanager/file_manager_io.h"
#include "filemanager/file_manager_logic.h"

namespace {

class NullLine : public FileManagerLine {
public:
    bool SendFrame(uint8_t, const QByteArray &) override { return true; }
    bool SetPortOpen(bool) override { return true; }
    int LineBaud() const override { return 19200; }
};

class CheckingView : public FileManagerView {
public:
    void LogFileLine(const QString &text) override { whole = whole || text == QStringLiteral("Загрузка файла успешна без ошибок"); }
    void ClearLog() override {}
    void ShowListing(const QString &) override {}
    void SetProgress(int percent) override {
        if (percent < 0 || percent > 100)
            std::abort();
    }
    void ShowWait(int) override {}
    void HideWait() override {}
    void ShowMessage(const QString &) override {}
    bool whole = false;
};

const char kOld[] = "old contents";
std::string g_dir;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    static QCoreApplication app(*argc, *argv);
    // In memory where there is such a folder: every input creates and removes a temporary file.
    char inMemory[] = "/dev/shm/fuzz_file_reply-XXXXXX";
    char onDisk[] = "/tmp/fuzz_file_reply-XXXXXX";
    const char *dir = mkdtemp(inMemory);
    if (!dir)
        dir = mkdtemp(onDisk);
    if (!dir)
        std::abort();
    g_dir = dir;
    std::ofstream(g_dir + "/src.bin", std::ios::binary) << std::string(1200, 'u');
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1)
        return 0;
    const std::string target = g_dir + "/t.bin";
    static bool replaced = true; // the user's file needs writing (again) before this input
    if (replaced)
        std::ofstream(target, std::ios::binary) << kOld;
    NullLine line;
    CheckingView view;
    {
        FileManagerLogic logic(line, view);
        logic.SetDeviceAddress(250);
        if (data[0] & 1)
            logic.StartUpload(QString::fromStdString(g_dir + "/src.bin"), QStringLiteral("src.bin"));
        if (data[0] & 2)
            logic.StartDownload(QStringLiteral("t.bin"), QString::fromStdString(target));
        if (data[0] & 4)
            logic.List();
        size_t at = 1;
        while (at <= size) {
            size_t end = at;
            while (end < size && data[end] != 0xFF)
                ++end;
            if (end > at)
                logic.HandleFileReply(data + at, int(end - at));
            at = end + 1;
        }
        logic.Stop();
    }
    if (!view.whole && ReadAll(target) != kOld)
        std::abort(); // a download that was not whole replaced the user's file
    replaced = view.whole;
    return 0;
}
