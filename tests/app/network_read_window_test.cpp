// "Прочитать сеть в новый проект" against the simulated network: the demo network read into
// a new, unsaved project under the name given; a stop, a name not given, or a save that did
// not happen open nothing and leave the open project as it was.
#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "device_protocol.h"
#include "network_fixture.h"
#include "network_read/network_read_tool.h"
#include "progress_window.h"
#include "project_file.h"
#include "read_back_window.h"
#include "record_compare.h"
#include "session.h"
#include "text_utils.h"

namespace {

using Kind = ScriptedDialogs::Kind;

class NetworkReadWindow : public NetworkFixture {
protected:
    void SetUp() override {
        m_timings.checkIntervalMs = 20; // the real pace is the tool's own test
        NetworkFixture::SetUp();
        // The scanner's range is the read's: the demo devices are 238, 240 and 250.
        main().SetScanRange(QStringLiteral("236"), QStringLiteral("252"));
    }
    NetworkReadTool *tool() { return m_windows.networkRead; }
    QAction *menuItem() { return find<QAction>("miReadNetwork"); }
    // A project of the user's, never saved, with a change.
    void openChangedProject() {
        main().SetProjectOpen(false);
        newProject("Мой проект");
        ASSERT_TRUE(main().IsProjectOpen());
        project().settings.spk = 77;
        main().MarkModified();
        m_dialogs.clearAsked();
    }
    void waitEnd() {
        ASSERT_TRUE(waitFor([&] { return !tool()->IsRunning(); }, 20000));
    }
    std::unique_ptr<Project> devices() {
        return withNetwork([](SimNetwork &n) { return std::make_unique<Project>(n.project()); });
    }
};

TEST_F(NetworkReadWindow, MenuItemReadsTheDemoNetworkIntoANewUnsavedProject) {
    EXPECT_EQ(menuItem()->text(), "Прочитать сеть в новый проект");
    openChangedProject();
    m_dialogs.no(); // the changes of the open project are dropped
    m_dialogs.input("Прочитанная сеть");
    ASSERT_TRUE(menuItem()->isEnabled());
    menuItem()->trigger();
    ASSERT_TRUE(tool()->IsRunning());
    ASSERT_EQ(m_dialogs.asked().size(), 1u) << "the save question comes first, the name at the end";
    EXPECT_EQ(m_dialogs.asked()[0].text, "Сохранить изменения ?");
    TfrProgress *progress = tool()->Progress();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), "Чтение сети в новый проект");
    EXPECT_FALSE(menuItem()->isEnabled()) << "the line is taken";
    EXPECT_FALSE(find<QAction>("miCheckNetwork")->isEnabled());
    EXPECT_TRUE(main().project().settings.spk == 77) << "the open project stays while the network is read";
    waitEnd();

    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->Total(), 17 + 45) << "the total grew once the probes had found the devices";
    EXPECT_TRUE(menuItem()->isEnabled()) << "the line is free again";
    ASSERT_EQ(m_dialogs.asked().size(), 2u);
    EXPECT_EQ(m_dialogs.asked()[1].text, "Введите название проекта");
    EXPECT_EQ(m_dialogs.m_lastInputDefault, "Демо-сеть ТАЛВИК") << "the PD's own name offered";

    // New, unsaved, named as given; every record as the devices hold it.
    EXPECT_TRUE(main().IsProjectOpen());
    EXPECT_TRUE(main().IsModified());
    EXPECT_TRUE(main().ProjectFileName().isEmpty());
    EXPECT_EQ(find<QLabel>("pnProjectName")->text(), "Прочитанная сеть");
    auto expected = devices();
    CopyTextUtf8(expected->settings.nam, kPdNameSize, "Прочитанная сеть");
    EXPECT_TRUE(SameRecord(project().settings, expected->settings));
    for (int n = 1; n < kNotifyCount; ++n)
        EXPECT_TRUE(SameRecord(project().notifies[n], expected->notifies[n])) << "scenario " << n;
    ASSERT_EQ(project().bcCount, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(SameRecord(project().bcUnits[i], expected->bcUnits[i]));
    ASSERT_EQ(project().alCount, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SameRecord(project().alLines[i], expected->alLines[i]));
    EXPECT_EQ(BuildProjectText(project()), BuildProjectText(*expected));

    EXPECT_NE(node("БС:238"), nullptr) << "the tree shows the new project";
    EXPECT_NE(node(alNodeText(240, 2)), nullptr);
    EXPECT_TRUE(logged("Сеть прочитана в новый проект: ПД:250, БС: 2, АЛ: 6"));
    EXPECT_EQ(countLogged("Не прочитано: "), 0);
    EXPECT_FALSE(window("TfrReadParams")->isVisible()) << "the read's replies open no compare window";
    EXPECT_FALSE(window("TfrReadParamsZone")->isVisible());
    for (const Heard &h : heard())
        EXPECT_EQ(h.text.find(" SET"), std::string::npos) << h.text;
}

