/*
 * A non-modal dialog over the main window that edits the PD's extra settings in the open project's
 * PdSettings. The constructor builds a form of two check boxes, an echo-type combo and six number
 * edits, and wires each one to its own handler. Fill copies a PdSettings into those widgets. Every
 * handler writes through target(), which gives no record while the main window fills its page or
 * when no editable project is open, and it marks the session modified only when StoreChanged
 * returns true. The number edits are attached to NumberEditGuard together with the filling state,
 * the stored value's text and a range check.
 */
#include "TfrPdDop.h"

#include <QPushButton>

#include "dop_widgets.h"
#include "input_refusal.h"
#include "main_view_services.h"
#include "number_edit_guard.h"
#include "notify/tfr_notifys.h"
#include "session.h"
#include "store_value.h"
#include "text_utils.h"
#include "value_rules.h"

namespace {
// 65535 is the largest uint16_t, so storeNumber's cast keeps every clamped value.
constexpr int kPdDopMax = 65535;
}

TfrPdDop::TfrPdDop(Session &session, MainViewServices &mainView)
    : QDialog(mainView.mainWidget()), m_session(session), m_mainView(mainView), m_dialogs(session, this) {
    setObjectName("TfrPdDop");
    setWindowTitle(QStringLiteral("Дополнительные параметры ПД"));
    setModal(false);
    auto *form = new QFormLayout(this);
    form->addRow(DopHeading(QStringLiteral("АРУ (программное)")));
    cbPdAruEnable = new QCheckBox(QStringLiteral("Включено"));
    cbPdAruEnable->setObjectName("cbPdAruEnable");
    form->addRow(cbPdAruEnable);
    edPdAruLevel = DopEdit("edPdAruLevel");
    form->addRow(QStringLiteral("Уровень сигнала, %"), edPdAruLevel);
    edPdAruTimeOn = DopEdit("edPdAruTimeOn");
    form->addRow(QStringLiteral("Время срабатывания, мс"), edPdAruTimeOn);
    edPdAruTimeOff = DopEdit("edPdAruTimeOff");
    form->addRow(QStringLiteral("Время запаздывания, мс"), edPdAruTimeOff);
    cbPdAruSpdEnable = new QCheckBox(QStringLiteral("Детектор речи"));
    cbPdAruSpdEnable->setObjectName("cbPdAruSpdEnable");
    form->addRow(cbPdAruSpdEnable);
    cbPdAruSpdLevel = DopEdit("cbPdAruSpdLevel");
    form->addRow(QStringLiteral("Уровень детектора речи, % "), cbPdAruSpdLevel);
    form->addRow(DopHeading(QStringLiteral("Эхоподавление (программное)")));
    cbPdEchoType = DopEchoTypeCombo("cbPdEchoType");
    form->addRow(QStringLiteral("Тип"), cbPdEchoType);
    edPdEchoLevel1 = DopEdit("edPdEchoLevel1");
    form->addRow(QStringLiteral("Время срабатывания, мс"), edPdEchoLevel1);
    edPdEchoLevel2 = DopEdit("edPdEchoLevel2");
    form->addRow(QStringLiteral("Время запаздывания, мс"), edPdEchoLevel2);
    btNotifys = new QPushButton(QStringLiteral("Сценарии оповещения"));
    btNotifys->setObjectName("btNotifys");
    form->addRow(btNotifys);

    // The check boxes and the combo store straight from their signals; only the number edits go
    // through guards.
    connect(cbPdAruEnable, &QCheckBox::toggled, this, &TfrPdDop::cbPdAruEnableClick);
    connect(cbPdAruSpdEnable, &QCheckBox::toggled, this, &TfrPdDop::cbPdAruSpdEnableClick);
    connect(cbPdEchoType, &QComboBox::currentTextChanged, this, &TfrPdDop::cbPdEchoTypeChange);
    // The number edits store through their guards, which mark a refused text and put back
    // the value it replaced when the user moves on.
    guard(edPdAruLevel, &TfrPdDop::edPdAruLevelChange, &PdSettings::arl, kPdDopMax);
    guard(edPdAruTimeOn, &TfrPdDop::edPdAruTimeOnChange, &PdSettings::ton, kPdDopMax);
    guard(edPdAruTimeOff, &TfrPdDop::edPdAruTimeOffChange, &PdSettings::tof, kPdDopMax);
    guard(cbPdAruSpdLevel, &TfrPdDop::cbPdAruSpdLevelChange, &PdSettings::spl, kPdDopMax);
    guard(edPdEchoLevel1, &TfrPdDop::edPdEchoLevel1Change, &PdSettings::el1, kEchoTimeMax);
    guard(edPdEchoLevel2, &TfrPdDop::edPdEchoLevel2Change, &PdSettings::el2, kEchoTimeMax);
    connect(btNotifys, &QPushButton::clicked, this, &TfrPdDop::btNotifysClick);
}

