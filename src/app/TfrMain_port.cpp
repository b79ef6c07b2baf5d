// Construction, FormCreate/FormDestroy, and the window's side of the session core: its
// log, its port state and its line.
#include <QAction>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeWidget>

#include "TCommPort.h"
#include "TfrAlDop.h"
#include "TfrMain.h"
#include "TfrPdDop.h"
#include "device_protocol.h"
#include "log_stamp.h"
#include "main_window_view.h"
#include "notify/tfr_notifys.h"
#include "session.h"

// m_rng is seeded once from random_device; btDeviceAddClick draws from it when it adds an AL line.
TfrMain::TfrMain(Session &session, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_project(&session.project()), m_comPort(&session.ComPort()),
      m_protocol(&session.protocol()), m_qtDialogs(std::make_unique<QtDialogs>(this, nullptr)),
      m_rng(std::random_device{}()) {
    setObjectName("TfrMain");
    // The session gets this window's dialogs before the layout is built and before FormCreate
    // calls Start.
    m_session.SetDialogs(m_qtDialogs.get());
    buildLayout();
    // The signals are connected before FormCreate, so any log or state signal emitted during Start
    // already reaches the window.
    connectSession();
    FormCreate();
}

TfrMain::~TfrMain() {
    // FormDestroy returns at once when it has already run, so a second call here has no further
    // effect.
    FormDestroy();
    // m_view is owned by this window and ends with it, so the session must drop its pointer first.
    m_session.SetProtocolView(nullptr);
    // The dialogs are cleared only while the session still holds this window's set; a set
    // installed elsewhere is left in place.
    if (&m_session.dialogs() == m_qtDialogs.get())
        m_session.SetDialogs(nullptr);
}

namespace {
// The tool windows' narrow view of the main window.
class MainWindowServices : public MainViewServices {
public:
    // Every member forwards to TfrMain. ShowProjectOpened maps onto SetProjectOpen(true).
    explicit MainWindowServices(TfrMain &main) : m_main(main) {}
    NodeKind SelectedNodeKind() const override { return m_main.SelectedNodeKind(); }
    BcUnit *SelectedBcUnit() override { return m_main.SelectedBcUnit(); }
    AlLine *SelectedAlLine() override { return m_main.SelectedAlLine(); }
    bool IsFilling() const override { return m_main.IsFilling(); }
    void ShowSelectedNodeAgain() override { m_main.ShowSelectedNodeAgain(); }
    bool SaveProject() override { return m_main.SaveProject(); }
    void ShowProjectOpened() override { m_main.SetProjectOpen(true); }
    FileManagerApi *fileManager() override { return m_main.fileManager(); }
    TfrNotifys *notifyEditor() override { return m_main.notifyEditor(); }
    QWidget *mainWidget() override { return &m_main; }

private:
    TfrMain &m_main;
};
} // namespace

void TfrMain::connectSession() {
    m_services = std::make_unique<MainWindowServices>(*this);
    m_view = std::make_unique<MainWindowView>(*this);
    m_session.SetProtocolView(m_view.get());
    connect(&m_session, &Session::logged, this, [this](const QString &text) {
        // Each line gets a LogStamp prefix, the view is scrolled to its last line, and the bare
        // text is re-emitted as infoLogged.
        mmInfo->appendPlainText(LogStamp() + ' ' + text);
        mmInfo->verticalScrollBar()->setValue(mmInfo->verticalScrollBar()->maximum());
        emit infoLogged(text);
    });
    connect(&m_session, &Session::projectClosed, this, &TfrMain::showProjectClosed);
    // A port whose device went away has closed itself: the buttons follow, and the next
    // command opens it again.
    connect(&m_session, &Session::portStateChanged, this, [this] {
        // Once FormDestroy has set m_destroyed, port and line signals no longer touch the
        // controls.
        if (!m_destroyed)
            refreshPortControls();
    });
    connect(&m_session.line(), &Line::changed, this, [this] {
        if (!m_destroyed)
            refreshLineControls();
    });
}

void TfrMain::FormCreate() {
    SetProjectOpen(false);
    // Start's result enables the three port tools only until refreshPortControls recomputes them
    // from the port and the line.
    const bool open = m_session.Start();
    miConfirmedWrite->setChecked(m_session.ConfirmedWritePace());
    for (QAction *a : {miScaner, miUpgradeBC, miUpgradePD})
        a->setEnabled(open);
}

void TfrMain::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_session.Stop();
}

