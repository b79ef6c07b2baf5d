// "Сохранить проект В TALVIK" without a port (the PD's USB disk) and the firmware updates,
// through the scripted answerer: the exact questions, what each answer leads to, and what
// the file manager is asked to do.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "app_fixture.h"
#include "fake_file_manager.h"
#include "network_write/network_write_tool.h"
#include "network_write/tfr_inpu_file.h"
#include "project_file.h"

namespace fs = std::filesystem;

namespace {

using Kind = ScriptedDialogs::Kind;

// Exact caption and texts the tool is expected to show. The warning's lines are separated by
// "\r\n".
const QString kTitle = "TALVIK ПД БС Конфигуратор";
const QString kWarning =
    "1. Убедитесь, что адреса TALVIK-БС-16 в проекте соответствуют адресам TALVIK-БС-16 в сети TALVIK.\r\n"
    "2. Убедитесь, что адреса TALVIK-ПД в проекте соответствуют адресам TALVIK-ПД в сети TALVIK.\r\n"
    "3. Несоответствие адресов может привести к неверной загрузке конфигураций.\r\n"
    "4. Для проверки выполнить сканирование сети TALVIK, используя Сканер устройств (Инструменты / Сканер "
    "устройств).\r\n"
    "\r\n"
    "Продолжить?";
const QString kFlash = "Включите па ПД USB в режим FLASH. Подключитесь USB кабелем к ПД";

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, because the
// stream iterator starts at end.
std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class NetworkWriteDialogs : public AppFixture {
protected:
    // Every test begins with a fake system under "system" whose mount table holds only the root
    // file system, so there is no removable disk until stick adds one.
    void SetUp() override {
        AppFixture::SetUp();
        main().AttachFileManager(&m_fm);
        fakeSystem("system");
    }
    // A fresh fake mount table (holding the root file system) and sysfs tree under `name`.
    void fakeSystem(const std::string &name) {
        m_root = m_dir / name;
        fs::create_directories(m_root / "sys" / "block");
        std::ofstream(m_root / "mounts") << "/dev/sda2 / ext4 rw 0 0\n";
        // Points the tool at the fake mount table, sysfs block folder and by-label folder. The
        // by-label folder is never created here.
        m_windows.networkWrite->SetDrivePaths((m_root / "mounts").string(), (m_root / "sys" / "block").string(),
                                              (m_root / "by-label").string());
    }
    // A removable disk "sdX" with one partition mounted at a folder of the test.
    fs::path stick(const std::string &disk, const std::string &label) {
        const fs::path sys = m_root / "sys" / "block" / disk;
        // For example, stick("sdb", "E") makes sys/block/sdb/sdb1 and sys/block/sdb/removable with
        // "1". It also appends "/dev/sdb1 <root>/media/E vfat …" to the mount table and returns
        // <root>/media/E.
        fs::create_directories(sys / (disk + "1"));
        std::ofstream(sys / "removable") << "1\n";
        const fs::path at = m_root / "media" / label;
        fs::create_directories(at);
        std::ofstream(m_root / "mounts", std::ios::app) << "/dev/" << disk << "1 " << at.string() << " vfat rw 0 0\n";
        return at;
    }
    // Leaves a project saved as own.cfg with one more line added afterwards. The project is then
    // modified and differs from its file, and the earlier save questions are cleared from the
    // record.
    void projectWithFile() {
        newProject("Объект");
        addBc(240);
        addAl(240, 1);
        m_dialogs.saveFile(QString::fromStdString((m_dir / "own.cfg").string()));
        main().miSaveClick();
        ASSERT_EQ(main().ProjectFileName().toStdString(), (m_dir / "own.cfg").string());
        addAl(240, 2); // unsaved work
        ASSERT_TRUE(main().IsModified());
        m_dialogs.clearAsked();
    }
    // The drive choice as the user sees it; `pick` is typed into the box before OK.
    void chooseDrive(QStringList *items, QString *label, const QString &pick = {}, bool accept = true) {
        // Captures by value because the dialog opens later, after chooseDrive has returned. The
        // pointers, pick and accept must outlive this call. The items end with "shown:" and the
        // text the box showed before any typing.
        m_dialogs.modal([=](QDialog &d) {
            auto *cb = d.findChild<QComboBox *>("cbSelect");
            for (int i = 0; i < cb->count(); ++i)
                *items << cb->itemText(i);
            *items << "shown:" + cb->currentText();
            *label = d.findChild<QLabel *>("lbSelect")->text();
            if (!pick.isEmpty())
                cb->setEditText(pick);
            return accept;
        });
    }
    FakeFileManager m_fm;
    fs::path m_root;
};

TEST_F(NetworkWriteDialogs, WithoutAPortTheProjectGoesOntoTheFirstRemovableDisk) {
    projectWithFile();
    const fs::path e = stick("sdb", "E");
    const fs::path f = stick("sdc", "F");
    m_dialogs.warningYes();
    m_dialogs.ok();
    QStringList items;
    QString label;
    chooseDrive(&items, &label);
    main().miSaveTALVIKClick();

    ASSERT_GE(m_dialogs.asked().size(), 4u);
    const auto &a = m_dialogs.asked();
    // The order of questions: no port, the address warning, the flash-mode instruction, then the
    // drive choice.
    EXPECT_EQ(int(a[0].kind), int(Kind::Information));
    EXPECT_EQ(a[0].text, "COM порт не доступен");
    EXPECT_EQ(int(a[1].kind), int(Kind::WarningYesNo));
    EXPECT_EQ(a[1].caption, kTitle);
    EXPECT_EQ(a[1].text, kWarning);
    EXPECT_EQ(int(a[2].kind), int(Kind::OkCancel));
    EXPECT_EQ(a[2].caption, kTitle);
    EXPECT_EQ(a[2].text, kFlash);
    EXPECT_EQ(a[3].caption, "Выберите");
    EXPECT_EQ(label, "Выберите диск ПД");
    const QString eRoot = QString::fromStdString(e.string()) + "/";
    const QString fRoot = QString::fromStdString(f.string()) + "/";
    // Both disks are offered in mount-table order, each with a trailing slash, and the first is
    // preselected.
    EXPECT_EQ(items, (QStringList{eRoot, fRoot, "shown:" + eRoot}));

    // The bytes of a project save, written on the disk; the project's own file untouched.
    const fs::path expected = m_dir / "expected.cfg";
    std::string error;
    // The expected bytes come from saving the current project, unsaved line included, with the
    // same save function.
    ASSERT_TRUE(SaveProjectFile(project(), expected.string(), error)) << error;
    EXPECT_EQ(ReadAll(e / "pd.cfg"), ReadAll(expected));
    EXPECT_FALSE(fs::exists(f / "pd.cfg"));
    EXPECT_EQ(main().ProjectFileName().toStdString(), (m_dir / "own.cfg").string());
    EXPECT_TRUE(main().IsModified()) << "the engineer's own file still lacks the last edit";
    EXPECT_NE(ReadAll(m_dir / "own.cfg"), ReadAll(expected));
    // The disk path copies the file itself, so the file manager is never asked to do anything.
    EXPECT_TRUE(m_fm.calls.isEmpty());
    // Every scripted answer was used, so no question was skipped.
    EXPECT_TRUE(m_dialogs.scriptDone());
}

// A hard disk on a USB bus says it is not removable: it is offered, but the choice starts
// empty, so OK alone never writes "pd.cfg" onto it.
TEST_F(NetworkWriteDialogs, AUsbHardDiskIsOfferedButNotPreselected) {
    newProject("Объект");
    const fs::path real = m_root / "sys" / "devices" / "usb2" / "2-1" / "block" / "sdd";
    fs::create_directories(real / "sdd1");
    std::ofstream(real / "removable") << "0\n";
    // The sysfs entry is a symlink into a USB device path, but its removable flag is "0".
    fs::create_directory_symlink(real, m_root / "sys" / "block" / "sdd");
    const fs::path at = m_root / "media" / "hdd";
    fs::create_directories(at);
    std::ofstream(m_root / "mounts", std::ios::app) << "/dev/sdd1 " << at.string() << " ext4 rw 0 0\n";
    m_dialogs.warningYes();
    m_dialogs.ok();
    QStringList items;
    QString label;
    chooseDrive(&items, &label);
    main().miSaveTALVIKClick();
    // The disk is offered, but the box shows an empty choice. OK with that choice ends with the
    // missing-disk message and writes nothing.
    EXPECT_EQ(items, (QStringList{QString::fromStdString(at.string()) + "/", "shown:"}));
    EXPECT_EQ(m_dialogs.messages().back(), "Остсутсвует диск ПД");
    EXPECT_FALSE(fs::exists(at / "pd.cfg"));
}

TEST_F(NetworkWriteDialogs, UsbDiskPathStopsWhereTheUserOrTheSystemSaysSo) {
    struct Row {
        const char *name;
        bool mountTable;
        bool disk;
        bool warningYes;
        bool flashOk;
        bool selectOk;
        QString typed;
        QString message; // the last message box, empty for none
        bool written;
    };
    const Row rows[] = {
        {"warning answered No", true, true, false, false, false, {}, {}, false},
        {"flash mode cancelled", true, true, true, false, false, {}, {}, false},
        {"no mount table", false, false, true, true, false, {}, "Остсутсвует соединение с ПД", false},
        {"no removable disk", true, false, true, true, false, {}, "Остсутсвует диск ПД", false},
        {"the choice closed without OK", true, true, true, true, false, {}, {}, false},
        {"the disk typed without its slash", true, true, true, true, true, "typed-dir", {}, true},
    };
    newProject("Объект");
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets its own fresh system, "row1" to "row6", so disks added for earlier rows do
        // not carry over.
        fakeSystem("row" + std::to_string(++n));
        if (!r.mountTable)
            fs::remove(m_root / "mounts");
        fs::path at;
        if (r.disk)
            at = stick("sdb", "E");
        m_dialogs.clearAsked();
        if (r.warningYes) {
            m_dialogs.warningYes();
            r.flashOk ? m_dialogs.ok() : m_dialogs.cancel();
        } else {
            m_dialogs.warningNo();
        }
        QStringList items;
        QString label;
        // The drive choice is scripted only when the flow reaches it: the flash question was
        // accepted and a disk exists.
        if (r.flashOk && r.disk)
            chooseDrive(&items, &label, r.typed.isEmpty() ? QString() : QString::fromStdString(at.string()),
                        r.selectOk);
        main().miSaveTALVIKClick();
        EXPECT_TRUE(m_dialogs.scriptDone());
        const auto messages = m_dialogs.messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "COM порт не доступен");
        // The first message is always the unavailable port. The row's message is compared only
        // when a later one was shown.
        EXPECT_EQ(messages.size() > 1 ? messages.back() : QString(), r.message);
        if (r.disk) {
            EXPECT_EQ(fs::exists(at / "pd.cfg"), r.written);
        }
    }
}

