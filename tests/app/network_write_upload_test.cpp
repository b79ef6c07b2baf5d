// The end of a write and the firmware updates with the real file manager over the
// simulated line: the saved project lands on the PD's disk as "pd.cfg", byte for byte,
// and only then is the engineer told to reboot the PD; an upload the PD never finishes
// says so instead; a firmware image lands in the chosen device's folder under its name.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "network_fixture.h"
#include "session.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class NetworkWriteUpload : public NetworkFixture {
protected:
    void SetUp() override {
        m_timings.networkWriteIntervalMs = 40;
        m_timings.fileWaitTickMs = 20; // the list after an upload, its seconds still counted
        NetworkFixture::SetUp();
    }
    fs::path deviceFolder(uint8_t adr) {
        return withNetwork([adr](SimNetwork &n) { return n.folder(adr)->path(); });
    }
    QString fileManagerLog() { return find<QWidget>("TfrFileManager")->findChild<QPlainTextEdit *>("mmInfo")->toPlainText(); }
    // Waits until `file` holds exactly `bytes`.
    bool waitForFile(const fs::path &file, const std::string &bytes, int timeoutMs) {
        return waitFor([&] { return fs::exists(file) && ReadAll(file) == bytes; }, timeoutMs);
    }
};

TEST_F(NetworkWriteUpload, TheSavedProjectLandsOnThePdAsPdCfg) {
    openDemoProject([](Project &p) { p.settings.spk = 9; });
    main().MarkModified();
    m_dialogs.warningYes();
    m_dialogs.ok();
    main().miSaveTALVIKClick();
    ASSERT_TRUE(waitFor([&] { return logged("Копирую файл конфигурации сети TALVIK в ПД"); }, 20000));
    const std::string saved = ReadAll(m_dir / "plan.cfg");
    ASSERT_FALSE(saved.empty());
    EXPECT_TRUE(waitForFile(deviceFolder(250) / "pd.cfg", saved, 20000)) << "pd.cfg byte-equal to the saved file";
    ASSERT_TRUE(waitFor([&] { return !main().NetworkWriteRunning(); }, 5000)) << "the write holds the line until then";
    EXPECT_TRUE(logged("Файл конфигурации в ПД скопирован, перезагрузите ПД"));
    EXPECT_TRUE(fileManagerLog().contains("перезагрузите ПД"));
}

// "pd.cfg" does not arrive whole: the PD refuses it (every answer to the first part is lost,
// so the part goes four times and overflows the announced size), or never answers the start.
// A reboot would bring the old configuration back: no instruction, only why.
class NetworkWriteUploadRefused : public NetworkWriteUpload {
protected:
    void SetUp() override {
        m_faults.dropWord = dropWord();
        m_faults.dropWordCount = 99;
        m_timings.uploadPartResendMs = 150;
        m_timings.fileRepeatIntervalMs = 200;
        NetworkWriteUpload::SetUp();
    }
    virtual const char *dropWord() const { return "OK_UPLOAD_PART"; }
    void expectNotCopied(const std::string &line) {
        openDemoProject();
        m_dialogs.warningYes();
        m_dialogs.ok();
        main().miSaveTALVIKClick();
        ASSERT_TRUE(waitFor([&] { return logged("Копирую файл конфигурации сети TALVIK в ПД"); }, 20000));
        ASSERT_TRUE(waitFor([&] { return !main().NetworkWriteRunning(); }, 10000));
        QString end;
        for (const LogLine &l : m_log)
            if (l.text.startsWith(QStringLiteral("Файл конфигурации в ПД")))
                end = l.text;
        EXPECT_EQ(end.toStdString(), line);
        EXPECT_FALSE(fileManagerLog().contains("перезагрузите ПД"));
        EXPECT_TRUE(find<QWidget>("TfrProgress")->isVisible());
    }
};
class NetworkWriteUploadUnanswered : public NetworkWriteUploadRefused {
protected:
    const char *dropWord() const override { return "OK_UPLOAD"; }
};

TEST_F(NetworkWriteUploadRefused, NoRebootInstructionOnlyTheDevicesError) {
    expectNotCopied("Файл конфигурации в ПД не скопирован: устройство не приняло размер файла");
}

TEST_F(NetworkWriteUploadUnanswered, NoRebootInstructionOnlyThatThePdDidNotAnswer) {
    expectNotCopied("Файл конфигурации в ПД не скопирован: нет ответа от устройства");
}

TEST_F(NetworkWriteUpload, FirmwareImagesGoToTheDeviceTheUserNames) {
    openDemoProject();
    std::string image(1000, '\0');
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 + 1);
    const fs::path file = m_dir / "прошивка.bin";
    std::ofstream(file, std::ios::binary) << image;
    struct Row {
        bool pd;
        const char *address;
        uint8_t device;
        const char *name;
    };
    for (const Row &r : {Row{false, "240", 240, "bc.bin"}, Row{true, "250", 250, "pd.bin"}}) {
        SCOPED_TRACE(r.name);
        m_dialogs.modal([&](QDialog &d) {
            d.findChild<QLineEdit *>("edFilePath")->setText(QString::fromStdString(file.string()));
            return true;
        });
        m_dialogs.input(r.address);
        r.pd ? main().miUpgradePDClick() : main().miUpgradeBCClick();
        EXPECT_TRUE(waitForFile(deviceFolder(r.device) / r.name, image, 20000));
        // The upload's end and its list request: the firmware job holds the line until then.
        EXPECT_TRUE(waitFor([&] { return !main().session().line().IsBusy(); }, 20000));
    }
}

} // namespace
