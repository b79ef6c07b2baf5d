// The main window's life cycle and the small services the other windows call.
#include "TfrMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include "TfrAlDop.h"
#include "TfrInputVal.h"
#include "TfrPdDop.h"
#include "app_texts.h"
#include "device_protocol.h"
#include "file_manager_api.h"
#include "file_version.h"
#include "log_stamp.h"
#include "main_window_view.h"
#include "network_check/tfr_network_check.h"
#include "network_read/network_read_tool.h"
#include "network_write/network_write_tool.h"
#include "scanner/tfr_scan.h"
#include "session.h"
#include "voltage/open_voltage_window.h"

void TfrMain::AttachWindows(TfrInputVal *inputVal, TfrPdDop *pdDop, TfrAlDop *alDop) {
    m_inputVal = inputVal;
    m_pdDop = pdDop;
    m_alDop = alDop;
    m_qtDialogs->setInputWindow(inputVal);
}

// Tests put a scripted answerer here; nullptr restores the real dialogs.
void TfrMain::SetDialogs(Dialogs *dialogs) {
    m_session.SetDialogs(dialogs ? dialogs : m_qtDialogs.get());
}

Dialogs &TfrMain::dialogs() {
    return m_session.dialogs();
}

void TfrMain::SetScanRange(const QString &start, const QString &stop) {
    m_session.SetScanRange(start, stop);
}
const QString &TfrMain::ScanStart() const {
    return m_session.ScanStart();
}
const QString &TfrMain::ScanStop() const {
    return m_session.ScanStop();
}
bool TfrMain::IsModified() const {
    return m_session.IsModified();
}
void TfrMain::MarkModified() {
    m_session.MarkModified();
}
bool TfrMain::IsProjectOpen() const {
    return m_session.IsProjectOpen();
}
const QString &TfrMain::ProjectFileName() const {
    return m_session.ProjectFileName();
}
uint64_t TfrMain::ProjectEpoch() const {
    return m_session.ProjectEpoch();
}
bool TfrMain::NetworkWriteRunning() const {
    return m_session.line().Holds(LineJob::NetworkWrite);
}

// Every line of the core's log lands here (session.logged), dated.
void TfrMain::LogInfo(const QString &text) {
    m_session.Log(text);
}

void TfrMain::SetProjectOpen(bool open) {
    if (open)
        m_session.MarkProjectOpen();
    else
        m_session.CloseProject(); // showProjectClosed follows through projectClosed
    for (QAction *a : {bbNew, miNew, bbOpen, miLoad})
        a->setEnabled(true);
    for (QAction *a : {bbSave, bbSaveAs, miSave, miSaveKak, miCloseProject, miChangeProjectName, miSaveTALVIK})
        a->setEnabled(open);
    miCheckNetwork->setEnabled(open);
    if (open)
        RebuildNetworkTree();
    refreshLineControls();
    showProjectName();
}

void TfrMain::showProjectClosed() {
    setDeviceButtonsEnabled(false);
    pcMain->setCurrentWidget(tsEmpty);
    clearSelection();
    tvNetwork->clear();
    pnFooter->clear();
    for (QAction *a : {bbSave, bbSaveAs, miSave, miSaveKak, miCloseProject, miChangeProjectName, miSaveTALVIK})
        a->setEnabled(false);
    miCheckNetwork->setEnabled(false);
    showProjectName();
    emit projectTablesChanged();
    emit projectClosed();
}

// The name lives in the PD's settings record, so a PD copied from the device renames the project.
void TfrMain::showProjectName() {
    pnProjectName->setText(QString::fromUtf8(m_project->settings.nam));
}

QString TfrMain::InputValue(const QString &prompt, const QString &defaultText) {
    return dialogs().inputValue(prompt, defaultText);
}

void TfrMain::closeEvent(QCloseEvent *event) {
    // A write or transfer broken off half-way leaves devices with half a configuration.
    if (!askStopRunningJobs()) {
        event->ignore();
        return;
    }
    // Closing goes on unless the user wanted to save and the save did not happen.
    if (AskSaveChanges())
        event->accept();
    else
        event->ignore();
}

void TfrMain::miAboutClick() {
    FileVersion v;
    const std::string exe = QCoreApplication::applicationFilePath().toStdString();
    QString version = QStringLiteral("?");
    if (GetFileVersion(exe, v))
        version = QString::number(v.major) + '.' + QString::number(v.minor);
    dialogs().information(QString::fromUtf8(kAppTitle), QStringLiteral("Программа: ") + QString::fromUtf8(kAppTitle) +
                                                            "\r\n" + QStringLiteral("Версия: ") + version);
}

void TfrMain::btPdDopClick() {
    if (m_pdDop && m_session.EnsureProjectEditable()) {
        m_pdDop->show();
        m_pdDop->raise();
    }
}

void TfrMain::btAlDopClick() {
    if (m_alDop && m_session.EnsureProjectEditable()) {
        m_alDop->show();
        m_alDop->raise();
    }
}

BcUnit *TfrMain::SelectedBcUnit() {
    if (m_selBc < 0 || m_selBc >= m_project->bcCount)
        return nullptr;
    return &m_project->bcUnits[m_selBc];
}

AlLine *TfrMain::SelectedAlLine() {
    if (m_selAl < 0 || m_selAl >= m_project->alCount)
        return nullptr;
    return &m_project->alLines[m_selAl];
}

void TfrMain::clearSelection() {
    m_selBc = -1;
    m_selAl = -1;
}

// The tool windows plug in here.
void TfrMain::btGetVoltageClick() {
    OpenVoltageWindow(m_session, *m_services, m_view->ScanVoltage());
}
void TfrMain::miScanerClick() {
    if (TfrScan *scan = m_view->ScanVoltage().scan)
        scan->Open();
}
void TfrMain::miUpgradePDClick() {
    if (m_networkWrite)
        m_networkWrite->UpgradeFirmware(FirmwareTarget::Pd);
}
void TfrMain::miUpgradeBCClick() {
    if (m_networkWrite)
        m_networkWrite->UpgradeFirmware(FirmwareTarget::Bc);
}
void TfrMain::miSaveTALVIKClick() {
    if (m_networkWrite)
        m_networkWrite->SaveToTalvik();
}

void TfrMain::AttachNetworkWrite(NetworkWriteTool *tool) {
    m_networkWrite = tool;
    if (tool)
        connect(tool, &NetworkWriteTool::checkNetworkRequested, this, &TfrMain::miCheckNetworkClick);
}

void TfrMain::AttachScanVoltageWindows(const ScanVoltageWindows &windows) {
    m_view->SetScanVoltageWindows(windows);
}

void TfrMain::ShowSelectedNodeAgain() {
    tvNetworkClick(tvNetwork->currentItem());
}

// The file manager on the selected PD or BC; other nodes have no files.
void TfrMain::btFileManagerClick() {
    const BcUnit *bc = SelectedBcUnit();
    const NodeKind kind = SelectedNodeKind();
    if (m_fileManager && (kind == NodeKind::Pd || (kind == NodeKind::Bc && bc)))
        m_fileManager->OpenForDevice(kind == NodeKind::Pd ? m_project->settings.adr : bc->adr);
}

// "Сверить сеть с проектом": the check's own window reads and reports.
void TfrMain::miCheckNetworkClick() {
    if (m_networkCheck)
        m_networkCheck->StartCheck();
}

// "Прочитать сеть в новый проект": the read asks, reads and opens the project itself.
void TfrMain::miReadNetworkClick() {
    if (m_networkRead)
        m_networkRead->Start();
}
