// What a write into the simulated network knows of what arrived: the commands a device
// never got are named at the end and can be sent again until the devices hold the
// project; the confirmed pace keeps the design's order and is many times quicker; the
// program does not quit under a running write without asking.
#include <QAction>
#include <QPushButton>
#include <QSettings>
#include <csignal>

#include "network_write/network_write_plan.h"
#include "network_write/network_write_tool.h"
#include "network_write_fixture.h"
#include "progress_window.h"
#include "quit_on_signal.h"

using namespace netwrite_test;

namespace {

// "SETZONE -> 240" for every command of the plan, in the design's order.
std::vector<std::string> PlannedWrites(const Project &p) {
    std::vector<std::string> out;
    for (const WriteCommand &c : PlanNetworkWrite(p).commands) {
        const std::string payload = c.payload.toStdString();
        // The command word is the payload cut before its first lowercase 's', 'd' or 'z'. When
        // none of these occurs, find_first_of gives npos and substr keeps the whole payload.
        const std::string word = payload.substr(0, payload.find_first_of("sdz"));
        out.push_back(word + " -> " + std::to_string(c.address));
    }
    return out;
}

// Fixture whose simulated network loses a set number of commands of one kind. Everything else is
// the plain NetworkWrite fixture.
class LostCommands : public NetworkWrite {
protected:
    void SetUp() override {
        // Three zone writes lost on the way to their BC: the first three lines of the demo.
        m_faults.dropCommand = "SETZONE";
        m_faults.dropCommandCount = 3;
        // The base SetUp runs last, so the faults set above are already in place when it runs.
        NetworkWrite::SetUp();
    }
    // Collects the log lines that start with "Не подтверждено", in log order, so the test can
    // compare them exactly with the three expected lines.
    std::vector<QString> unconfirmedLines() const {
        std::vector<QString> out;
        for (const LogLine &l : m_log)
            if (l.text.startsWith(QStringLiteral("Не подтверждено")))
                out.push_back(l.text);
        return out;
    }
};

TEST_F(LostCommands, TheSummaryNamesTheLostCommandsAndARetryCompletesTheDevices) {
    openDemoProject(EditDemo);
    main().MarkModified();
    startWrite();
    // Three of the 35 commands are dropped, so the summary reads 32 of 35.
    ASSERT_TRUE(waitForEnd(20000));
    ASSERT_TRUE(logged("Запись в TALVIK: подтверждено 32 из 35"));
    // The demo's lines in table order: 238 ports 1..3 come first (port 4 was deleted).
    EXPECT_EQ(unconfirmedLines(), (std::vector<QString>{"Не подтверждено: БС:238 АЛ:1", "Не подтверждено: БС:238 АЛ:2",
                                                        "Не подтверждено: БС:238 АЛ:3"}));
    // The write carries on past the lost commands, so the devices end up differing from the
    // project file.
    EXPECT_NE(deviceLines(), projectLines()) << "the lost lines are missing in the device";
    EXPECT_TRUE(logged("Файл конфигурации в ПД скопирован, перезагрузите ПД")) << "the design's order goes on";

    auto *progress = find<TfrProgress>("TfrProgress");
    ASSERT_TRUE(progress->isVisible());
    // The outcome text is the summary line, then a newline, then the lost commands joined with ",
    // ".
    EXPECT_TRUE(progress->OutcomeText().startsWith(
        "Запись в TALVIK: подтверждено 32 из 35\nНе подтверждено: БС:238 АЛ:1, БС:238 АЛ:2, БС:238 АЛ:3"))
        << progress->OutcomeText().toStdString();
    auto *retry = progress->findChild<QPushButton *>("btRetryUnconfirmed");
    ASSERT_TRUE(retry->isVisible() && retry->isEnabled());
    EXPECT_EQ(retry->text(), "Повторить неподтверждённые");
    EXPECT_EQ(progress->findChild<QPushButton *>("btCheckNetwork")->text(), "Сверить сеть с проектом");
    EXPECT_EQ(progress->findChild<QPushButton *>("btClose")->text(), "Закрыть");

    // Counts taken before the retry, so that only what the retry itself sends or uploads is
    // compared afterwards.
    const size_t heardBefore = heardWrites().size();
    const int uploadsBefore = int(m_fm.calls.filter("upload ").size());
    retry->click();
    ASSERT_TRUE(main().NetworkWriteRunning());
    // The retry's total is the three unconfirmed commands, not the 35 of the whole plan, and its
    // first command has already been sent when the click returns.
    EXPECT_EQ(progress->DoneText(), "Отправлено команд: 1 из 3");
    ASSERT_TRUE(waitForEnd(10000));
    const auto writes = heardWrites();
    EXPECT_EQ(std::vector<std::string>(writes.begin() + long(heardBefore), writes.end()),
              (std::vector<std::string>{"SETZONE -> 238", "SETZONE -> 238", "SETZONE -> 238"}))
        << "only the three that were lost";
    // The retry's summary counts the 32 confirmed earlier plus the 3 resent, giving 35 of 35.
    // Exactly one such line shows that the first write never logged it.
    EXPECT_EQ(countLogged("Запись в TALVIK: подтверждено 35 из 35"), 1) << "the retry summarises the whole write";
    EXPECT_EQ(deviceLines(), projectLines()) << "the devices now hold the project";
    EXPECT_EQ(int(m_fm.calls.filter("upload ").size()), uploadsBefore) << "pd.cfg already went";
    // With nothing left unconfirmed, the retry button is disabled.
    EXPECT_FALSE(retry->isEnabled());

    // The check reads the network back against the project, which now agrees.
    progress->findChild<QPushButton *>("btCheckNetwork")->click();
    // Only the start of the check is awaited, from its log line. Its result is not checked here.
    ASSERT_TRUE(waitFor([&] { return logged("Сверка сети с проектом: чтение устройств"); }, 2000));
}

// The devices take 50 ms to store each record; the confirmed pace waits for each.
class ConfirmedPace : public NetworkWrite {
protected:
    void SetUp() override {
        // Each record the simulator stores takes 50 ms before it answers.
        m_setDelay = std::chrono::milliseconds(50);
        NetworkWrite::SetUp();
    }
    // The fixture uses this value as the write interval, so the timed write would send one command
    // a second. The confirmed pace has to beat that clearly.
    int pace() const override { return 1000; }
};

TEST_F(ConfirmedPace, KeepsTheDesignsOrderAndIsManyTimesQuicker) {
    openDemoProject(EditDemo);
    main().MarkModified();
    // The pace is switched on before the write starts. The progress window's info line then names
    // the confirmed pace.
    main().SetConfirmedWritePace(true);
    const qint64 start = m_clock.elapsed();
    startWrite();
    auto *progress = find<TfrProgress>("TfrProgress");
    EXPECT_EQ(progress->InfoText(), "Темп: по подтверждению устройств");
    ASSERT_TRUE(waitForEnd(20000));
    const qint64 took = m_clock.elapsed() - start;
    EXPECT_EQ(heardWrites(), PlannedWrites(project())) << "one transmission each, in the design's order";
    EXPECT_TRUE(logged("Запись в TALVIK: подтверждено 35 из 35"));
    EXPECT_EQ(deviceLines(), projectLines());
    // 35 commands of 50 ms storing each; one a second they would take 35 s.
    EXPECT_LT(took, 35 * 1000 / 5) << took << " ms";
    EXPECT_GE(took, 35 * 50);
}

TEST_F(NetworkWrite, ThePaceIsASettingKeptInTheSettingsFile) {
    auto *item = find<QAction>("miConfirmedWrite");
    EXPECT_EQ(item->text(), "Запись в TALVIK по подтверждению");
    EXPECT_TRUE(item->isCheckable());
    // A fresh run starts with the item unchecked, so this write uses the timed pace, as the info
    // line confirms.
    EXPECT_FALSE(item->isChecked()) << "off by default: the devices may rely on one a second";
    openDemoProject();
    startWrite();
    EXPECT_EQ(find<TfrProgress>("TfrProgress")->InfoText(), "Темп: одна команда в секунду");
    ASSERT_TRUE(waitForEnd(20000));
    // The setting is toggled only after the write has ended. FormDestroy is then expected to leave
    // it in talvikcfg.ini in the test directory as WRITE/Confirmed=1.
    item->trigger();
    main().FormDestroy();
    QSettings ini(QString::fromStdString((m_dir / "talvikcfg.ini").string()), QSettings::IniFormat);
    EXPECT_EQ(ini.value("WRITE/Confirmed").toInt(), 1);
}

TEST_F(NetworkWrite, ClosingTheWindowUnderAWriteAsksFirst) {
    openDemoProject();
    // Routes termination signals to the main window's close, so SIGTERM goes through the same
    // question as the close button.
    CloseOnTerminationSignals(main());
    startWrite();
    auto *progress = find<TfrProgress>("TfrProgress");
    // Waits until at least two commands have gone out, so the question shows a running count.
    ASSERT_TRUE(waitFor([&] { return progress->Done() >= 2; }, 5000));
    struct Row {
        const char *name;
        std::function<void()> close;
    };
    const Row rows[] = {
        {"the close button", [&] { main().close(); }},
        {"SIGTERM", [&] {
             ::raise(SIGTERM);
             // The question may not yet be asked when raise returns, so this row waits up to 2 s
             // for it.
             waitFor([&] { return !m_dialogs.asked().empty(); }, 2000);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts with no recorded questions and a scripted No.
        m_dialogs.clearAsked();
        m_dialogs.no();
        r.close();
        // Exactly one question per close attempt. The sent count keeps changing, so only the start
        // and end of the text are checked.
        ASSERT_EQ(m_dialogs.asked().size(), 1u);
        EXPECT_TRUE(m_dialogs.asked()[0].text.startsWith("Идёт запись в TALVIK (отправлено "));
        EXPECT_TRUE(m_dialogs.asked()[0].text.endsWith(" из 35). Остановить и выйти?"));
        EXPECT_TRUE(main().NetworkWriteRunning()) << "No keeps it running";
    }
    const int sent = progress->Done();
    // After both refusals, the write keeps sending commands.
    ASSERT_TRUE(waitFor([&] { return progress->Done() > sent; }, 5000)) << "and it goes on";

    m_dialogs.clearAsked();
    m_dialogs.yes();
    // The expected question is built from the pacer's sent count just before closing. This holds
    // only if no command goes out between this line and the close.
    const QString question = QStringLiteral("Идёт запись в TALVIK (отправлено %1 из 35). Остановить и выйти?")
                                 .arg(main().networkWrite()->Pacer().Sent());
    main().close();
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked()[0].text, question);
    // Answering Yes stops the write, logs the stop line and hides the main window.
    EXPECT_FALSE(main().NetworkWriteRunning());
    EXPECT_TRUE(writeLog().back().startsWith("Запись в TALVIK остановлена: отправлено команд "));
    EXPECT_FALSE(main().isVisible());
}

} // namespace
