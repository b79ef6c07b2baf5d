// Project files: new, open, save, save as, close, rename and the save question.
#include "app_fixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <fstream>
#include <functional>
#include <sstream>

namespace {
using Kind = ScriptedDialogs::Kind;
// The caption the save question must carry.
const QString kTitle = "TALVIK ПД БС Конфигуратор";

// Reads in binary mode so CR LF line ends reach the checks unchanged.
std::string readAll(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Files : public AppFixture {
protected:
    // Every path lies in the fixture's own folder, m_dir.
    QString path(const std::string &name) { return QString::fromStdString((m_dir / name).string()); }
    QString footer() { return find<QLabel>("pnFooter")->text(); }
    void write(const std::string &name, const std::string &bytes) {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
};

// A project with an empty name and no devices still writes its settings line.
TEST_F(Files, SavingEmptyProjectWritesOneSettingLine) {
    newProject("");
    m_dialogs.saveFile(path("empty"));
    main().miSaveClick();
    const std::string bytes = readAll(m_dir / "empty.cfg");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind("setting:", 0), 0u);
    // The first CR LF being the last two bytes means the file holds exactly one line.
    EXPECT_EQ(bytes.find("\r\n"), bytes.size() - 2) << "exactly one line, ending in CR LF";
    EXPECT_FALSE(main().IsModified());
    EXPECT_EQ(footer(), path("empty.cfg"));
    EXPECT_TRUE(find<QPlainTextEdit>("mmInfo")->toPlainText().endsWith(" Файл конфигурации записан"));
}

// The extension check is case-sensitive: "net.CFG" gains ".cfg", while "a.cfg.bak" and "b.cfg" are
// kept as typed because they already contain ".cfg".
TEST_F(Files, CfgRuleForTypedNames) {
    const struct {
        const char *typed, *written;
    } rows[] = {{"net", "net.cfg"}, {"net.CFG", "net.CFG.cfg"}, {"a.cfg.bak", "a.cfg.bak"}, {"b.cfg", "b.cfg"}};
    newProject();
    for (const auto &r : rows) {
        m_dialogs.saveFile(path(r.typed));
        main().miSaveKakClick();
        EXPECT_TRUE(std::filesystem::exists(m_dir / r.written)) << r.typed;
        EXPECT_EQ(main().ProjectFileName(), path(r.written));
    }
}

// A cancelled Save As keeps the old file name, the footer and the modified flag; the next Save
// then writes to that file without asking.
TEST_F(Files, SaveAsCancelledChangesNothing) {
    newProject();
    m_dialogs.saveFile(path("first"));
    main().miSaveClick();
    addBc(238);
    m_dialogs.saveFile(""); // cancelled
    main().miSaveKakClick();
    EXPECT_EQ(main().ProjectFileName(), path("first.cfg"));
    EXPECT_EQ(footer(), path("first.cfg"));
    EXPECT_TRUE(main().IsModified());
    // scriptDone confirms that no dialog was waiting to be answered, so this Save opened none.
    main().miSaveClick(); // still has its file: no dialog, written there
    EXPECT_TRUE(m_dialogs.scriptDone());
    EXPECT_FALSE(main().IsModified());
    EXPECT_NE(readAll(m_dir / "first.cfg").find("device:"), std::string::npos);
}

TEST_F(Files, CyrillicNameRoundTripsAndDevicesComeBack) {
    newProject("Объект №5");
    addBc(238);
    addAl(238, 3);
    // The zone number is read from the project, because the node text is built from it.
    const int zone = project().alLines[0].num;
    m_dialogs.saveFile(path("obj"));
    main().miSaveClick();
    EXPECT_NE(readAll(m_dir / "obj.cfg").find("Объект №5"), std::string::npos) << "UTF-8 bytes in the file";

    // The project was just saved, so closing it asks nothing.
    main().miCloseProjectClick(); // saved: no question
    EXPECT_FALSE(main().IsProjectOpen());
    EXPECT_TRUE(topTexts().isEmpty());
    m_dialogs.openFile(path("obj.cfg"));
    main().miLoadClick();
    EXPECT_EQ(find<QLabel>("pnProjectName")->text(), "Объект №5");
    EXPECT_EQ(topTexts(), (QStringList{"ПД:250", "БС:238"}));
    EXPECT_EQ(node("БС:238")->child(0)->text(0), QString("АЛ:3:Зона:%1").arg(zone));
    EXPECT_FALSE(main().IsModified());
    EXPECT_EQ(footer(), path("obj.cfg"));
    EXPECT_TRUE(find<QAction>("miCloseProject")->isEnabled());
}

TEST_F(Files, NoToSaveQuestionDoesNotAskAgain) {
    newProject();
    m_dialogs.no();
    main().miCloseProjectClick();
    // The second recorded dialog is the save question, shown once for a modified project.
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_EQ(m_dialogs.asked()[1].kind, Kind::YesNo);
    EXPECT_EQ(m_dialogs.asked()[1].caption, kTitle);
    EXPECT_EQ(m_dialogs.asked()[1].text, "Сохранить изменения ?");
    // With no project open, a second close asks nothing.
    main().miCloseProjectClick();
    EXPECT_EQ(m_dialogs.asked().size(), 2u);
}

TEST_F(Files, YesThenCancelledSaveAbandonsTheAction) {
    // Each row: a command that would drop the modified project (its own dialog answered
    // first); the user says Yes to saving, then cancels the save dialog. The project must
    // stay, still modified.
    const struct {
        const char *name;
        std::function<void()> ownDialog, run;
    } rows[] = {
        {"close project", [] {}, [this] { main().miCloseProjectClick(); }},
        {"new project", [this] { m_dialogs.input("Другой"); }, [this] { main().miNewClick(); }},
        {"open project", [this] { m_dialogs.openFile(path("other.cfg")); }, [this] { main().miLoadClick(); }},
        {"closing the window", [] {}, [this] { EXPECT_FALSE(main().close()); }},
    };
    // other.cfg exists, so the open command would really load it if it went past the cancelled
    // save.
    write("other.cfg", "setting:{adr:251}\r\n");
    newProject("Мой");
    addBc(238);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        m_dialogs.clearAsked();
        // Answers are queued in the order the dialogs appear: the command's own dialog, then Yes
        // to the save question, then the cancelled save dialog.
        r.ownDialog();
        m_dialogs.yes();
        m_dialogs.saveFile("");
        r.run();
        EXPECT_TRUE(m_dialogs.scriptDone());
        EXPECT_TRUE(main().IsModified());
        EXPECT_TRUE(main().IsProjectOpen());
        EXPECT_EQ(project().bcCount, 1);
        EXPECT_STREQ(project().settings.nam, "Мой");
    }
}

// A cancelled name prompt or open dialog ends the command before the save question, so only those
// two dialogs are recorded.
TEST_F(Files, NewAndOpenCancelledAskNothing) {
    newProject();
    m_dialogs.clearAsked();
    m_dialogs.cancelInput();
    main().miNewClick();
    m_dialogs.openFile("");
    main().miLoadClick();
    EXPECT_EQ(m_dialogs.asked().size(), 2u) << "no save question after a cancelled dialog";
    EXPECT_TRUE(main().IsModified());
}

// Yes saves the old project to a.cfg first; the new project then starts modified and without a
// file name.
TEST_F(Files, YesToSaveQuestionSavesThenGoesOn) {
    newProject("A");
    m_dialogs.input("B");
    m_dialogs.yes();
    m_dialogs.saveFile(path("a"));
    main().miNewClick();
    EXPECT_TRUE(std::filesystem::exists(m_dir / "a.cfg"));
    EXPECT_STREQ(project().settings.nam, "B");
    EXPECT_TRUE(main().IsModified()) << "a new project is marked modified";
    EXPECT_TRUE(main().ProjectFileName().isEmpty());
}

TEST_F(Files, UnreadableFileShowsErrorAndLeavesNoProject) {
    newProject();
    m_dialogs.openFile(path("missing.cfg"));
    // No answers the save question for the modified project, which is dropped before the read
    // fails, so no project is left.
    m_dialogs.no();
    main().miLoadClick();
    const auto msgs = m_dialogs.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(m_dialogs.scriptDone());
    EXPECT_TRUE(msgs[0].contains(path("missing.cfg")));
    EXPECT_EQ(m_dialogs.asked().back().kind, Kind::Error);
    EXPECT_FALSE(main().IsProjectOpen());
    EXPECT_TRUE(topTexts().isEmpty());
    EXPECT_FALSE(find<QAction>("miSave")->isEnabled());
}

// A save to a folder that does not exist shows one error naming it, and leaves the modified flag
// and the footer's old path unchanged.
TEST_F(Files, FailedWriteKeepsFlagAndFooter) {
    newProject();
    m_dialogs.saveFile(path("ok"));
    main().miSaveClick();
    addBc(238);
    m_dialogs.saveFile(path("no-such-folder/x"));
    main().miSaveKakClick();
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.messages()[0].contains("no-such-folder"));
    EXPECT_TRUE(main().IsModified());
    EXPECT_EQ(footer(), path("ok.cfg"));
}

