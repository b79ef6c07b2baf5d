/*
 * Builds the modeless scenario editor, with the list of kScenarios rows on the left and a form for
 * the selected scenario with read and write buttons on the right. Selecting a row calls display,
 * which fills the controls while m_displaying is set, so the edit handlers store nothing. User
 * edits reach the project's notifies entry through target() and mark the session modified only
 * when a stored value changed. The zone, date, period and count edits run through guard, so a
 * refused text is put back one field at a time. The buttons follow the line's state, and writing
 * is refused once the project epoch differs from the one recorded when the window was shown.
 */
#include "tfr_notifys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "TCommPort.h"
#include "date_time.h"
#include "device_protocol.h"
#include "input_refusal.h"
#include "line_texts.h"
#include "main_view_services.h"
#include "name_validator.h"
#include "number_edit_guard.h"
#include "session.h"
#include "store_value.h"

namespace {
// The edit is created without a parent; it becomes the window's child once its row's layout is set
// on the window.
QLineEdit *NamedEdit(const char *name) {
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A form row whose label is the control's buddy and its accessible name.
QLabel *AddRow(QFormLayout *form, const char *labelName, const QString &caption, QWidget *field) {
    auto *label = new QLabel(caption);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setBuddy(field);
    field->setAccessibleName(caption);
    form->addRow(label, field);
    return label;
}

// The project's texts are taken as UTF-8.
QString Shown(const std::string &utf8) {
    return QString::fromStdString(utf8);
}
} // namespace

TfrNotifys::TfrNotifys(Session &session, MainViewServices &mainView)
    : QDialog(mainView.mainWidget()), m_session(session), m_mainView(mainView), m_dialogs(session, this) {
    setObjectName("TfrNotifys");
    setWindowTitle(QStringLiteral("Сценарии оповещения"));
    setModal(false);

    lbNotify = new QListWidget;
    lbNotify->setObjectName("lbNotify");
    lbNotify->setAccessibleName(QStringLiteral("Сценарии оповещения"));
    // Rows 0..9 stand for scenarios 1..10; SelectedNumber does the mapping back.
    for (int n = 1; n <= kScenarios; ++n)
        lbNotify->addItem(QStringLiteral("Сценарий %1").arg(n));

    auto *form = new QFormLayout;
    cbNotifyEnable = new QCheckBox;
    cbNotifyEnable->setObjectName("cbNotifyEnable");
    Label1 = AddRow(form, "Label1", QStringLiteral("Включено"), cbNotifyEnable);
    edZoneNum = NamedEdit("edZoneNum");
    Label2 = AddRow(form, "Label2", QStringLiteral("Номер зоны"), edZoneNum);
    edFileName = NamedEdit("edFileName");
    // The file name is stored cut to its field, but the whole text typed stays in view.
    ApplyNameRules(edFileName, kNotifyWavSize, NameValidator::Overflow::Keep);
    Label3 = AddRow(form, "Label3", QStringLiteral("Имя файла"), edFileName);
    edDateTime = NamedEdit("edDateTime");
    Label6 = AddRow(form, "Label6", QStringLiteral("Дата и время"), edDateTime);
    edPeriod = NamedEdit("edPeriod");
    Label4 = AddRow(form, "Label4", QStringLiteral("Период повторов"), edPeriod);
    edCount = NamedEdit("edCount");
    Label5 = AddRow(form, "Label5", QStringLiteral("Количество повторов"), edCount);

    btReadNotify = new QPushButton(QStringLiteral("Прочитать сценарий с ПД"));
    btReadNotify->setObjectName("btReadNotify");
    btWriteNotify = new QPushButton(QStringLiteral("Записать сценарий на ПД"));
    btWriteNotify->setObjectName("btWriteNotify");

    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addStretch();
    right->addWidget(btReadNotify);
    right->addWidget(btWriteNotify);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lbNotify);
    layout->addLayout(right, 1);

