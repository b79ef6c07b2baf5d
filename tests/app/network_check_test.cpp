// "Сверить сеть с проектом" against the simulated network: the demo network against its
// own state, a changed project, a silent unit, and the report's copy and save.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

#include "TCommPort.h"

#include "network_check/tfr_network_check.h"
#include "network_fixture.h"
#include "progress_window.h"
#include "project_file.h"
#include "read_back_window.h"
#include "record_compare.h"
#include "text_utils.h"

namespace {

// Each test drives the real check window through its menu item against the simulated network, with
// the intervals shrunk here in m_timings before the base SetUp creates the app windows from them.
class NetworkCheck : public NetworkFixture {
protected:
    void SetUp() override {
        m_timings.checkIntervalMs = 20; // the real pace has a test of its own
        // The write interval is shrunk as well because one test writes the project into the
        // network before it checks.
        m_timings.networkWriteIntervalMs = 20;
        NetworkFixture::SetUp();
    }
    TfrNetworkCheck *check() { return m_windows.networkCheck; }
    // The devices' configuration as project-file text, taken through withNetwork; comparing it
    // before and after a check shows that the check changed no device.
    std::string deviceState() {
        return withNetwork([](SimNetwork &n) { return n.projectText(); });
    }
    // The devices' own configuration as the project, opened from a file.
    void openDeviceState() {
        const QString path = QString::fromStdString((m_dir / "dump.cfg").string());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(deviceState()));
        f.close();
        // The scripted answer to the next open-file question is queued before the load, so
        // miLoadClick opens the dump as a user would.
        m_dialogs.openFile(path);
        main().miLoadClick();
        ASSERT_TRUE(main().IsProjectOpen());
    }
    // Fires the menu action as a user does and requires the check to start at once, then handles
    // events for up to 20 s until it ends, with its window left showing the result.
    void runCheck() {
        QAction *item = find<QAction>("miCheckNetwork");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_TRUE(check()->IsRunning());
        ASSERT_TRUE(waitFor([&] { return !check()->IsRunning(); }, 20000));
        ASSERT_TRUE(check()->isVisible());
    }
    // The summary is the one-line verdict; the report is the plain text that the copy and save
    // buttons also produce.
    QString summary() { return check()->findChild<QLabel *>("lbSummary")->text(); }
    QString report() { return check()->ReportPlainText(); }
};

// The item is enabled only while a project is open: disabled at start, enabled once a project is
// loaded, disabled again after it is closed.
TEST_F(NetworkCheck, MenuItemFollowsTheProject) {
    EXPECT_FALSE(find<QAction>("miCheckNetwork")->isEnabled());
    EXPECT_EQ(find<QAction>("miCheckNetwork")->text(), "Сверить сеть с проектом");
    openDeviceState();
    EXPECT_TRUE(find<QAction>("miCheckNetwork")->isEnabled());
    main().miCloseProjectClick();
    EXPECT_FALSE(find<QAction>("miCheckNetwork")->isEnabled());
}

TEST_F(NetworkCheck, WithNoComPortChosenTheLogSaysWhyNothingStarts) {
    openDeviceState();
    // COM number 0 counts as no port chosen, so the trigger must log the reason and start nothing.
    main().ComPort().SetComNumber(0);
    find<QAction>("miCheckNetwork")->trigger();
    EXPECT_FALSE(check()->IsRunning());
    EXPECT_TRUE(logged("Сверка сети с проектом не начата: COM порт не выбран (Настройки → Настройки COM порта)"));
}

TEST_F(NetworkCheck, DemoNetworkAgainstItsOwnStateHasNoDifference) {
    openDeviceState();
    runCheck();
    EXPECT_EQ(summary(), "Сеть совпадает с проектом");
    EXPECT_EQ(report(), "Сеть совпадает с проектом\n");
    EXPECT_EQ(check()->findChild<QTableWidget *>("tbReport")->rowCount(), 0);
    EXPECT_TRUE(logged("Сверка сети с проектом: Сеть совпадает с проектом"));
    // The run's done count after a full check equals the progress total seen in the progress test,
    // so every record was read.
    EXPECT_EQ(check()->Run().Done(), 35);
    // Reading for the check is no read for the compare windows.
    EXPECT_FALSE(window("TfrReadParams")->isVisible());
    EXPECT_FALSE(window("TfrReadParamsZone")->isVisible());
}