// Whatever ends the read without a new project, the open project is the one it was, its
// changes still unsaved, and the line is free.
TEST_F(NetworkReadWindow, AReadThatOpensNothingLeavesTheProjectAsItWas) {
    enum class End { Stop, NameCancelled, SaveCancelled };
    const struct {
        const char *name;
        End end;
    } cases[] = {
        {"stopped", End::Stop},
        {"no name given", End::NameCancelled},
        {"Yes to saving, the save dialog cancelled: nothing starts", End::SaveCancelled},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openChangedProject();
        const uint64_t epoch = main().ProjectEpoch();
        const QString file = main().ProjectFileName();
        if (c.end == End::SaveCancelled) {
            m_dialogs.yes();
            m_dialogs.saveFile("");
        } else {
            m_dialogs.no();
        }
        if (c.end == End::NameCancelled)
            m_dialogs.cancelInput();
        menuItem()->trigger();
        if (c.end == End::SaveCancelled) {
            EXPECT_FALSE(tool()->IsRunning());
        } else {
            ASSERT_TRUE(tool()->IsRunning());
            if (c.end == End::Stop) {
                ASSERT_TRUE(waitFor([&] { return tool()->Progress()->Done() >= 20; }, 5000));
                tool()->Progress()->findChild<QPushButton *>("btStop")->click();
                EXPECT_FALSE(tool()->IsRunning());
                EXPECT_TRUE(logged("Чтение сети остановлено: новый проект не создан"));
            }
            waitEnd();
            EXPECT_FALSE(tool()->Progress()->isVisible());
        }
        EXPECT_TRUE(m_dialogs.scriptDone());
        EXPECT_EQ(main().ProjectEpoch(), epoch) << "the open project was never closed";
        EXPECT_EQ(main().ProjectFileName(), file);
        EXPECT_EQ(project().settings.spk, 77);
        EXPECT_STREQ(project().settings.nam, "Мой проект");
        EXPECT_TRUE(main().IsModified()) << "its changes are still to be saved";
        EXPECT_FALSE(main().session().line().IsBusy());
        EXPECT_TRUE(menuItem()->isEnabled());
        EXPECT_EQ(countLogged("Сеть прочитана в новый проект: "), 0);
    }
}

// Port replies lost on every transmission: the new project opens with what was read, the
// log names the port, and a network write would leave that port alone.
class NetworkReadWindowLosingReplies : public NetworkReadWindow {
protected:
    void SetUp() override {
        m_faults.dropWord = "OK_GETZONE";
        m_faults.dropWordCount = 3; // the three transmissions of port 1 of BC 238
        NetworkReadWindow::SetUp();
    }
};

TEST_F(NetworkReadWindowLosingReplies, WhatWasNotReadIsLoggedAndKeptFromTheWrite) {
    m_dialogs.input("Сеть");
    menuItem()->trigger();
    ASSERT_TRUE(tool()->IsRunning());
    waitEnd();
    EXPECT_TRUE(main().IsProjectOpen());
    EXPECT_EQ(project().alCount, 5);
    EXPECT_EQ(FindAlLine(project(), 238, 1), nullptr);
    EXPECT_TRUE(logged("Сеть прочитана в новый проект: ПД:250, БС: 2, АЛ: 5"));
    EXPECT_TRUE(logged("Не прочитано: БС:238 АЛ:1"));
    EXPECT_TRUE(main().protocol().UnreadAlPorts().Contains(238, 1));
    EXPECT_FALSE(main().protocol().UnreadAlPorts().Contains(238, 2));
}

} // namespace
