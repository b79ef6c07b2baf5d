/*
 * The AL voltage window sets its target on Open but does not poll. Each measure button sends one
 * request and records in m_group1 which group of boxes the reply should fill. ShowVoltages, called
 * with the reply's set, writes the three values into that group. The copy buttons write the six
 * texts either to the selected AL line or, through the remembered BC address, to that BC's lines;
 * then they redraw the selected node and close.
 */
#include "tfr_voltage_al.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_view_services.h"
#include "session.h"

TfrVoltageAl::TfrVoltageAl(Session &session, MainViewServices &mainView)
    : VoltageWindow(session, mainView, "TfrVoltageAl", QStringLiteral("Напряжения на АЛ")) {
    auto *outer = new QVBoxLayout(this);

    auto *group1 = new QGroupBox(QStringLiteral("1. Измерение напряжения на АЛ"), this);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    auto *form1 = new QFormLayout(group1);
    edUvp = AddBox(form1, "edUvp", QStringLiteral("Напряжение на АЛ Uvp (соединение)"));
    edUtvp = AddBox(form1, "edUtvp", QStringLiteral("Напряжение на АЛ Utvp (ожидание)"));
    edUspv = AddBox(form1, "edUspv", QStringLiteral("Напряжение на динамике АЛ Usp"));
    btIzmerUvp = AddButton("btIzmerUvp", QStringLiteral("Выполнить измерение"));
    form1->addRow(btIzmerUvp);
    outer->addWidget(group1);

    auto *group2 = new QGroupBox(QStringLiteral("2. Измерение напряжения на АЛ с нажатой кнопкой"), this);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    auto *form2 = new QFormLayout(group2);
    edUk = AddBox(form2, "edUk", QStringLiteral("Напряжение на АЛ Uk (соединение)"));
    edUtk = AddBox(form2, "edUtk", QStringLiteral("Напряжение на АЛ Utk (ожидание)"));
    edUspk = AddBox(form2, "edUspk", QStringLiteral("Напряжение на динамике АЛ Usp"));
    btIzmerUk = AddButton("btIzmerUk", QStringLiteral("Выполнить измерение"));
    form2->addRow(btIzmerUk);
    outer->addWidget(group2);

    btSaveOne = AddButton("btSaveOne", QStringLiteral("Скопировать в проект значения для выбранной АЛ"));
    btSaveAll = AddButton("btSaveAll", QStringLiteral("Скопировать в проект значения для всех АЛ"));
    outer->addWidget(btSaveOne);
    outer->addWidget(btSaveAll);

    connect(btIzmerUvp, &QPushButton::clicked, this, &TfrVoltageAl::btIzmerUvpClick);
    connect(btIzmerUk, &QPushButton::clicked, this, &TfrVoltageAl::btIzmerUkClick);
    connect(btSaveOne, &QPushButton::clicked, this, &TfrVoltageAl::btSaveOneClick);
    connect(btSaveAll, &QPushButton::clicked, this, &TfrVoltageAl::btSaveAllClick);
}

void TfrVoltageAl::Open() {
    VoltageRequest request;
    if (!Prepare(ReadTarget::Al, request))
        return;
    for (QLineEdit *box : {edUvp, edUtvp, edUspv, edUk, edUtk, edUspk})
        box->setText(NoData());
    // Reached only when Prepare built a request for ReadTarget::Al from the selected BC and AL
    // line; both selections are dereferenced here.
    m_targets =
        VoltageTargets::ForAl(*m_mainView.SelectedBcUnit(), *m_mainView.SelectedAlLine(), m_session.ProjectEpoch());
    // SetTarget only records the address and command. Nothing is sent until a measure button calls
    // SendOnce.
    Poll().SetTarget(request.address, request.command); // measured on demand only
    ShowNearMain();
}

void TfrVoltageAl::ShowVoltages(AlVoltageSet set, float connected, float standby, float speaker) {
    // Connected fills the first group (Uvp, Utvp, Uspv); any other set fills the second (Uk, Utk,
    // Uspk).
    const bool group1 = set == AlVoltageSet::Connected;
    ShowVolts(group1 ? edUvp : edUk, connected);
    ShowVolts(group1 ? edUtvp : edUtk, standby);
    ShowVolts(group1 ? edUspv : edUspk, speaker);
}

void TfrVoltageAl::measure(bool group1) {
    // The group is recorded before the checks, so Target() gives the latest press even when the
    // request was refused or the port would not open.
    m_group1 = group1;
    // A measurement asked for now cannot wait for the line: refused while a job holds it.
    if (!m_session.line().PollMaySend()) {
        m_session.Log(m_session.line().BusyText());
        return;
    }
    if (m_session.SetPortOpen(true))
        Poll().SendOnce();
}

void TfrVoltageAl::btIzmerUvpClick() {
    measure(true);
}
void TfrVoltageAl::btIzmerUkClick() {
    measure(false);
}

AlVoltageTexts TfrVoltageAl::Texts() const {
    // The six texts go in form order, the first group and then the second.
    return {edUvp->text(), edUtvp->text(), edUspv->text(), edUk->text(), edUtk->text(), edUspk->text()};
}

// With no poll to stop here, a failed copy only leaves the window open. Success redraws the node
// before closing.
void TfrVoltageAl::btSaveOneClick() {
    if (!TargetsPresent())
        return;
    if (!Finish(CopyAlVoltages(*m_targets.Al(m_session.project(), m_session.ProjectEpoch()), Texts())))
        return;
    m_mainView.ShowSelectedNodeAgain();
    close();
}

// Copies the same six texts by the BC address recorded at Open, not just to the one AL record.
void TfrVoltageAl::btSaveAllClick() {
    if (!TargetsPresent())
        return;
    if (!Finish(CopyAlVoltagesToBc(m_session.project(), m_targets.BcAddress(), Texts())))
        return;
    m_mainView.ShowSelectedNodeAgain();
    close();
}