// Three edits of different record kinds, one PD setting, one BC name and one AL line value, give
// exactly one report row each: PD first, then BC:238 AL:3, then BC:240, whose table row holds the
// project value in column 2 and the device value in column 3.
TEST_F(NetworkCheck, ThreeChangesInTheProjectAreExactlyTheThreeRows) {
    openDeviceState();
    project().settings.spk = 77;
    CopyTextUtf8(FindBcUnit(project(), 240)->nam, kBcNameSize, "Корпус В");
    FindAlLine(project(), 238, 3)->uvp = 10.1f;
    main().MarkModified();
    // A copy of the project taken before the check, so the later comparisons can show that the
    // check left the project as it was.
    auto before = std::make_unique<Project>(project());
    const std::string devicesBefore = deviceState();

    runCheck();
    EXPECT_EQ(report().toStdString(),
              "Записей с расхождениями: 3\n"
              "ПД:250: отличается\n"
              "    spk (Динамика, %): в проекте \"77\", в устройстве \"100\"\n"
              "БС:238 АЛ:3: отличается\n"
              "    uvp (ВП подключено, Uvp): в проекте \"10.1\", в устройстве \"9.6\"\n"
              "БС:240: отличается\n"
              "    nam (Описание БС): в проекте \"Корпус В\", в устройстве \"БС-16 корпус Б\"\n");
    auto *table = check()->findChild<QTableWidget *>("tbReport");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), "БС:240");
    EXPECT_EQ(table->item(2, 2)->text(), "Корпус В");
    EXPECT_EQ(table->item(2, 3)->text(), "БС-16 корпус Б");
    // Nothing changed on either side.
    EXPECT_TRUE(SameRecord(project().settings, before->settings));
    EXPECT_EQ(project().alCount, before->alCount);
    EXPECT_STREQ(FindBcUnit(project(), 240)->nam, "Корпус В");
    EXPECT_EQ(deviceState(), devicesBefore);
    // No request the devices heard contains a SET command, so the check only reads.
    for (const Heard &h : heard())
        EXPECT_EQ(h.text.find(" SET"), std::string::npos) << h.text;
}

// The engineer's usual sequence: edit, write the project into the network, then check.
// Everything the write sent must read back as the project holds it.
TEST_F(NetworkCheck, AfterWritingTheProjectIntoTheNetworkNothingDiffers) {
    openDemoProject([](Project &p) {
        p.settings.spk = 7;
        CopyTextUtf8(FindBcUnit(p, 240)->nam, kBcNameSize, "БС-16 склад");
        FindAlLine(p, 238, 1)->uvp = 12.3f;
        // The deleted line is part of what the write must carry over for the check to find no
        // difference.
        DeleteAlLine(p, 238, 4);
    });
    main().MarkModified();
    // The write needs its warning answered Yes and an OK queued before it starts; it runs in the
    // background, and the check starts only after the write has ended.
    m_dialogs.warningYes();
    m_dialogs.ok();
    main().miSaveTALVIKClick();
    ASSERT_TRUE(main().NetworkWriteRunning());
    ASSERT_TRUE(waitFor([&] { return !main().NetworkWriteRunning(); }, 20000));
    ASSERT_TRUE(logged("Копирую файл конфигурации сети TALVIK в ПД"));

    runCheck();
    EXPECT_EQ(summary(), "Сеть совпадает с проектом") << report().toStdString();
}

TEST_F(NetworkCheck, AMutedUnitIsListedAsNotAnswering) {
    openDeviceState();
    // A muted BC gives a single row marked as not answering, not a list of field differences.
    withNetwork([](SimNetwork &n) { n.setMuted(240, true); });
    runCheck();
    EXPECT_EQ(report().toStdString(), "Записей с расхождениями: 1\nБС:240: не отвечает\n");
    auto *table = check()->findChild<QTableWidget *>("tbReport");
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 1)->text(), "не отвечает");
}

TEST_F(NetworkCheck, ProgressFollowsTheReadingAndStopEndsIt) {
    openDeviceState();
    find<QAction>("miCheckNetwork")->trigger();
    TfrProgress *progress = check()->Progress();
    ASSERT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), "Сверка сети с проектом");
    EXPECT_EQ(progress->Total(), 35);
    // Waiting for three records makes the stop land in mid-read; progress Done equals the run's
    // done count, so the window follows the reading step by step.
    ASSERT_TRUE(waitFor([&] { return progress->Done() >= 3; }, 5000));
    EXPECT_EQ(progress->Done(), check()->Run().Done());
    // Stop ends the run and hides the progress window at once, yet the check window opens with
    // what was read so far and a summary saying that the check was stopped.
    progress->findChild<QPushButton *>("btStop")->click();
    EXPECT_FALSE(check()->IsRunning());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(check()->isVisible()) << "what was read so far is reported";
    EXPECT_TRUE(summary().contains("сверка остановлена")) << summary().toStdString();
    EXPECT_TRUE(logged("Сверка сети с проектом остановлена"));
}

// The copy puts the exact report on the clipboard, and the save writes the same text as UTF-8.
TEST_F(NetworkCheck, ReportIsCopiedAndSavedAsText) {
    openDeviceState();
    project().settings.spk = 77;
    runCheck();
    check()->findChild<QPushButton *>("btCopyReport")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), report());

    const QString path = QString::fromStdString((m_dir / "отчёт.txt").string());
    m_dialogs.saveFile(path);
    check()->findChild<QPushButton *>("btSaveReport")->click();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), report());

    // The folder "нет" is never created, so this save fails and exactly one message is shown.
    m_dialogs.saveFile(QString::fromStdString((m_dir / "нет" / "отчёт.txt").string()));
    check()->findChild<QPushButton *>("btSaveReport")->click();
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.messages()[0].startsWith("Не удалось сохранить отчёт в файл "))
        << m_dialogs.messages()[0].toStdString();
    // An empty path is how the scripted dialog reports a cancel: no file is written and no second
    // message appears.
    m_dialogs.saveFile(""); // cancelled: nothing happens
    check()->findChild<QPushButton *>("btSaveReport")->click();
    EXPECT_EQ(m_dialogs.messages().size(), 1u);
}

} // namespace