    connect(lbNotify, &QListWidget::currentRowChanged, this, &TfrNotifys::lbNotifyClick);
    connect(cbNotifyEnable, &QCheckBox::toggled, this, &TfrNotifys::cbNotifyEnableClick);
    // The file name has no guard, so every change of its text goes straight to store.
    connect(edFileName, &QLineEdit::textChanged, this, &TfrNotifys::edFileNameChange);
    // The numbers and the date store through their guards: a refused text is marked with
    // its reason and gives back the value it replaced when the user moves on.
    auto number = [](int min, int max) {
        return [=](const std::string &t) { return IntegerRefusal(t, min, max); };
    };
    // Each gives back its own field exactly: a zone 0 from a hand-edited file, retyped,
    // would be stored as 1.
    guard(edZoneNum, &TfrNotifys::edZoneNumChange, [](const NotifyTexts &t) { return t.zone; }, number(1, 65535),
          [](NotifyScenario &to, const NotifyScenario &from) { return StoreChanged(to.zon, from.zon); });
    guard(edDateTime, &TfrNotifys::edDateTimeChange, [](const NotifyTexts &t) { return t.dateTime; },
          [](const std::string &t) {
              // The parsed value is thrown away: only the refusal reason returned by
              // ReadNotifyDateTime matters to the guard.
              PackedDateTime dt;
              return ReadNotifyDateTime(t, dt);
          },
          [](NotifyScenario &to, const NotifyScenario &from) {
              const PackedDateTime &a = to.dtm, &b = from.dtm;
              // All six parts are compared before the whole date is copied back, so markIf marks
              // the project only when the put-back actually altered it.
              const bool changed = a.year != b.year || a.month != b.month || a.day != b.day || a.hour != b.hour ||
                                   a.minute != b.minute || a.second != b.second;
              to.dtm = from.dtm;
              return changed;
          });
    guard(edPeriod, &TfrNotifys::edPeriodChange, [](const NotifyTexts &t) { return t.period; }, number(0, 255),
          [](NotifyScenario &to, const NotifyScenario &from) { return StoreChanged(to.per, from.per); });
    guard(edCount, &TfrNotifys::edCountChange, [](const NotifyTexts &t) { return t.count; }, number(0, 255),
          [](NotifyScenario &to, const NotifyScenario &from) { return StoreChanged(to.cnt, from.cnt); });
    connect(btReadNotify, &QPushButton::clicked, this, &TfrNotifys::btReadNotifyClick);
    connect(btWriteNotify, &QPushButton::clicked, this, &TfrNotifys::btWriteNotifyClick);
    // Its scenarios belong to the project it was shown for: closed with it, so the old
    // scenario is never shown over (or written from) another project.
    connect(&session, &Session::projectClosed, this, [this] {
        // Closing an already hidden window is skipped.
        if (isVisible())
            close();
    });
    connect(&session.line(), &Line::changed, this, &TfrNotifys::followLine);
}

void TfrNotifys::followLine() {
    // Both conditions are needed: the line must be idle and the port must be open.
    const bool free = !m_session.line().IsBusy() && m_session.ComPort().Open();
    const QString why = m_session.line().BusyText();
    for (QPushButton *b : {btReadNotify, btWriteNotify}) {
        b->setEnabled(free);
        b->setToolTip(why);
    }
}

void TfrNotifys::guard(QLineEdit *edit, void (TfrNotifys::*handler)(),
                       std::function<std::string(const NotifyTexts &)> shown,
                       std::function<std::string(const std::string &)> refusal, PutBack putBack) {
    // A null string tells the guard that no record is shown, so with nothing selected or no
    // project open a change is stored without any refusal tracking.
    auto stored = [this, shown] {
        const int n = SelectedNumber();
        if (n == 0 || !m_session.IsProjectOpen())
            return QString();
        return QString::fromStdString(shown(NotifyShownTexts(m_session.project().notifies[n])));
    };
    // The guard calls this only after stored() returned a non-null text, so n is a real scenario
    // and a project is open. The whole scenario is snapshotted, but putBack restores only this
    // edit's field.
    auto remember = [this, putBack] {
        const int n = SelectedNumber();
        const NotifyScenario was = m_session.project().notifies[n];
        return std::function<void()>([this, putBack, n, was] {
            // The put-back does nothing if another scenario was selected or the project closed
            // since the editing began.
            if (n == SelectedNumber() && m_session.IsProjectOpen())
                markIf(putBack(m_session.project().notifies[n], was));
        });
    };
    // Rules in order: filling while display runs, the shown value, the refusal check, the edit's
    // own handler as store, and the snapshot taker.
    NumberEditGuard::Attach(edit, {[this] { return m_displaying; }, stored, std::move(refusal),
                                   [this, handler] { (this->*handler)(); }, remember});
}