int TfrMain::Addr() const {
    return m_session.Addr();
}
void TfrMain::SetAddr(int addr) {
    m_session.SetAddr(addr);
}

bool TfrMain::SetPortOpen(bool open) {
    const bool result = m_session.SetPortOpen(open);
    refreshPortControls();
    return result;
}

void TfrMain::refreshPortControls() {
    const bool isOpen = m_comPort->Open();
    const bool free = !m_session.line().IsBusy();
    // Every affected control gets BusyText as its tooltip, even when it stays enabled.
    const QString why = m_session.line().BusyText();
    for (QAction *a : {miScaner, miUpgradeBC, miUpgradePD}) {
        a->setEnabled(isOpen && free);
        a->setToolTip(why);
    }
    const NodeKind kind = SelectedNodeKind();
    const bool device = kind != NodeKind::None;
    bdReadCom->setEnabled(isOpen && free && device);
    btGetVoltage->setEnabled(isOpen && device); // polling yields to the job on the line
    // The file manager's own job running: its button brings the running window up.
    const LineJob holder = m_session.line().Holder();
    const bool fmJob = holder == LineJob::FileCommand || holder == LineJob::Firmware;
    // For example, with the port open, the line held by Firmware and a PD selected, the button
    // stays enabled although the line is busy. With an AL selected it is disabled.
    btFileManager->setEnabled(isOpen && (free || fmJob) && (kind == NodeKind::Pd || kind == NodeKind::Bc));
    for (QPushButton *b : {bdReadCom, btFileManager})
        b->setToolTip(why);
}

void TfrMain::refreshLineControls() {
    const Line &line = m_session.line();
    const bool open = m_session.IsProjectOpen();
    const bool free = !line.IsBusy();
    const QString why = line.BusyText();
    miSaveTALVIK->setEnabled(open && free);
    miSaveTALVIK->setToolTip(why);
    miCheckNetwork->setEnabled(open && free);
    miCheckNetwork->setToolTip(why);
    // Reading the network needs only a free line, not an open project.
    miReadNetwork->setEnabled(free);
    miReadNetwork->setToolTip(why);
    // While the project is written into the devices nothing may change it: what is written,
    // saved and uploaded must be one project.
    const bool editable = m_session.IsProjectEditable();
    const QString locked = editable ? QString() : why;
    if (!editable)
        for (QAction *a :
             {bbNew, miNew, bbOpen, miLoad, miChangeProjectName, bbSave, bbSaveAs, miSave, miSaveKak})
            a->setEnabled(false);
    // When unlocked, New and Open are always available, while the save actions and renaming follow
    // whether a project is open.
    if (editable) {
        for (QAction *a : {bbNew, miNew, bbOpen, miLoad})
            a->setEnabled(true);
        for (QAction *a : {bbSave, bbSaveAs, miSave, miSaveKak, miChangeProjectName})
            a->setEnabled(open);
    }
    for (QWidget *page : {tsPD, tsBC, tsAL}) {
        page->setEnabled(editable);
        page->setToolTip(locked);
    }
    // The add and delete buttons are only ever disabled here. Enabling them again is left to
    // ShowSelectedNodeAgain on unlock, which sets them for the selected node.
    if (!editable) {
        btDeviceAdd->setEnabled(false);
        btDeviceDel->setEnabled(false);
    }
    for (QPushButton *b : {btDeviceAdd, btDeviceDel})
        b->setToolTip(locked);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pdDop, m_alDop, m_notifys})
        if (w)
            w->setEnabled(editable);
    // Unlocked again: the device buttons as the selection has them.
    if (editable && m_lockedForWrite)
        ShowSelectedNodeAgain();
    // This keeps the previous lock state, so the selected node is shown again once per unlock and
    // not on every line change.
    m_lockedForWrite = !editable;
    // Line changes also refresh the port controls, since the busy state gates them as well.
    refreshPortControls();
}
