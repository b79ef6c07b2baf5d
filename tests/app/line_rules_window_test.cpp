// One job on the line at a time, in the whole program against the simulated network:
// during a write of the demo network the other jobs are refused with a log line, nothing
// edits the project, and the write ends with the devices equal to the project and "pd.cfg"
// equal to the saved file. Windows keep to their device and project, and a dialog belongs
// to the window that asks.
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "filemanager/tfr_file_manager.h"
#include "line_texts.h"
#include "network_fixture.h"
#include "notify/tfr_notifys.h"
#include "project_file.h"
#include "scanner/tfr_scan.h"
#include "session.h"
#include "text_utils.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The setting, device and zone lines of a project file's text, sorted: the devices keep
// their lines in the order they learnt them, the project in its table order.
std::vector<std::string> ConfigurationLines(const std::string &text) {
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

QString Busy(const char *text) {
    return QString::fromUtf8(text);
}

class LineRules : public NetworkFixture {
protected:
    void SetUp() override {
        m_timings.networkWriteIntervalMs = 40;
        m_timings.fileWaitTickMs = 20; // the list after the upload, the seconds still counted
        NetworkFixture::SetUp();
    }
    fs::path deviceFolder(uint8_t adr) {
        return withNetwork([adr](SimNetwork &n) { return n.folder(adr)->path(); });
    }
    bool running() { return main().NetworkWriteRunning(); }
    TfrFileManager &fileManager() { return *m_windows.fileManager; }
};

TEST_F(LineRules, DuringTheWriteOtherJobsAreRefusedAndTheWriteLandsWhole) {
    openDemoProject([](Project &p) {
        p.settings.spk = 9;
        CopyTextUtf8(FindBcUnit(p, 240)->nam, kBcNameSize, "Склад");
    });
    main().MarkModified();
    m_dialogs.warningYes();
    m_dialogs.ok();
    main().miSaveTALVIKClick();
    ASSERT_TRUE(running());
    const QString refusal = Busy(LineText::kBusyNetworkWrite);

    // The jobs a service engineer would try meanwhile.
    main().miCheckNetworkClick();
    EXPECT_EQ(countLogged(refusal), 1) << "network check";
    m_windows.scan->Open();
    m_windows.scan->bbStartClick();
    EXPECT_EQ(countLogged(refusal), 2) << "scan";
    EXPECT_FALSE(m_windows.scan->IsScanning());
    click("ПД:250");
    main().bdReadComClick();
    EXPECT_EQ(countLogged(refusal), 3) << "PD read";
    click("БС:240");
    main().btFileManagerClick();
    EXPECT_EQ(countLogged(refusal), 4) << "file manager on BC 240";
    EXPECT_FALSE(fileManager().isVisible());
    EXPECT_FALSE(find<QPushButton>("bdReadCom")->isEnabled());
    EXPECT_EQ(find<QPushButton>("bdReadCom")->toolTip(), refusal) << "a disabled control says why";

    // Nothing edits the project meanwhile: the page is disabled and an edit stores nothing.
    EXPECT_FALSE(find<QWidget>("tsBC")->isEnabled());
    setEdit("edBcName", "Гараж");
    EXPECT_STREQ(FindBcUnit(project(), 240)->nam, "Склад");
    main().btDeviceAddClick();
    main().miNewClick();
    main().miLoadClick();
    EXPECT_EQ(countLogged(Busy(LineText::kProjectLocked)), 3) << "add, new and load";
    EXPECT_TRUE(main().IsProjectOpen());
    EXPECT_TRUE(m_dialogs.scriptDone()) << "refused without a question";

    ASSERT_TRUE(waitFor([&] { return !running(); }, 40000));
    const std::string saved = ReadAll(m_dir / "plan.cfg");
    EXPECT_NE(saved.find("Склад"), std::string::npos) << "what was written is what was saved";
    EXPECT_EQ(ConfigurationLines(withNetwork([](SimNetwork &n) { return n.projectText(); })), ConfigurationLines(saved))
        << "the devices hold the project record for record";
    EXPECT_EQ(ReadAll(deviceFolder(250) / "pd.cfg"), saved) << "pd.cfg byte-equal to the saved file";
    EXPECT_EQ(countLogged(refusal), 4);
    EXPECT_FALSE(main().IsModified());

    // The line is free again: a read goes out.
    click("ПД:250");
    EXPECT_TRUE(find<QPushButton>("bdReadCom")->isEnabled());
    EXPECT_TRUE(find<QWidget>("tsPD")->isEnabled());
}

TEST_F(LineRules, TheScenarioEditorsWriteAfterClosingTheProjectIsRefused) {
    openDemoProject();
    TfrNotifys &editor = *m_windows.notifys;
    editor.ShowEditor();
    main().miCloseProjectClick();
    EXPECT_FALSE(editor.isVisible()) << "its scenarios belonged to the closed project";
    editor.btWriteNotifyClick();
    EXPECT_TRUE(logged(Busy(LineText::kScenarioProjectGone)));
    wait(300);
    for (const Heard &h : heard())
        EXPECT_EQ(h.text.find("SETNOTIFY"), std::string::npos) << h.text;
}

TEST_F(LineRules, TheFileManagerKeepsToItsDeviceWhileATransferIsOpen) {
    openDemoProject();
    const fs::path file = m_dir / "big.bin";
    std::ofstream(file, std::ios::binary) << std::string(60000, 'x');
    click("ПД:250");
    main().btFileManagerClick();
    ASSERT_TRUE(fileManager().isVisible());
    ASSERT_TRUE(waitFor([&] { return !main().session().line().IsBusy(); }, 5000)) << "the first listing ends";
    m_dialogs.openFile(QString::fromStdString(file.string()));
    fileManager().btUploadClick();
    ASSERT_TRUE(fileManager().UploadRunning());
    // The upload's file dialog belonged to the file manager, not to the main window.
    ASSERT_FALSE(m_dialogs.asked().empty());
    EXPECT_EQ(m_dialogs.asked().back().owner, &fileManager());

    click("БС:240");
    EXPECT_TRUE(find<QPushButton>("btFileManager")->isEnabled()) << "it brings the running window up";
    main().btFileManagerClick();
    EXPECT_TRUE(logged(QString::fromUtf8(LineText::kFileManagerBusyDevice).arg(250)));
    EXPECT_EQ(fileManager().logic().DeviceAddress(), 250);
    EXPECT_TRUE(fileManager().UploadRunning()) << "the upload goes on";
    main().bdReadComClick();
    EXPECT_TRUE(logged(Busy(LineText::kBusyFileCommand)));
    fileManager().close();
    EXPECT_FALSE(main().session().line().IsBusy()) << "closing the window ends its job";
}

} // namespace