// Of 258 device lines, 256 are loaded and the message reports the 2 left out; the project stays
// open.
TEST_F(Files, OverCapacityOpensUpToLimitAndSaysWhatWasLeftOut) {
    std::string bytes = "setting:{adr:250}\r\n";
    for (int i = 0; i < 258; ++i)
        bytes += "device:{adr:238}\r\n";
    write("big.cfg", bytes);
    m_dialogs.openFile(path("big.cfg"));
    main().miLoadClick();
    EXPECT_EQ(project().bcCount, 256);
    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_TRUE(m_dialogs.messages()[0].contains("БС (device): 2")) << m_dialogs.messages()[0].toStdString();
    EXPECT_TRUE(main().IsProjectOpen());
}

TEST_F(Files, RenameStoresNameAndMarksModifiedOnlyWhenChanged) {
    newProject("Старое");
    m_dialogs.saveFile(path("r"));
    main().miSaveClick();
    // Renaming to the same name does not mark the project modified; the prompt offers the current
    // name as its default.
    m_dialogs.input("Старое");
    main().miChangeProjectNameClick();
    EXPECT_EQ(m_dialogs.m_lastInputDefault, "Старое");
    EXPECT_FALSE(main().IsModified());
    m_dialogs.input("Новое");
    main().miChangeProjectNameClick();
    EXPECT_STREQ(project().settings.nam, "Новое");
    EXPECT_EQ(find<QLabel>("pnProjectName")->text(), "Новое");
    EXPECT_TRUE(main().IsModified());
    // A cancelled rename keeps the name.
    m_dialogs.cancelInput();
    main().miChangeProjectNameClick();
    EXPECT_STREQ(project().settings.nam, "Новое");
}

TEST_F(Files, CommandsEnabledByProjectState) {
    // These commands need an open project; new and open stay enabled in every state.
    const char *projectCommands[] = {"bbSave", "bbSaveAs", "miSave", "miSaveKak", "miCloseProject",
                                     "miChangeProjectName", "miSaveTALVIK"};
    for (const char *a : projectCommands)
        EXPECT_FALSE(find<QAction>(a)->isEnabled()) << a;
    for (const char *a : {"bbNew", "miNew", "bbOpen", "miLoad"})
        EXPECT_TRUE(find<QAction>(a)->isEnabled()) << a;
    newProject();
    for (const char *a : projectCommands)
        EXPECT_TRUE(find<QAction>(a)->isEnabled()) << a;
    m_dialogs.no();
    main().miCloseProjectClick();
    for (const char *a : projectCommands)
        EXPECT_FALSE(find<QAction>(a)->isEnabled()) << a;
    EXPECT_TRUE(find<QLabel>("pnFooter")->text().isEmpty());
}
} // namespace
