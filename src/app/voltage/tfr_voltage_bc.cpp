/*
 * The BC voltage window polls the selected BC for its two line voltages once Open has built a
 * request. Replies come through ShowLineVoltages, and the OK button copies WEST and EAST into that
 * BC's record.
 */
#include "tfr_voltage_bc.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main_view_services.h"
#include "session.h"

TfrVoltageBc::TfrVoltageBc(Session &session, MainViewServices &mainView)
    : VoltageWindow(session, mainView, "TfrVoltageBc", QStringLiteral("Напряжения на БС")) {
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    edUbw = AddBox(form, "edUbw", QStringLiteral("Напряжение на СЛ Ubw (WEST)"));
    edUbe = AddBox(form, "edUbe", QStringLiteral("Напряжение на СЛ Ube (EAST)"));
    btOk = AddButton("btOk", QStringLiteral("Скопировать в проект"));
    outer->addWidget(btOk);
    connect(btOk, &QPushButton::clicked, this, &TfrVoltageBc::btOkClick);
}

void TfrVoltageBc::Open() {
    VoltageRequest request;
    if (!Prepare(ReadTarget::Bc, request))
        return;
    edUbw->setText(NoData());
    edUbe->setText(NoData());
    m_targets = VoltageTargets::ForBc(*m_mainView.SelectedBcUnit(), m_session.ProjectEpoch());
    Poll().Start(request.address, request.command);
    ShowNearMain();
}

void TfrVoltageBc::ShowLineVoltages(float east, float west) {
    // The device sends EAST first, the reverse of the boxes' order on the form, so each value is
    // routed to its box by name.
    ShowVolts(edUbe, east);
    ShowVolts(edUbw, west);
}

void TfrVoltageBc::btOkClick() {
    // Polling stops before the copy. If the copy fails, it restarts with the same address and
    // request and the window keeps measuring. On success the node is redrawn and the window
    // closes.
    Poll().Stop();
    if (!TargetsPresent())
        return;
    BcUnit &bc = *m_targets.Bc(m_session.project(), m_session.ProjectEpoch());
    if (!Finish(CopyBcVoltages(bc, edUbw->text(), edUbe->text()))) {
        Poll().Start(Poll().Address(), Poll().Request()); // still open: it goes on measuring
        return;
    }
    m_mainView.ShowSelectedNodeAgain();
    close();
}
