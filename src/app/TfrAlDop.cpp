/*
 * Fill keys the window to an AL line by BC address, port and project epoch, and Line() looks that
 * line up again on every use. The project is never held by pointer across calls. The session's
 * tablesChanged and projectClosed signals run checkLine, which closes the window once that lookup
 * fails. Each edit handler goes through target(), which refuses while the main view fills or the
 * project cannot be edited. Each handler marks the session modified only when a stored value
 * really changed.
 */
#include "TfrAlDop.h"

#include "dop_widgets.h"
#include "input_refusal.h"
#include "main_view_services.h"
#include "number_edit_guard.h"
#include "session.h"
#include "store_value.h"
#include "text_utils.h"
#include "value_rules.h"

TfrAlDop::TfrAlDop(Session &session, MainViewServices &mainView)
    : QDialog(mainView.mainWidget()), m_session(session), m_mainView(mainView), m_dialogs(session, this) {
    setObjectName("TfrAlDop");
    setWindowTitle(QStringLiteral("Дополнительные параметры АЛ"));
    setModal(false);
    auto *form = new QFormLayout(this);
    form->addRow(DopHeading(QStringLiteral("Эхоподавление (программное)")));
    cbAlEchoType = DopEchoTypeCombo("cbAlEchoType");
    form->addRow(QStringLiteral("Тип"), cbAlEchoType);
    edAlEchoLevel1 = DopEdit("edAlEchoLevel1");
    form->addRow(QStringLiteral("Время срабатывания, мс"), edAlEchoLevel1);
    edAlEchoLevel2 = DopEdit("edAlEchoLevel2");
    form->addRow(QStringLiteral("Время запаздывания, мс"), edAlEchoLevel2);
    // The echo type has no guard: its handler stores straight from the combo's current text.
    connect(cbAlEchoType, &QComboBox::currentTextChanged, this, &TfrAlDop::cbAlEchoTypeChange);
    // The echo times store through their guards, which mark a refused text and put back
    // the value it replaced when the user moves on.
    auto guard = [this](QLineEdit *edit, void (TfrAlDop::*handler)(), int16_t AlLine::*field) {
        // The guard's parts in order: the main view's filling test, the stored value as text (null
        // when the window has no line), the 0 to kEchoTimeMax refusal, the change handler, and no
        // put-back step.
        NumberEditGuard::Attach(edit, {[this] { return m_mainView.IsFilling(); },
                                       [this, field] {
                                           const AlLine *al = Line();
                                           return al ? QString::fromUtf8(IntToText(al->*field)) : QString();
                                       },
                                       [](const std::string &t) { return IntegerRefusal(t, 0, kEchoTimeMax); },
                                       [this, handler] { (this->*handler)(); },
                                       {}});
    };
    guard(edAlEchoLevel1, &TfrAlDop::edAlEchoLevel1Change, &AlLine::el1);
    guard(edAlEchoLevel2, &TfrAlDop::edAlEchoLevel2Change, &AlLine::el2);
    // A rebuilt tree may follow a deletion; a closed project takes every line with it.
    connect(&session, &Session::tablesChanged, this, &TfrAlDop::checkLine);
    connect(&session, &Session::projectClosed, this, &TfrAlDop::checkLine);
}

void TfrAlDop::Fill(const AlLine &al) {
    // Key and epoch are set before the controls: a handler set off by setCurrentText or setText
    // then finds this line, not the previous one.
    m_hasLine = true;
    m_bc = al.adr;
    m_prt = al.prt;
    m_epoch = m_session.ProjectEpoch();
    cbAlEchoType->setCurrentText(EchoTypeText(al.etp));
    edAlEchoLevel1->setText(IntToText(al.el1));
    edAlEchoLevel2->setText(IntToText(al.el2));
}

void TfrAlDop::LineMoved(uint8_t oldBc, uint16_t oldPrt, uint8_t newBc, uint16_t newPrt) {
    // Only a move of this window's own line is followed; other renumberings leave it untouched.
    if (m_hasLine && m_bc == oldBc && m_prt == oldPrt) {
        m_bc = newBc;
        m_prt = newPrt;
    }
}

void TfrAlDop::BcMoved(uint8_t oldBc, uint8_t newBc) {
    // A BC move keeps the port, so only the address changes.
    if (m_hasLine && m_bc == oldBc)
        m_bc = newBc;
}

AlLine *TfrAlDop::Line() {
    // The epoch check catches a replaced project. Filled at epoch 3 for BC 5 port 2, the window
    // gets null after a reload moves the epoch to 4, even if the new project has BC 5 port 2.
    if (!m_hasLine || m_epoch != m_session.ProjectEpoch() || !m_session.IsProjectOpen())
        return nullptr;
    return FindAlLine(m_session.project(), m_bc, m_prt);
}

void TfrAlDop::checkLine() {
    if (m_hasLine && !Line()) {
        // Cleared before close so later signals do not close it again.
        m_hasLine = false;
        close();
    }
}

AlLine *TfrAlDop::target() {
    // Nothing edits the project while it is written into the devices.
    if (m_mainView.IsFilling() || !m_session.IsProjectEditable())
        return nullptr;
    AlLine *al = Line();
    // A lost line closes the window here as well, without waiting for a session signal.
    if (!al)
        checkLine();
    return al;
}

void TfrAlDop::storeEcho(int16_t &field, QLineEdit *edit) {
    // The text is clamped into 0..kEchoTimeMax, and the session is marked modified only when the
    // stored value changes, so retyping the same number leaves the project unmodified.
    if (StoreChanged(field, int16_t(ClampIntText(edit->text().toStdString(), 0, kEchoTimeMax))))
        m_session.MarkModified();
}

void TfrAlDop::cbAlEchoTypeChange() {
    if (AlLine *al = target(); al && StoreChanged(al->etp, EchoTypeFromText(cbAlEchoType->currentText().toStdString())))
        m_session.MarkModified();
}

void TfrAlDop::edAlEchoLevel1Change() {
    if (AlLine *al = target())
        storeEcho(al->el1, edAlEchoLevel1);
}

void TfrAlDop::edAlEchoLevel2Change() {
    if (AlLine *al = target())
        storeEcho(al->el2, edAlEchoLevel2);
}
