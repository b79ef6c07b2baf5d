/*
 * The PD voltage window gets a request for the selected PD from the base, records which project
 * record it will write to, and polls the device. Replies arrive through ShowUb, and the OK button
 * copies the shown value into that record.
 */
#include "tfr_voltage.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_view_services.h"
#include "session.h"

TfrVoltage::TfrVoltage(Session &session, MainViewServices &mainView)
    : VoltageWindow(session, mainView, "TfrVoltage", QStringLiteral("Напряжения")) {
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edUb = AddBox(form, "edUb", QStringLiteral("Напряжение на СЛ Ub"));
    btOk = AddButton("btOk", QStringLiteral("Скопировать в проект"));
    outer->addWidget(btOk);
    connect(btOk, &QPushButton::clicked, this, &TfrVoltage::btOkClick);
}

void TfrVoltage::Open() {
    VoltageRequest request;
    if (!Prepare(ReadTarget::Pd, request))
        return;
    edUb->setText(NoData());
    // The target is tied to the current project epoch; TargetsPresent checks it against the epoch
    // again at copy time.
    m_targets = VoltageTargets::ForPd(m_session.ProjectEpoch());
    Poll().Start(request.address, request.command);
    ShowNearMain();
}

void TfrVoltage::ShowUb(float ub) {
    ShowVolts(edUb, ub);
}

void TfrVoltage::btOkClick() {
    // Polling stops before the copy so that no reply rewrites the box during it. If the copy
    // fails, the window stays open and polling restarts with the same address and request.
    Poll().Stop();
    if (!TargetsPresent())
        return;
    if (!Finish(CopyPdVoltage(*m_targets.Pd(m_session.project(), m_session.ProjectEpoch()), edUb->text()))) {
        Poll().Start(Poll().Address(), Poll().Request()); // still open: it goes on measuring
        return;
    }
    close();
    m_mainView.ShowSelectedNodeAgain();
}
