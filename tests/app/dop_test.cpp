// The additional PD and AL parameter windows.
#include "app_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <functional>

#include "TfrAlDop.h"
#include "TfrPdDop.h"

namespace {
class Dop : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        newProject();
        addBc(238);
        addAl(238, 1);
        addAl(238, 2);
    }
    template <class T> T *inPd(const char *name) { return m_windows.pdDop->findChild<T *>(name); }
    template <class T> T *inAl(const char *name) { return m_windows.alDop->findChild<T *>(name); }
};

TEST_F(Dop, PdNumbersClampedEchoTimesKeptNonNegative) {
    click("ПД:250");
    const struct {
        const char *edit, *text;
        int (*get)(const PdSettings &);
        int expected;
    } rows[] = {
        {"edPdAruLevel", "70000", [](const PdSettings &s) { return int(s.arl); }, 65535},
        {"edPdAruLevel", "abc", [](const PdSettings &s) { return int(s.arl); }, 0},
        {"edPdAruTimeOn", "40000", [](const PdSettings &s) { return int(s.ton); }, 40000},
        {"edPdAruTimeOff", "-3", [](const PdSettings &s) { return int(s.tof); }, 0},
        {"cbPdAruSpdLevel", "55", [](const PdSettings &s) { return int(s.spl); }, 55},
        // The echo times are signed 16-bit fields: above 32767 they would turn negative.
        {"edPdEchoLevel1", "40000", [](const PdSettings &s) { return int(s.el1); }, 32767},
        {"edPdEchoLevel2", "123", [](const PdSettings &s) { return int(s.el2); }, 123},
        // ... and below 0 they would be negative in the record text.
        {"edPdEchoLevel1", "-5", [](const PdSettings &s) { return int(s.el1); }, 0},
        {"edPdEchoLevel2", "-32768", [](const PdSettings &s) { return int(s.el2); }, 0},
    };
    for (const auto &r : rows) {
        inPd<QLineEdit>(r.edit)->setText(r.text);
        EXPECT_EQ(r.get(project().settings), r.expected) << r.edit << " " << r.text;
    }
    inPd<QCheckBox>("cbPdAruEnable")->setChecked(true);
    EXPECT_TRUE(project().settings.aru);
    inPd<QCheckBox>("cbPdAruSpdEnable")->setChecked(true);
    EXPECT_TRUE(project().settings.spd);
    inPd<QComboBox>("cbPdEchoType")->setCurrentText("Динамик");
    EXPECT_EQ(project().settings.etp, 1);
}

TEST_F(Dop, AlEchoTypeAndTimesGoToSelectedLine) {
    click(alNodeText(238, 2));
    auto *type = inAl<QComboBox>("cbAlEchoType");
    type->setCurrentText("Микрофон");
    EXPECT_EQ(project().alLines[1].etp, 2);
    EXPECT_EQ(project().alLines[0].etp, 0);
    type->setCurrentText("свободный текст");
    EXPECT_EQ(project().alLines[1].etp, 0);
    inAl<QLineEdit>("edAlEchoLevel1")->setText("99999");
    EXPECT_EQ(project().alLines[1].el1, 32767);
    inAl<QLineEdit>("edAlEchoLevel2")->setText("abc");
    EXPECT_EQ(project().alLines[1].el2, 0);
    // Negative times stop at 0, like times above the signed range stop at 32767.
    inAl<QLineEdit>("edAlEchoLevel1")->setText("-7");
    EXPECT_EQ(project().alLines[1].el1, 0);
    inAl<QLineEdit>("edAlEchoLevel2")->setText("300");
    inAl<QLineEdit>("edAlEchoLevel2")->setText("-32769");
    EXPECT_EQ(project().alLines[1].el2, 0);
}

// The AL window keeps the line it was filled for, by BC address and port, whatever the
// tree shows meanwhile, and closes once that line is gone.
TEST_F(Dop, AlWindowKeepsItsLineAndClosesWhenItIsGone) {
    click(alNodeText(238, 1));
    find<QPushButton>("btAlDop")->click();
    ASSERT_TRUE(m_windows.alDop->isVisible());
    click("БС:238"); // no line is selected in the tree now
    inAl<QComboBox>("cbAlEchoType")->setCurrentText("Динамик");
    EXPECT_EQ(FindAlLine(project(), 238, 1)->etp, 1) << "stored into the window's own line";
    EXPECT_EQ(FindAlLine(project(), 238, 2)->etp, 0);
    EXPECT_TRUE(main().IsModified());

    // Another AL node refills the window with its line; renumbered on the AL page, the
    // line is still the window's.
    click(alNodeText(238, 2));
    find<QLineEdit>("edAlNumber")->setText("5");
    ASSERT_NE(FindAlLine(project(), 238, 5), nullptr);
    click("ПД:250");
    inAl<QLineEdit>("edAlEchoLevel1")->setText("77");
    EXPECT_EQ(FindAlLine(project(), 238, 5)->el1, 77);
    EXPECT_NE(FindAlLine(project(), 238, 1)->el1, 77);
    EXPECT_TRUE(m_windows.alDop->isVisible());
    // Its BC moved to another address: the line went along, and so does the window.
    click("БС:238");
    find<QLineEdit>("edBcAddr")->setText("239");
    ASSERT_NE(FindAlLine(project(), 239, 5), nullptr);
    inAl<QLineEdit>("edAlEchoLevel2")->setText("88");
    EXPECT_EQ(FindAlLine(project(), 239, 5)->el2, 88);
    find<QLineEdit>("edBcAddr")->setText("238");
    ASSERT_NE(FindAlLine(project(), 238, 5), nullptr);

    // Deleted: the window closes, and nothing it still holds lands on another line.
    click(alNodeText(238, 5));
    m_dialogs.yes();
    main().btDeviceDelClick();
    ASSERT_EQ(project().alCount, 1);
    EXPECT_FALSE(m_windows.alDop->isVisible());
    const int16_t before = project().alLines[0].el1;
    inAl<QLineEdit>("edAlEchoLevel1")->setText("5");
    EXPECT_EQ(project().alLines[0].el1, before) << "the line that moved into the hole is not touched";

    // A project closed takes the window's line with it.
    click(alNodeText(238, 1));
    find<QPushButton>("btAlDop")->click();
    ASSERT_TRUE(m_windows.alDop->isVisible());
    m_dialogs.no();
    main().miCloseProjectClick();
    EXPECT_FALSE(m_windows.alDop->isVisible());
}

