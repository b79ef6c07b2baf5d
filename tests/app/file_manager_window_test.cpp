// The file manager window in the whole program, against the simulated network: how it is
// opened, what it asks, what it shows, and that its replies arrive whether it is shown or not.
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <fstream>

#include "TCommPort.h"
#include "app_texts.h"
#include "filemanager/tfr_file_manager.h"
#include "network_fixture.h"

namespace {

namespace fs = std::filesystem;

// Adds to the network fixture the helpers that reach the file manager window's controls, the
// simulated device's folder and the log of frames the network heard.
class FileManagerWindow : public NetworkFixture {
protected:
    TfrFileManager *fm() { return m_windows.fileManager; }
    // Looks up a child of the file manager window by object name; a miss fails the test with that
    // name, so a later assertion is not the first sign that a control was renamed.
    template <class T = QWidget> T *control(const char *name) {
        T *w = fm()->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void pressFm(const char *button) { control<QPushButton>(button)->click(); }
    QString shownLog() { return control<QPlainTextEdit>("mmInfo")->toPlainText(); }
    // Returns the folder of the simulated device at this address; files written there are what
    // that device lists and serves, and uploads land there.
    fs::path deviceFolder(uint8_t adr) {
        return withNetwork([adr](SimNetwork &n) { return n.folder(adr)->path(); });
    }
    // Counts heard entries, not occurrences: each entry whose text contains the substring adds
    // one, however often the substring appears in it.
    size_t countHeard(const std::string &what) {
        size_t n = 0;
        for (const Heard &h : heard())
            n += h.text.find(what) != std::string::npos;
        return n;
    }
    // Opens the window on `node` the way the user does.
    void openOn(const QString &node) {
        // Goes through the tree and the main window's button, so the device address comes from the
        // selected node, just as when the user opens the window.
        click(node);
        press("btFileManager");
        ASSERT_TRUE(fm()->isVisible());
    }
};

// Runs on a window that was never shown: captions and accessible names are set when the window is
// built, not when it opens.
TEST_F(FileManagerWindow, EveryControlCarriesItsCaptionAndAnAccessibleName) {
    EXPECT_EQ(fm()->windowTitle(), "Файловый менеджер");
    const std::pair<const char *, QString> buttons[] = {
        {"btList", "Получить список файлов"},
        {"btDelete", "Удалить файл"},
        {"btUpload", "Загрузить файл"},
        {"btFormat", "Форматировать диск"},
        {"btReboot", "Перезагрузить"},
        {"btDownload", "Скачать файл"},
        {"brClose", "&Закрыть"},
    };
    for (const auto &[name, caption] : buttons)
        EXPECT_EQ(control<QPushButton>(name)->text(), caption) << name;
    for (const char *name : {"mmInfo", "pbFileMng", "pnWaitSec"})
        EXPECT_FALSE(control(name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(control<QLabel>("lbProc")->text(), "0%");
    EXPECT_EQ(control<QLabel>("lbWatSec")->text(), "0");
    // isVisibleTo is used here because the window itself is hidden, so plain isVisible would be
    // false for every control.
    EXPECT_FALSE(control("pnWaitSec")->isVisibleTo(fm()));
    EXPECT_FALSE(fm()->isVisible());
    EXPECT_EQ(main().fileManager(), static_cast<FileManagerApi *>(fm())) << "attached for the other tools";
}

TEST_F(FileManagerWindow, OpeningSendsListOnceAndShowsTheDevicesFiles) {
    // The file goes in before the project opens, so the LIST reply should show it with its size of
    // 3 bytes.
    std::ofstream(deviceFolder(250) / "Привет.txt") << "abc";
    openDemoProject();
    // This line is logged before opening; the window must clear it, as checked below.
    fm()->LogFileLine("old line");
    openOn("ПД:250");
    EXPECT_FALSE(fm()->logic().RepeatsActive()) << "showing the window cancelled the repeats";
    EXPECT_EQ(fm()->logic().DeviceAddress(), 250);
    ASSERT_TRUE(waitFor([&] { return shownLog().contains("Привет.txt 3"); }, 3000)) << shownLog().toStdString();
    EXPECT_FALSE(shownLog().contains("old line"));
    // Exactly one LIST: opening the window must not send a second one through another path.
    EXPECT_EQ(countHeard("-> 250 from 254 LIST"), 1u);

    // A BC from the tree; the window is already open, so its LIST keeps its repeats.
    openOn("БС:238");
    EXPECT_EQ(fm()->logic().DeviceAddress(), 238);
    // Right after the second open the LIST is still unanswered, so its repeats run until the reply
    // comes.
    EXPECT_TRUE(fm()->logic().RepeatsActive());
    ASSERT_TRUE(waitFor([&] { return countHeard("-> 238 from 254 LIST") == 1; }, 3000));
    ASSERT_TRUE(waitFor([&] { return !fm()->logic().RepeatsActive(); }, 3000)) << "the reply stops them";
}

TEST_F(FileManagerWindow, FormatAsksFirstAndNoSendsNothing) {
    openDemoProject();
    openOn("ПД:250");
    // The pause lets the LIST sent on opening finish, and clearAsked leaves only the Format
    // question to check.
    wait(200);
    m_dialogs.clearAsked();
    m_dialogs.no();
    pressFm("btFormat");
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked()[0].caption, "Менеджер устройства");
    EXPECT_EQ(m_dialogs.asked()[0].text, "Форматировать Flash?");
    // The pause gives a FORMAT frame, if one were wrongly sent after No, time to show up in the
    // heard log.
    wait(300);
    EXPECT_EQ(countHeard("FORMAT"), 0u);

    m_dialogs.yes();
    pressFm("btFormat");
    ASSERT_TRUE(waitFor([&] { return shownLog().contains("Форматирование успешно"); }, 3000));
    EXPECT_EQ(countHeard("FORMAT"), 1u);
    // After a successful format the wait panel counts down, starting from 5.
    EXPECT_TRUE(control("pnWaitSec")->isVisible());
    EXPECT_EQ(control<QLabel>("lbWatSec")->text(), "5");
}

TEST_F(FileManagerWindow, DeleteAndDownloadAskForANameAndSendNothingWithoutOne) {
    openDemoProject();
    openOn("ПД:250");
    wait(200);
    m_dialogs.clearAsked();
    // Five presses, each with its scripted answers: Delete cancelled, Delete with an empty name,
    // Download cancelled, Download with an empty name, and Download with a name whose save dialog
    // is cancelled.
    m_dialogs.cancelInput();
    pressFm("btDelete");
    m_dialogs.input("");
    pressFm("btDelete");
    m_dialogs.cancelInput();
    pressFm("btDownload");
    m_dialogs.input("");
    pressFm("btDownload");
    m_dialogs.input("pd.cfg");
    m_dialogs.saveFile(""); // the save dialog cancelled
    pressFm("btDownload");
    ASSERT_TRUE(m_dialogs.scriptDone());
    const auto &asked = m_dialogs.asked();
    ASSERT_GE(asked.size(), 4u);
    // The first two questions belong to the two Delete presses, so the third one is the first
    // Download prompt.
    EXPECT_EQ(asked[0].caption, "Введите название файла");
    EXPECT_EQ(asked[0].text, "Введите параметр");
    EXPECT_EQ(asked[2].caption, "Введите название файла");
    EXPECT_EQ(m_dialogs.m_lastSuggestedSave, "pd.cfg") << "the save dialog offers the device's name";
    wait(300);
    EXPECT_EQ(countHeard("DELETE"), 0u);
    EXPECT_EQ(countHeard("DOWNLOAD"), 0u);
}

TEST_F(FileManagerWindow, UploadAndDownloadThroughTheButtons) {
    openDemoProject();
    openOn("ПД:250");
    // The local name holds a space and Cyrillic letters, and it sits in a folder; the device must
    // store it under the bare file name.
    const fs::path local = m_dir / "Сценарий 1.wav";
    std::ofstream(local, std::ios::binary) << std::string(3000, 'x');
    m_dialogs.openFile(QString::fromStdString(local.string()));
    pressFm("btUpload");
    ASSERT_TRUE(waitFor([&] { return shownLog().contains("Загрузка файла успешно"); }, 5000));
    EXPECT_EQ(control<QProgressBar>("pbFileMng")->value(), 100);
    EXPECT_EQ(control<QLabel>("lbProc")->text(), "100%");
    EXPECT_TRUE(fs::exists(deviceFolder(250) / "Сценарий 1.wav")) << "under its name without the folder";

    m_dialogs.input("Сценарий 1.wav");
    m_dialogs.saveFile(QString::fromStdString((m_dir / "back.wav").string()));
    pressFm("btDownload");
    ASSERT_TRUE(waitFor([&] { return shownLog().contains("Загрузка файла успешна без ошибок"); }, 5000));
    // The round trip is checked by size: 3000 bytes up and 3000 bytes back.
    EXPECT_EQ(fs::file_size(m_dir / "back.wav"), 3000u);
}

TEST_F(FileManagerWindow, RepliesReachTheHiddenWindowAndAnErrorIsSaidOnceInPlainWords) {
    std::ofstream(deviceFolder(250) / "a.txt") << "a";
    openDemoProject();
    // The address is set directly and the window stays hidden, so replies must reach it without
    // its ever being shown.
    fm()->SetDeviceAddress(250);
    ASSERT_FALSE(fm()->isVisible());
    fm()->btListClick();
    ASSERT_TRUE(waitFor([&] { return shownLog().contains("a.txt 1"); }, 3000));

    fm()->logic().Delete("missing.txt");
    const QString said = QStringLiteral("Файл «missing.txt» не удалён: файл не найден на устройстве");
    ASSERT_TRUE(waitFor([&] { return shownLog().contains(said); }, 3000)) << shownLog().toStdString();
    EXPECT_FALSE(fm()->logic().RepeatsActive()) << "the error reply ended the file manager's repeats";
    // The pause lets repeats or late replies arrive; the error must still appear in the log only
    // once.
    wait(300);
    EXPECT_EQ(shownLog().count(said), 1);
    EXPECT_FALSE(logged("Ошибка: ERROR_OPEN_FILE")) << "not the raw reply in the main log as well";
}

// The same fixed form as the main log, whatever the locale: lines of both logs compare.
TEST_F(FileManagerWindow, LogLinesCarryTheMainLogsStampWithSeconds) {
    fm()->LogFileLine("строка");
    const QString last = shownLog().split('\n').last();
    // The pattern is day.month.year and hours:minutes:seconds, two digits each except a four-digit
    // year, followed by the logged text.
    static const QRegularExpression stamped(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d строка$"));
    EXPECT_TRUE(stamped.match(last).hasMatch()) << last.toStdString();
}

TEST_F(FileManagerWindow, MessageBoxesAreShownAfterTheCallNotInsideIt) {
    openDemoProject();
    fm()->SetDeviceAddress(250);
    m_dialogs.clearAsked();
    // Uploading a file that does not exist must return before any dialog opens; the message
    // appears only when the event loop runs.
    fm()->StartUpload(QString::fromStdString((m_dir / "missing.bin").string()), "missing.bin");
    EXPECT_TRUE(m_dialogs.messages().empty()) << "nothing modal inside the call";
    QCoreApplication::processEvents();
    ASSERT_EQ(m_dialogs.messages(), std::vector<QString>{"Не могу открыть файл"});
    EXPECT_EQ(m_dialogs.asked().back().caption, QString::fromUtf8(kAppTitle));

    // This name holds ♫, and the expected message refers to Windows-1251; the delete is refused
    // before any frame is sent.
    m_dialogs.input("звук-♫.wav");
    pressFm("btDelete");
    QCoreApplication::processEvents();
    ASSERT_EQ(m_dialogs.messages().size(), 2u);
    EXPECT_TRUE(m_dialogs.messages()[1].contains("Windows-1251"));
    wait(200);
    EXPECT_EQ(countHeard("DELETE"), 0u);
}

TEST_F(FileManagerWindow, ClosingOrShowingTheWindowAgainDropsAHalfDownload) {
    // 40000 bytes is large enough that progress reaches 20% while the download is still running.
    std::ofstream(deviceFolder(250) / "big.bin", std::ios::binary) << std::string(40000, 'b');
    openDemoProject();
    openOn("ПД:250");
    const fs::path target = m_dir / "out";
    fs::create_directory(target);
    // Each pass stops a half-done download in a different way: by closing the window, or by hiding
    // it and showing it again.
    for (const char *how : {"close", "show again"}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(fm()->logic().StartDownload("big.bin", QString::fromStdString((target / "big.bin").string())));
        ASSERT_TRUE(waitFor([&] { return control<QProgressBar>("pbFileMng")->value() >= 20; }, 3000));
        if (std::string(how) == "close") {
            fm()->close();
        } else {
            fm()->hide(); // hidden without closing, as a minimised window is not
            fm()->ShowFileManager();
        }
        EXPECT_FALSE(fm()->logic().DownloadRunning());
        // The target folder must stay empty at once, and still after a pause, so no late chunk
        // writes a file there.
        EXPECT_TRUE(fs::is_empty(target)) << "no truncated file, no temporary file";
        wait(300);
        EXPECT_TRUE(fs::is_empty(target));
        // Shows the window again so the next pass starts with the window open.
        fm()->ShowFileManager();
    }
}

// A PD's reboot closes the port; closing the window during the wait (or a PD that takes
// longer than the wait) must not leave it closed for good: the port watch brings it back.
class FileManagerReboot : public FileManagerWindow {
protected:
    void SetUp() override {
        // Set before the base SetUp, so the fixture is built with the shorter port check and the
        // three-second wait below has room for several checks.
        m_timings.portReturnCheckMs = 50;
        FileManagerWindow::SetUp();
    }
};

TEST_F(FileManagerReboot, ClosingTheWindowDuringTheWaitLeavesThePortToComeBack) {
    openDemoProject();
    openOn("ПД:250");
    pressFm("btReboot");
    // Pressing Reboot closes the port at once; the test then checks that closing the window does
    // not stop it from coming back.
    EXPECT_FALSE(main().ComPort().Open()) << "the PD's USB port goes away with the reboot";
    fm()->close();
    ASSERT_TRUE(waitFor([&] { return main().ComPort().Open(); }, 3000)) << "the port watch reopened it";
    click("ПД:250");
    // Reading from the device is enabled again only once the port has reopened.
    EXPECT_TRUE(find<QPushButton>("bdReadCom")->isEnabled()) << "the device buttons are back";
}

} // namespace