void TfrNotifys::ShowEditor() {
    showWindow(1);
}

void TfrNotifys::Reshow(int number) {
    close();
    // Any number outside 1..kScenarios falls back to 1; for example, Reshow(11) shows "Сценарий
    // 1".
    showWindow(number >= 1 && number <= kScenarios ? number : 1);
}

void TfrNotifys::showWindow(int number) {
    // Selecting the row already current emits nothing: display in any case.
    lbNotify->setCurrentRow(number - 1);
    // The epoch is taken at every show; btWriteNotifyClick compares against it.
    m_epoch = m_session.ProjectEpoch();
    display();
    followLine();
    show();
    raise();
    activateWindow();
}

int TfrNotifys::SelectedNumber() const {
    const int row = lbNotify->currentRow();
    // currentRow is -1 with no selection, which yields 0.
    return row >= 0 && row < kScenarios ? row + 1 : 0;
}

void TfrNotifys::lbNotifyClick() {
    display();
}

// Fills the controls from the project; the handlers store nothing meanwhile, so showing
// a scenario never rewrites it (a zone 0 read from a file stays 0 until the user edits).
void TfrNotifys::display() {
    const int n = SelectedNumber();
    if (n == 0)
        return;
    const NotifyTexts t = NotifyShownTexts(m_session.project().notifies[n]);
    // The setText calls below reach the guards with filling() true, so they call their handlers,
    // but target() returns null while this flag is set and nothing is stored.
    m_displaying = true;
    cbNotifyEnable->setChecked(t.enabled);
    edZoneNum->setText(Shown(t.zone));
    edFileName->setText(Shown(t.fileName));
    edDateTime->setText(Shown(t.dateTime));
    edPeriod->setText(Shown(t.period));
    edCount->setText(Shown(t.count));
    m_displaying = false;
}

NotifyScenario *TfrNotifys::target() {
    const int n = SelectedNumber();
    // A project that is open but not editable also gets no edits stored.
    if (m_displaying || n == 0 || !m_session.IsProjectOpen() || !m_session.IsProjectEditable())
        return nullptr;
    return &m_session.project().notifies[n];
}

void TfrNotifys::markIf(bool changed) {
    if (changed)
        m_session.MarkModified();
}

void TfrNotifys::store(NotifyField field, QLineEdit *edit) {
    if (NotifyScenario *s = target())
        markIf(StoreNotifyField(*s, field, edit->text().toStdString()));
}

void TfrNotifys::cbNotifyEnableClick() {
    if (NotifyScenario *s = target())
        markIf(StoreNotifyEnabled(*s, cbNotifyEnable->isChecked()));
}

void TfrNotifys::edZoneNumChange() {
    store(NotifyField::Zone, edZoneNum);
}
void TfrNotifys::edFileNameChange() {
    store(NotifyField::FileName, edFileName);
}
void TfrNotifys::edDateTimeChange() {
    store(NotifyField::DateTime, edDateTime);
}
void TfrNotifys::edPeriodChange() {
    store(NotifyField::Period, edPeriod);
}
void TfrNotifys::edCountChange() {
    store(NotifyField::Count, edCount);
}

void TfrNotifys::btReadNotifyClick() {
    const int n = SelectedNumber();
    // With no row selected, neither button sends anything.
    if (n == 0)
        return;
    // The read goes to the address in the project's settings; the command carries the scenario
    // number n.
    m_session.SendCommandAsJob(LineJob::ScenarioRead, m_session.project().settings.adr, ReadNotifyCommand(n));
}

void TfrNotifys::btWriteNotifyClick() {
    const int n = SelectedNumber();
    if (n == 0)
        return;
    // What the editor shows belongs to the project it was shown for; another project's
    // (or the empty one's) scenario must never reach the PD from here.
    if (!m_session.IsProjectOpen() || m_epoch != m_session.ProjectEpoch()) {
        m_session.Log(QString::fromUtf8(LineText::kScenarioProjectGone));
        return;
    }
    m_session.SendCommandAsJob(LineJob::ScenarioWrite, m_session.project().settings.adr,
                               WriteNotifyCommand(m_session.project().notifies[n], n));
}
