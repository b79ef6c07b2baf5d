// The scenario editor window: opened from the PD's additional parameters, showing a
// scenario without storing it, and storing only what the user changes.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <functional>

#include "TCommPort.h"
#include "TfrPdDop.h"
#include "app_fixture.h"
#include "date_time.h"
#include "name_validator.h"
#include "notify/tfr_notifys.h"
#include "project_file.h"
#include "text_utils.h"

namespace {

// Each test starts from a project saved to disk and opened through the main window's load command,
// so the project is open and unmodified before the editor is touched; every check of IsModified is
// measured against that.
class NotifyEditor : public AppFixture {
protected:
    // A project whose scenario 2 holds what a hand-edited file may: zone 0.
    void SetUp() override {
        // The base setup runs first, because the steps below use m_dir, m_dialogs and main().
        AppFixture::SetUp();
        Project p;
        // The project is reset and its settings record initialised before the name and scenario 2
        // are filled, so every other scenario keeps its default values; the editing test relies on
        // scenario 1's empty file name.
        ResetProject(p);
        InitSettingRecord(p.settings);
        CopyTextUtf8(p.settings.nam, sizeof p.settings.nam, "Оповещение");
        // notifies is indexed by scenario number, so index 2 is the one listed as "Сценарий 2" and
        // selected with select(2).
        NotifyScenario &s = p.notifies[2];
        s.nte = true;
        s.zon = 0;
        CopyTextUtf8(s.wav, sizeof s.wav, "начало_смены.wav");
        s.per = 5;
        s.cnt = 3;
        // The date fields run year, month, day, hour, minute, second, so the editor shows this
        // date as "2025-03-01 09:00".
        s.dtm = {2025, 3, 1, 9, 0, 0};
        const std::string path = (m_dir / "n.cfg").string();
        std::string error;
        ASSERT_TRUE(SaveProjectFile(p, path, error)) << error;
        // The queued file answer is used by miLoadClick, so the project comes from the file as a
        // user would open it.
        m_dialogs.openFile(QString::fromStdString(path));
        main().miLoadClick();
        ASSERT_TRUE(main().IsProjectOpen());
        ASSERT_FALSE(main().IsModified());
    }
    // The editor window is reachable before it is shown; the first test selects a row in it before
    // opening it.
    TfrNotifys *editor() { return m_windows.notifys; }
    template <class T> T *in(const char *name) { return editor()->findChild<T *>(name); }
    QListWidget *list() { return in<QListWidget>("lbNotify"); }
    void openFromPdDop() {
        click("ПД:250");
        find<QPushButton>("btPdDop")->click();
        m_windows.pdDop->findChild<QPushButton *>("btNotifys")->click();
        ASSERT_TRUE(editor()->isVisible());
    }
    // Scenario numbers start at 1 and list rows at 0: select(2) makes row 1 current.
    void select(int number) { list()->setCurrentRow(number - 1); }
    // Reads straight from the open project, so checks see what the editor stored, not what it
    // shows.
    NotifyScenario &scenario(int number) { return project().notifies[number]; }
};

TEST_F(NotifyEditor, OpensFromPdDopOnScenarioOneWithItsCaptionsAndNames) {
    select(2); // a selection left from before does not survive showing
    openFromPdDop();
    EXPECT_EQ(editor()->windowTitle(), "Сценарии оповещения");
    EXPECT_FALSE(editor()->isModal());
    ASSERT_EQ(list()->count(), 10);
    EXPECT_EQ(list()->item(0)->text(), "Сценарий 1");
    EXPECT_EQ(list()->item(9)->text(), "Сценарий 10");
    // Opening resets the selection to the first row, even though select(2) ran just before.
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(editor()->SelectedNumber(), 1);

    const struct {
        const char *label, *control, *caption;
    } rows[] = {
        {"Label1", "cbNotifyEnable", "Включено"},  {"Label2", "edZoneNum", "Номер зоны"},
        {"Label3", "edFileName", "Имя файла"},     {"Label6", "edDateTime", "Дата и время"},
        {"Label4", "edPeriod", "Период повторов"}, {"Label5", "edCount", "Количество повторов"},
    };
    for (const auto &r : rows) {
        auto *label = in<QLabel>(r.label);
        auto *control = in<QWidget>(r.control);
        ASSERT_TRUE(label && control) << r.control;
        EXPECT_EQ(label->text(), r.caption);
        // Each caption is tied to its control twice, as the label's buddy and as the control's
        // accessible name.
        EXPECT_EQ(label->buddy(), control) << r.control;
        EXPECT_EQ(control->accessibleName(), r.caption) << r.control;
    }
    EXPECT_EQ(in<QPushButton>("btReadNotify")->text(), "Прочитать сценарий с ПД");
    EXPECT_EQ(in<QPushButton>("btWriteNotify")->text(), "Записать сценарий на ПД");
    // No simulator here: the port could not be opened at start.
    ASSERT_FALSE(main().ComPort().Open());
    EXPECT_FALSE(in<QPushButton>("btReadNotify")->isEnabled());
    EXPECT_FALSE(in<QPushButton>("btWriteNotify")->isEnabled());
}

TEST_F(NotifyEditor, ShowingAScenarioStoresAndMarksNothing) {
    openFromPdDop();
    select(2);
    EXPECT_TRUE(in<QCheckBox>("cbNotifyEnable")->isChecked());
    EXPECT_EQ(in<QLineEdit>("edZoneNum")->text(), "0") << "shown as stored, not corrected";
    EXPECT_EQ(in<QLineEdit>("edFileName")->text(), "начало_смены.wav");
    EXPECT_EQ(in<QLineEdit>("edDateTime")->text(), "2025-03-01 09:00");
    EXPECT_EQ(in<QLineEdit>("edPeriod")->text(), "5");
    EXPECT_EQ(in<QLineEdit>("edCount")->text(), "3");
    select(3);
    EXPECT_EQ(in<QLineEdit>("edFileName")->text(), "");
    select(2);
    EXPECT_EQ(scenario(2).zon, 0);
    EXPECT_FALSE(main().IsModified());
}

TEST_F(NotifyEditor, EditsStoreIntoTheSelectedScenarioAndMarkTheProject) {
    openFromPdDop();
    select(2);
    const QString cyrillic70 = QString(70, QChar(0x436)); // "ж" × 70, 140 bytes
    // The rows run in order on the same scenario, so each expected value may rest on earlier rows:
    // 70000 is stored as 65535, then 0 as 1, and abc leaves that 1 in place.
    const struct {
        const char *edit;
        QString typed;
        std::function<std::string(const NotifyScenario &)> field;
        std::string stored;
    } rows[] = {
        {"edZoneNum", "70000", [](const NotifyScenario &s) { return std::to_string(s.zon); }, "65535"},
        {"edZoneNum", "0", [](const NotifyScenario &s) { return std::to_string(s.zon); }, "1"},
        {"edZoneNum", "abc", [](const NotifyScenario &s) { return std::to_string(s.zon); }, "1"},
        {"edPeriod", "300", [](const NotifyScenario &s) { return std::to_string(s.per); }, "255"},
        {"edCount", "12", [](const NotifyScenario &s) { return std::to_string(s.cnt); }, "12"},
        {"edFileName", cyrillic70, [](const NotifyScenario &s) { return std::string(s.wav); },
         QString(31, QChar(0x436)).toStdString()},
        {"edDateTime", "2025-03-01 08:30",
         [](const NotifyScenario &s) {
             // Builds the date without zero padding, so 08:30 on 1 March 2025 reads "2025-3-1
             // 8:30:0".
             return std::to_string(s.dtm.year) + "-" + std::to_string(s.dtm.month) + "-" + std::to_string(s.dtm.day) +
                    " " + std::to_string(s.dtm.hour) + ":" + std::to_string(s.dtm.minute) + ":" +
                    std::to_string(s.dtm.second);
         },
         "2025-3-1 8:30:0"},
    };
    // The edit keeps the typed text while the scenario holds the limited value: 70000 stays in
    // view while 65535 is stored.
    for (const auto &r : rows) {
        in<QLineEdit>(r.edit)->setText(r.typed);
        EXPECT_EQ(r.field(scenario(2)), r.stored) << r.edit << " " << r.typed.toStdString();
        EXPECT_EQ(in<QLineEdit>(r.edit)->text(), r.typed) << "the edit keeps what was typed";
    }
    in<QCheckBox>("cbNotifyEnable")->setChecked(false);
    EXPECT_FALSE(scenario(2).nte);
    EXPECT_TRUE(main().IsModified());
    // Editing fields never changes the scenario's own number.
    EXPECT_EQ(scenario(2).num, 2);
    EXPECT_STREQ(scenario(1).wav, "") << "other scenarios untouched";
}

TEST_F(NotifyEditor, TypingTheStoredValueAgainMarksNothing) {
    openFromPdDop();
    select(2);
    // Neither text changes what is stored: 05 is read as the stored period 5, and the date with
    // seconds leaves the stored 2025-03-01 09:00, so the project stays unmodified.
    in<QLineEdit>("edPeriod")->setText("05");
    in<QLineEdit>("edDateTime")->setText("2025-03-01 09:00:30");
    EXPECT_FALSE(main().IsModified());
}

// The file name follows the rules of every name edit, except that what is typed past the
// field's capacity stays in view: the name is stored cut.
TEST_F(NotifyEditor, FileNameFollowsTheNameRulesAndKeepsWhatWasTypedPastCapacity) {
    openFromPdDop();
    select(2);
    auto *edit = in<QLineEdit>("edFileName");
    // The validator is checked to be a NameValidator before its byte capacity is read.
    auto *rules = qobject_cast<const NameValidator *>(edit->validator());
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(rules->byteCapacity(), kNotifyWavSize - 1);
    edit->clear();
    // The comma and the brace are dropped as they are typed, leaving "abc.wav" both in view and in
    // the scenario.
    QTest::keyClicks(edit, "a,b}c.wav");
    EXPECT_EQ(edit->text(), "abc.wav");
    EXPECT_STREQ(scenario(2).wav, "abc.wav");
    edit->clear();
    edit->insert("x\ty.wav"); // pasted: a Tab key would move the focus instead
    EXPECT_EQ(edit->text(), "x y.wav") << "a control character shows as the blank it is stored as";
    EXPECT_STREQ(scenario(2).wav, "x y.wav");
    const QString long70 = QString(70, QChar(0x436));
    edit->clear();
    // Each character is sent as plain text with no key code, as a keyboard would deliver it.
    for (QChar ch : long70)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(edit->text(), long70);
    // Seventy two-byte characters are 140 bytes; the stored name keeps only whole characters, the
    // first 31, which is 62 bytes.
    EXPECT_EQ(std::string(scenario(2).wav), QString(31, QChar(0x436)).toStdString());
}

// A date is taken as it is written in Russian or as the editor shows it; anything else is
// marked with its reason and never stored, so the PD is never sent a date that is not one.
TEST_F(NotifyEditor, DatesInBothFormsAndEveryOtherTextMarkedWithItsReason) {
    openFromPdDop();
    select(2);
    auto *edit = in<QLineEdit>("edDateTime");
    const char *form = "Введите дату и время как ДД.ММ.ГГГГ чч:мм или ГГГГ-ММ-ДД чч:мм";
    const struct {
        const char *typed;
        const char *shownAfter; // null: refused, the stored date is shown again
        const char *why;
    } rows[] = {
        {"15.03.2025 08:30", "2025-03-15 08:30", ""},
        {"2025-03-16 07:05", "2025-03-16 07:05", ""},
        {" 1.4.2025  8:05 ", "2025-04-01 08:05", ""},
        {"29.02.2024 10:00", "2024-02-29 10:00", ""},
        {"31.02.2025 08:30", nullptr, "Нет такой даты: 31.02.2025"},
        {"2025-13-01 08:30", nullptr, "Нет такой даты: 01.13.2025"},
        {"2025-03-01 24:00", nullptr, "Время от 00:00 до 23:59"},
        {"15.03.25 08:30", nullptr, form},
        {"2025-03-01", nullptr, form},
        {"2025-03-01 08:30:15", nullptr, form},
        {"завтра", nullptr, form},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        const QString before = edit->text();
        const PackedDateTime was = scenario(2).dtm;
        edit->setText(QString::fromUtf8(r.typed));
        // The refused mark is set exactly when the row has a reason, and the accessible
        // description carries that reason.
        EXPECT_EQ(edit->property("refused").toBool(), *r.why != '\0');
        EXPECT_EQ(edit->accessibleDescription(), QString::fromUtf8(r.why));
        if (!r.shownAfter) {
            // A refused date is compared through its text form; the stored date must be unchanged
            // before Enter is pressed.
            EXPECT_EQ(std::string(DateTimeToText(scenario(2).dtm)), std::string(DateTimeToText(was)))
                << "a refused date stores nothing";
        }
        // Enter ends the edit: an accepted date is shown again as "YYYY-MM-DD hh:mm", a refused
        // one brings back the text from before typing. In both cases the edit then matches the
        // stored date, its seconds are 0 and the mark is cleared.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), r.shownAfter ? QString::fromUtf8(r.shownAfter) : before);
        EXPECT_EQ(std::string(DateTimeToText(scenario(2).dtm)), edit->text().toStdString());
        EXPECT_EQ(scenario(2).dtm.second, 0);
        EXPECT_FALSE(edit->property("refused").toBool());
    }
}

// A count of 300 is no count: marked while it stands, and the count it replaced comes back.
TEST_F(NotifyEditor, OutOfRangeNumbersGiveBackTheValueTheyReplaced) {
    openFromPdDop();
    select(2);
    const struct {
        const char *edit;
        const char *typed;
        std::function<int(const NotifyScenario &)> field;
        int after;
        const char *why;
    } rows[] = {
        {"edCount", "300", [](const NotifyScenario &s) { return int(s.cnt); }, 3, "Введите целое число от 0 до 255"},
        {"edPeriod", "1000", [](const NotifyScenario &s) { return int(s.per); }, 5, "Введите целое число от 0 до 255"},
        {"edZoneNum", "70000", [](const NotifyScenario &s) { return int(s.zon); }, 0,
         "Введите целое число от 1 до 65535"},
        {"edCount", "12", [](const NotifyScenario &s) { return int(s.cnt); }, 12, ""},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.typed);
        auto *edit = in<QLineEdit>(r.edit);
        const QString before = edit->text();
        // Focus and Ctrl+A select the old text, so the typed keys replace it instead of adding to
        // it.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, r.typed);
        EXPECT_EQ(edit->text(), r.typed);
        if (*r.why) {
            // While the text stands, the tooltip names the refused text, its reason and the value
            // that will stay.
            EXPECT_EQ(edit->toolTip(), "Не принято «" + QString::fromUtf8(r.typed) + "»: " + QString::fromUtf8(r.why) +
                                           "\nОстаётся прежнее значение: " + before);
        }
        QTest::keyClick(edit, Qt::Key_Return);
        // An out-of-range text leaves the value it replaced: the zone loaded from the file was 0,
        // so after 70000 and Enter it is 0 again, not the lowest valid 1.
        EXPECT_EQ(r.field(scenario(2)), r.after);
        EXPECT_EQ(edit->text(), QString::number(r.after));
        EXPECT_TRUE(edit->toolTip().isEmpty());
    }
}

TEST_F(NotifyEditor, NothingIsStoredWithoutAProject) {
    openFromPdDop();
    main().miCloseProjectClick(); // unmodified: closes without a question
    ASSERT_FALSE(main().IsProjectOpen());
    // The editor stays open after the project closes; edits made in it must then store nothing and
    // mark nothing.
    select(2);
    in<QLineEdit>("edZoneNum")->setText("77");
    EXPECT_NE(scenario(2).zon, 77);
    EXPECT_FALSE(main().IsModified());
}

} // namespace
