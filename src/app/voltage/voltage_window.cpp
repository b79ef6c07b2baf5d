/*
 * Base for the voltage windows. It owns the poll, which runs at the exchange's voltage interval,
 * the window's dialogs and the copy targets a subclass records. A subclass's Open calls Prepare,
 * sets m_targets, starts or targets the poll and calls ShowNearMain; its copy button calls
 * TargetsPresent and then Finish with the copy's result. The window closes itself when the project
 * tables change or the project closes and its target record is gone; a non-spontaneous hide stops
 * the polling.
 */
#include "voltage_window.h"

#include <QFormLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app_texts.h"
#include "device_protocol.h"
#include "main_view_services.h"
#include "node_text.h"
#include "session.h"
#include "text_utils.h"

QString VoltageWindow::NoData() {
    return QStringLiteral("Нет данных");
}

VoltageWindow::VoltageWindow(Session &session, MainViewServices &mainView, const char *objectName,
                             const QString &caption)
    : QWidget(mainView.mainWidget(), Qt::Window), m_session(session), m_mainView(mainView), m_dialogs(session, this),
      m_poll(session.protocol().Exchange(), session.protocol().Exchange().Timings().voltagePollMs, this) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption);
    connect(&session, &Session::tablesChanged, this, &VoltageWindow::onProjectTablesChanged);
    connect(&session, &Session::projectClosed, this, &VoltageWindow::onProjectTablesChanged);
    // Polling yields: while another job holds the line no request goes out, and the next
    // tick after it ends asks again.
    m_poll.SetMaySend([&session] { return session.line().PollMaySend(); });
}

bool VoltageWindow::Prepare(ReadTarget target, VoltageRequest &request) {
    // A close hides the window, and hideEvent then stops the old poll before a request for the
    // newly selected node is built.
    if (isVisible())
        close(); // re-opening starts afresh for the node selected now
    request = VoltageRequestFor(target, m_session.project(), m_mainView.SelectedBcUnit(), m_mainView.SelectedAlLine());
    // A request with send false means there is nothing to ask for the current selection, and the
    // window stays closed.
    return request.send;
}

void VoltageWindow::ShowNearMain() {
    // The window is centred over the main window only the first time. The "placed" dynamic
    // property then leaves it where the user moved it on later opens.
    if (!property("placed").toBool()) {
        adjustSize();
        move(m_mainView.mainWidget()->geometry().center() - rect().center());
        setProperty("placed", true);
    }
    show();
    raise();
    activateWindow();
}

QLineEdit *VoltageWindow::AddBox(QFormLayout *form, const char *name, const QString &label) {
    auto *box = new QLineEdit(NoData(), form->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(label);
    box->setMinimumWidth(100);
    auto *caption = new QLabel(label, form->parentWidget());
    caption->setBuddy(box);
    form->addRow(caption, box);
    return box;
}

QPushButton *VoltageWindow::AddButton(const char *name, const QString &caption) {
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

void VoltageWindow::ShowVolts(QLineEdit *box, float volts) {
    box->setText(QString::fromUtf8(FloatToText(volts)));
}

// Refuses when the project may not be edited. If the target record is gone from the current
// project, it logs, closes and refuses.
bool VoltageWindow::TargetsPresent() {
    if (!m_session.EnsureProjectEditable())
        return false;
    if (m_targets.Present(m_session.project(), m_session.ProjectEpoch()))
        return true;
    m_session.Log(QStringLiteral("Напряжения не скопированы: записи, для которой открыто окно, в проекте больше нет"));
    close();
    return false;
}

// The project is marked modified whenever the copy changed anything, even if it also reports an
// error. Boxes still showing "Нет данных" are logged as skipped, not treated as errors. false
// means an error dialog was shown.
bool VoltageWindow::Finish(const VoltageCopyResult &result) {
    if (result.changed)
        m_session.MarkModified();
    if (!result.notCopied.isEmpty())
        m_session.Log(QStringLiteral("Не скопировано в проект, нет измерения («Нет данных»): ") +
                      result.notCopied.join(QStringLiteral(", ")));
    if (result.ok())
        return true;
    m_dialogs.error(QString::fromUtf8(kAppTitle), result.error);
    return false;
}

void VoltageWindow::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Minimising it or the main window, or switching the desktop, hides it only for the
    // moment (a spontaneous event): the values must stay live for when it is back.
    // Closing ends the polling for good.
    if (!event->spontaneous())
        m_poll.Stop();
}

void VoltageWindow::onProjectTablesChanged() {
    // Only an open window reacts; a hidden one already stopped polling.
    if (isVisible() && !m_targets.Present(m_session.project(), m_session.ProjectEpoch()))
        close();
}