// The number edits of both windows say what they refuse, as the pages do, and a refused
// text gives back the value it replaced once the user moves on.
TEST_F(Dop, NumberEditsMarkARefusedTextAndGiveBackTheValueItReplaced) {
    project().settings.arl = 100;
    FindAlLine(project(), 238, 2)->el1 = 300;
    click("ПД:250");
    click(alNodeText(238, 2));
    find<QPushButton>("btAlDop")->click();
    m_windows.pdDop->show();
    auto type = [](QLineEdit *e, const QString &keys) {
        e->setFocus();
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        for (QChar ch : keys)
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    };
    const struct {
        const char *name;
        QLineEdit *edit;
        const char *keys;
        std::function<int()> stored;
        int after;          // stored once the user moved on
        const char *shown;  // what the edit shows then
        const char *why;    // the reason while the text stands, empty: none
    } rows[] = {
        {"a level above 65535", inPd<QLineEdit>("edPdAruLevel"), "70000",
         [&] { return int(project().settings.arl); }, 100, "100", "Введите целое число от 0 до 65535"},
        {"a level typed with a blank is taken and shown plainly", inPd<QLineEdit>("edPdAruLevel"), " 42",
         [&] { return int(project().settings.arl); }, 42, "42", ""},
        {"a PD echo time above 32767", inPd<QLineEdit>("edPdEchoLevel1"), "40000",
         [&] { return int(project().settings.el1); }, 10, "10", "Введите целое число от 0 до 32767"},
        {"an AL echo time above 32767", inAl<QLineEdit>("edAlEchoLevel1"), "40000",
         [&] { return int(FindAlLine(project(), 238, 2)->el1); }, 300, "300", "Введите целое число от 0 до 32767"},
        {"an AL echo time that is no number", inAl<QLineEdit>("edAlEchoLevel2"), "abc",
         [&] { return int(FindAlLine(project(), 238, 2)->el2); }, 300, "300", "Введите целое число от 0 до 32767"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        const QString before = r.edit->text();
        type(r.edit, QString::fromUtf8(r.keys));
        EXPECT_EQ(r.edit->text(), QString::fromUtf8(r.keys));
        EXPECT_EQ(r.edit->property("refused").toBool(), *r.why != '\0');
        if (*r.why) {
            EXPECT_EQ(r.edit->toolTip(), "Не принято «" + QString::fromUtf8(r.keys) + "»: " + QString::fromUtf8(r.why) +
                                             "\nОстаётся прежнее значение: " + before);
        }
        QTest::keyClick(r.edit, Qt::Key_Return);
        EXPECT_EQ(r.stored(), r.after);
        EXPECT_EQ(r.edit->text(), QString::fromUtf8(r.shown));
        EXPECT_FALSE(r.edit->property("refused").toBool());
        EXPECT_TRUE(r.edit->toolTip().isEmpty());
    }
}

TEST_F(Dop, PdWindowEditsNothingWithoutProject) {
    m_dialogs.no();
    main().miCloseProjectClick();
    inPd<QLineEdit>("edPdAruLevel")->setText("5");
    EXPECT_FALSE(main().IsModified());
    EXPECT_NE(project().settings.arl, 5);
}

TEST_F(Dop, ClickRefillsWindowsWithoutWriting) {
    project().alLines[0].etp = 2;
    project().alLines[0].el1 = 300;
    project().settings.arl = 77;
    m_dialogs.saveFile(QString::fromStdString((m_dir / "d.cfg").string()));
    ASSERT_TRUE(main().SaveProject());
    click("ПД:250");
    EXPECT_EQ(inPd<QLineEdit>("edPdAruLevel")->text(), "77");
    click(alNodeText(238, 1));
    EXPECT_EQ(inAl<QComboBox>("cbAlEchoType")->currentText(), "Микрофон");
    EXPECT_EQ(inAl<QLineEdit>("edAlEchoLevel1")->text(), "300");
    click(alNodeText(238, 2));
    EXPECT_EQ(inAl<QComboBox>("cbAlEchoType")->currentText(), "Выключено");
    EXPECT_EQ(project().alLines[0].etp, 2);
    EXPECT_FALSE(main().IsModified());
}

TEST_F(Dop, ButtonsShowTheWindowsWithoutBlocking) {
    click("ПД:250");
    find<QPushButton>("btPdDop")->click();
    EXPECT_TRUE(m_windows.pdDop->isVisible());
    EXPECT_FALSE(m_windows.pdDop->isModal());
    EXPECT_EQ(m_windows.pdDop->windowTitle(), "Дополнительные параметры ПД");
    click(alNodeText(238, 1));
    find<QPushButton>("btAlDop")->click();
    EXPECT_TRUE(m_windows.alDop->isVisible());
    EXPECT_EQ(m_windows.alDop->windowTitle(), "Дополнительные параметры АЛ");
    EXPECT_NE(inPd<QPushButton>("btNotifys"), nullptr);
}
} // namespace