TEST_F(NetworkWriteDialogs, FirmwareUploadThroughTheFileManager) {
    // The file name contains a space, which the upload call must keep as it is.
    const fs::path image = m_dir / "new firmware.bin";
    std::ofstream(image) << "image";
    const QString path = QString::fromStdString(image.string());
    struct Row {
        const char *name;
        bool pd;
        QString file; // what stands in edFilePath at OK; empty with fileOk false = cancelled
        bool fileOk;
        QString address; // typed; "INPUTVAL_CANCEL" cancels
        QString message;
        QStringList calls;
    };
    const QStringList pdCalls{"show",
                              "clear",
                              "log Обновление ПО ПД",
                              "log После загрузки файла обновления на ПД,",
                              "log перезагрузите ПД",
                              "address 250",
                              "upload " + path + " as pd.bin"};
    const QStringList bcCalls{"show",
                              "clear",
                              "log Обновление ПО БС",
                              "log После загрузки файла обновления на БС,",
                              "log перезагрузите БС",
                              "address 240",
                              "upload " + path + " as bc.bin"};
    // Rows: addresses 1..254 pass, with leading spaces allowed; 0, 255 and non-digits give the
    // address error. A missing file or a folder gives the file error. Either cancel ends quietly
    // with no file-manager calls.
    const Row rows[] = {
        {"PD at 250", true, path, true, "250", {}, pdCalls},
        {"BC at 240", false, path, true, " 240", {}, bcCalls},
        {"address 0", true, path, true, "0", "Ошибка в адресе", {}},
        {"address 255", true, path, true, "255", "Ошибка в адресе", {}},
        {"address abc", false, path, true, "abc", "Ошибка в адресе", {}},
        {"address dialog cancelled", true, path, true, "INPUTVAL_CANCEL", {}, {}},
        {"no such file", true, path + ".old", true, {}, "Файл отсутствует", {}},
        {"a folder is no file", true, QString::fromStdString(m_dir.path().string()), true, {}, "Файл отсутствует", {}},
        {"file dialog cancelled", true, path, false, {}, {}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        m_fm.calls.clear();
        m_dialogs.clearAsked();
        QString title, filter;
        m_dialogs.modal([&](QDialog &d) {
            title = d.windowTitle();
            auto *edit = d.findChild<QLineEdit *>("edFilePath");
            // The filter is read from the dialog as the file-input type.
            filter = static_cast<TfrInpuFile &>(d).DialogFilter();
            EXPECT_TRUE(edit->text().isEmpty()) << "opens with an empty path";
            edit->setText(r.file);
            return r.fileOk;
        });
        // The address is scripted only for rows that get past the file check. Rows that fail or
        // cancel there are never asked for an address.
        if (!r.address.isEmpty())
            m_dialogs.input(r.address);
        r.pd ? main().miUpgradePDClick() : main().miUpgradeBCClick();
        EXPECT_TRUE(m_dialogs.scriptDone());
        EXPECT_EQ(title, "Выберите файл");
        EXPECT_EQ(filter, "*.bin (*.bin)");
        if (!r.address.isEmpty()) {
            // The second question is the address prompt, with an empty default.
            ASSERT_GE(m_dialogs.asked().size(), 2u);
            EXPECT_EQ(m_dialogs.asked()[1].text, r.pd ? "Введите адрес ПД" : "Введите адрес БС");
            EXPECT_TRUE(m_dialogs.m_lastInputDefault.isEmpty());
        }
        const auto messages = m_dialogs.messages();
        EXPECT_EQ(messages.empty() ? QString() : messages.back(), r.message);
        if (!messages.empty()) {
            // Every error message uses the program's caption.
            EXPECT_EQ(m_dialogs.asked().back().caption, kTitle);
        }
        // Any failed or cancelled row leaves the file manager untouched. Successful rows log their
        // lines, then set the address, then upload under the device's file name.
        EXPECT_EQ(m_fm.calls, r.calls);
    }
}

TEST_F(NetworkWriteDialogs, TheFileButtonPutsTheChosenPathIntoTheEdit) {
    QString shown;
    m_dialogs.modal([&](QDialog &d) {
        auto *bt = d.findChild<QPushButton *>("btSelectFile");
        EXPECT_EQ(bt->text(), "&Выберите файл");
        // The open-file question is answered while this dialog is still open. Its answer is read
        // back from the edit right after the click.
        bt->click();
        shown = d.findChild<QLineEdit *>("edFilePath")->text();
        // Returning false cancels the dialog, so the upgrade stops there.
        return false;
    });
    m_dialogs.openFile("/media/e/pd-2.bin"); // asked while the dialog is open
    main().miUpgradeBCClick();
    EXPECT_EQ(shown, "/media/e/pd-2.bin");
    ASSERT_GE(m_dialogs.asked().size(), 2u);
    EXPECT_EQ(int(m_dialogs.asked()[1].kind), int(Kind::OpenFile));
    // The open-file question carries the same .bin filter as the dialog.
    EXPECT_EQ(m_dialogs.asked()[1].text, "*.bin (*.bin)");
}

} // namespace