// Fill sets no flag of its own. The toggles and text changes it causes are ignored only because
// fillPdPage calls it while the main window's m_filling is set.
void TfrPdDop::Fill(const PdSettings &s) {
    cbPdAruEnable->setChecked(s.aru);
    edPdAruLevel->setText(IntToText(s.arl));
    edPdAruTimeOn->setText(IntToText(s.ton));
    edPdAruTimeOff->setText(IntToText(s.tof));
    cbPdAruSpdEnable->setChecked(s.spd);
    cbPdAruSpdLevel->setText(IntToText(s.spl));
    cbPdEchoType->setCurrentText(EchoTypeText(s.etp));
    edPdEchoLevel1->setText(IntToText(s.el1));
    edPdEchoLevel2->setText(IntToText(s.el2));
}

template <class Field>
void TfrPdDop::guard(QLineEdit *edit, void (TfrPdDop::*handler)(), Field PdSettings::*field, int max) {
    // The guard gets four callbacks: the filling test, the stored value's text (empty with no
    // project) to restore, a refusal check for 0..max, and the handler that stores.
    NumberEditGuard::Attach(
        edit, {[this] { return m_mainView.IsFilling(); },
               [this, field] {
                   // The member pointer field picks the same PdSettings member the handler writes,
                   // so the text restored is the stored value.
                   return m_session.IsProjectOpen() ? QString::fromUtf8(IntToText(m_session.project().settings.*field))
                                                 : QString();
               },
               [max](const std::string &t) { return IntegerRefusal(t, 0, max); }, [this, handler] { (this->*handler)(); },
               {}});
}

// With no project open the settings are only the defaults of a closed project:
// an edit there would mark a project modified that does not exist.
PdSettings *TfrPdDop::target() {
    // The result is also null while the main page is filling, which covers Fill, and while the
    // project is locked.
    if (m_mainView.IsFilling() || !m_session.IsProjectOpen() || !m_session.IsProjectEditable())
        return nullptr;
    return &m_session.project().settings;
}

// The clamp bound is the same kPdDopMax that the guards check, so an accepted text is never cut
// further.
void TfrPdDop::storeNumber(uint16_t &field, QLineEdit *edit) {
    if (StoreChanged(field, uint16_t(ClampIntText(edit->text().toStdString(), 0, kPdDopMax))))
        m_session.MarkModified();
}

// Echo times are clamped to 0..kEchoTimeMax, the same bound their guards check, and stored as
// int16_t.
void TfrPdDop::storeEcho(int16_t &field, QLineEdit *edit) {
    if (StoreChanged(field, int16_t(ClampIntText(edit->text().toStdString(), 0, kEchoTimeMax))))
        m_session.MarkModified();
}

void TfrPdDop::cbPdAruEnableClick() {
    // With a null target nothing is compared or stored.
    if (PdSettings *s = target(); s && StoreChanged(s->aru, cbPdAruEnable->isChecked()))
        m_session.MarkModified();
}

void TfrPdDop::edPdAruLevelChange() {
    if (PdSettings *s = target())
        storeNumber(s->arl, edPdAruLevel);
}

void TfrPdDop::edPdAruTimeOnChange() {
    if (PdSettings *s = target())
        storeNumber(s->ton, edPdAruTimeOn);
}

void TfrPdDop::edPdAruTimeOffChange() {
    if (PdSettings *s = target())
        storeNumber(s->tof, edPdAruTimeOff);
}

void TfrPdDop::cbPdAruSpdEnableClick() {
    if (PdSettings *s = target(); s && StoreChanged(s->spd, cbPdAruSpdEnable->isChecked()))
        m_session.MarkModified();
}

void TfrPdDop::cbPdAruSpdLevelChange() {
    if (PdSettings *s = target())
        storeNumber(s->spl, cbPdAruSpdLevel);
}

void TfrPdDop::cbPdEchoTypeChange() {
    // The echo type is stored as EchoTypeFromText of the combo text, and Fill shows it back
    // through EchoTypeText.
    if (PdSettings *s = target(); s && StoreChanged(s->etp, EchoTypeFromText(cbPdEchoType->currentText().toStdString())))
        m_session.MarkModified();
}

void TfrPdDop::edPdEchoLevel1Change() {
    if (PdSettings *s = target())
        storeEcho(s->el1, edPdEchoLevel1);
}

void TfrPdDop::edPdEchoLevel2Change() {
    if (PdSettings *s = target())
        storeEcho(s->el2, edPdEchoLevel2);
}

void TfrPdDop::btNotifysClick() {
    // With no notify editor, the button does nothing.
    if (TfrNotifys *editor = m_mainView.notifyEditor())
        editor->ShowEditor();
}
