/*
 * Owns the project, the serial port, its link, the device protocol and the line, and wires them
 * together in the constructor. Start applies the settings file and opens the port; Stop runs once,
 * aborting the line's job, closing the port and, if Start ran, writing the settings back. Each job
 * first takes the line and then opens the port, giving the line back if the port refuses. A
 * command-repeat job gives the line back in onRepeatsEnded, and the AL sweep when its finished
 * signal fires. Closing the project aborts only the jobs tied to it and bumps the epoch, and New
 * and Load close first.
 */
#include "session.h"

#include <QFile>

#include "TCommPort.h"
#include "baud_rates.h"
#include "command_exchange.h"
#include "device_protocol.h"
#include "line_texts.h"
#include "port_return_watch.h"
#include "port_texts.h"
#include "project_file.h"
#include "serial_device.h"
#include "session_texts.h"
#include "session_view_relay.h"
#include "tcommport_link.h"
#include "text_utils.h"

namespace {
// QFile::encodeName gives the path in the local 8-bit file-name encoding, so the std::string file
// functions open the same file Qt would.
std::string localPath(const QString &path) {
    return QFile::encodeName(path).toStdString();
}
} // namespace

Session::Session(const SessionOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_project(std::make_unique<Project>()),
      m_comPort(std::make_unique<TCommPort>(this)), m_line([this](const QString &t) { Log(t); }) {
    // The tables are reset before the protocol gets a pointer to the project, a few lines below.
    ResetProject(*m_project);
    m_settingsPath = options.settingsPath.isEmpty() ? SettingsFilePath() : options.settingsPath;
    // Port -1 (none), 19200 bit/s, 8 data bits; a frame never needs more than these rings.
    m_comPort->SetComNumber(-1);
    m_comPort->SetBaudRate(TCommPort::cbr19200);
    m_comPort->SetDataBits(8);
    m_comPort->SetIBuffSize(2048);
    m_comPort->SetOBuffSize(4096);

    // The exchange sends through this link; incoming port data reaches the exchange through
    // ConnectDataReceived.
    m_link = std::make_unique<TCommPortLink>(*m_comPort);
    m_viewRelay = std::make_unique<SessionViewRelay>(*this);
    m_protocol = std::make_unique<DeviceProtocol>(m_project.get(), m_viewRelay.get(), LogSinkFn(), options.timings);
    m_protocol->Exchange().SetPort(m_link.get());
    ConnectDataReceived(*m_comPort, m_protocol->Exchange());
    connect(&m_protocol->Exchange(), &CommandExchange::repeatsEnded, this, &Session::onRepeatsEnded);
    // The AL sweep holds the line from its first request to its closing line.
    m_protocol->SetSweepGate([this](uint8_t) { return m_line.Take(LineJob::AlSweep); });
    connect(&m_protocol->Sweep(), &AlSweep::finished, this, [this] { m_line.Release(LineJob::AlSweep); });
    // m_repeatJob is cleared before StopRepeats. If repeatsEnded then fires, onRepeatsEnded finds
    // None and neither releases the line nor emits readFinished.
    connect(&m_line, &Line::abortRequested, this, [this](LineJob job) {
        if (job == LineJob::AlSweep)
            m_protocol->Sweep().Stop();
        if (job == m_repeatJob) {
            m_repeatJob = LineJob::None;
            m_protocol->Exchange().StopRepeats();
        }
    });

    // A port whose device went away has closed itself: whatever ran on it has ended.
    connect(m_comPort.get(), &TCommPort::OnClose, this, [this] {
        // Stop closes the port itself; after that no state change is reported.
        if (!m_stopped)
            emit portStateChanged(false);
    });
    // Parented to the session, so Qt deletes it.
    m_portWatch = new PortReturnWatch(*m_comPort, options.timings.portReturnCheckMs, this);
    connect(m_comPort.get(), &TCommPort::OnDeviceGone, this, &Session::onPortDeviceGone);
    connect(m_portWatch, &PortReturnWatch::notBack, this, [this](const QString &why) { Log(why); });
    connect(m_portWatch, &PortReturnWatch::reopened, this, [this] {
        Log(DeviceBackText(m_comPort->ComNumber()));
        emit portStateChanged(true);
    });
}

Session::~Session() {
    Stop();
}

// --- run -----------------------------------------------------------------------------------

bool Session::Start() {
    // Only a started session writes settings in Stop, so the constructor's defaults never
    // overwrite the file.
    m_started = true;
    const AppSettings s = ReadAppSettings(m_settingsPath);
    m_comPort->SetComNumber(s.comNumber);
    const int rate = BaudRateIndexOf(s.speed);
    // A speed with no index falls back to 19200: for example, 12345 gives -1, and -1 gives
    // cbr19200.
    m_comPort->SetBaudRate(TCommPort::TBaudRate(rate >= 0 ? rate : int(TCommPort::cbr19200)));
    SetAddr(s.addr);
    m_scanStart = s.scanStart;
    m_scanStop = s.scanStop;
    m_confirmedWrite = s.confirmedWrite;
    const bool open = openPortAndLog();
    emit portStateChanged(open);
    return open;
}

void Session::Stop() {
    if (m_stopped)
        return;
    // The line's job is aborted while m_stopped is still false and the port still open; repeats
    // and the sweep are then stopped whatever held the line.
    m_line.Abort();
    m_stopped = true;
    m_protocol->Exchange().StopRepeats();
    m_protocol->Sweep().Stop();
    m_portWatch->Stop();
    m_comPort->SetOpen(false);
    if (m_started && m_options.writeSettings)
        WriteAppSettings(m_settingsPath, CurrentSettings());
}

// --- log ------------------------------------------------------------------------------------

void Session::Log(const QString &text) {
    // Empty texts are dropped, so callers may pass a text that turned out to have nothing to say.
    if (!text.isEmpty())
        emit logged(text);
}

// --- settings -------------------------------------------------------------------------------

AppSettings Session::CurrentSettings() const {
    AppSettings s;
    s.comNumber = m_comPort->ComNumber();
    s.speed = m_comPort->GetBaud();
    s.addr = Addr();
    s.scanStart = m_scanStart;
    s.scanStop = m_scanStop;
    s.confirmedWrite = m_confirmedWrite;
    return s;
}

int Session::Addr() const {
    return m_protocol->Exchange().Addr();
}

void Session::SetAddr(int addr) {
    m_protocol->Exchange().SetAddr(addr);
}

void Session::SetScanRange(const QString &start, const QString &stop) {
    m_scanStart = start;
    m_scanStop = stop;
}

// --- port -----------------------------------------------------------------------------------

CommandExchange &Session::exchange() {
    return m_protocol->Exchange();
}

void Session::SetProtocolView(ProtocolView *view) {
    m_viewRelay->SetTarget(view);
}

bool Session::IsPortOpen() const {
    return m_comPort->Open();
}

// Opens the port; a failure is logged with the COM number and why (not found, busy, no
// rights, with how to get them). A number below 1 means no port was chosen: nothing to say.
bool Session::openPortAndLog() {
    m_comPort->SetOpen(true);
    // A port that opened needs no watch to reopen it.
    if (m_comPort->Open()) {
        m_portWatch->Stop();
        return true;
    }
    if (m_comPort->ComNumber() >= 1)
        Log(OpenFailureText(m_comPort->ComNumber(), m_comPort->LastOpenFailure(), m_comPort->LastOpenPath()));
    return false;
}

bool Session::SetPortOpen(bool open) {
    bool result = true;
    if (open) {
        // An already open port is left as it is and counts as success. portStateChanged is emitted
        // below even when nothing changed.
        result = m_comPort->Open() || openPortAndLog();
    } else if (m_comPort->Open()) {
        m_comPort->SetOpen(false);
    }
    emit portStateChanged(m_comPort->Open());
    return result;
}

void Session::ClosePortUntilDeviceReturns() {
    // Closed first, so the watch starts from a closed port and can reopen it when its device
    // returns.
    SetPortOpen(false);
    m_portWatch->StartAfterClose();
}

void Session::SetComNumber(int number) {
    m_comPort->SetComNumber(number);
}

void Session::SetBitRate(int bitsPerSecond) {
    // An unsupported rate is ignored, and the port keeps its current rate.
    const int rate = BaudRateIndexOf(bitsPerSecond);
    if (rate >= 0)
        m_comPort->SetBaudRate(TCommPort::TBaudRate(rate));
}

void Session::onPortDeviceGone() {
    if (m_stopped)
        return;
    Log(DeviceGoneText(m_comPort->ComNumber()));
    // Whatever talked on the line has lost its listener: it ends here.
    m_line.Abort();
    m_portWatch->Start();
    emit portLost();
}

// --- jobs -----------------------------------------------------------------------------------

bool Session::ReadDevice(ReadTarget target, const BcUnit *bc, const AlLine *al) {
    // Checked before the line is taken, so a target with nothing to send neither takes the line
    // nor opens the port.
    const ReadRequest request = ReadRequestFor(target, *m_project, bc, al);
    if (!request.send)
        return false;
    if (!m_line.Take(LineJob::Read))
        return false;
    if (!SetPortOpen(true)) {
        m_line.Release(LineJob::Read);
        return false;
    }
    // Set before sending, so onRepeatsEnded knows which job's line to give back; a refused read
    // clears it and releases the line at once.
    m_repeatJob = LineJob::Read;
    if (!m_protocol->ReadSelectedDevice(target, bc, al)) {
        m_repeatJob = LineJob::None;
        m_line.Release(LineJob::Read);
        return false;
    }
    return true;
}

bool Session::SendCommandAsJob(LineJob job, uint8_t address, const QByteArray &text) {
    return RunRepeatedJob(job, [this, address, text] { m_protocol->Exchange().SendCommand(address, text); });
}

bool Session::RunRepeatedJob(LineJob job, const std::function<void()> &send) {
    if (!m_line.Take(job))
        return false;
    if (!SetPortOpen(true)) {
        m_line.Release(job);
        return false;
    }
    m_repeatJob = job;
    send();
    // The m_repeatJob check covers a send that already ended its repeats. onRepeatsEnded then
    // cleared m_repeatJob and released the line, and releasing again here is skipped.
    if (!m_protocol->Exchange().RepeatsActive() && m_repeatJob == job) {
        // Nothing went out with repeats (nothing to send): the job is over at once.
        m_repeatJob = LineJob::None;
        m_line.Release(job);
    }
    return true;
}

void Session::onRepeatsEnded(bool answered) {
    // Copied before clearing, so the release and readFinished name the job that ran.
    const LineJob job = m_repeatJob;
    if (job == LineJob::None)
        return;
    m_repeatJob = LineJob::None;
    m_line.Release(job);
    emit readFinished(job, answered);
}

bool Session::StartAlSweep(uint8_t bcAddress) {
    if (!m_line.Take(LineJob::AlSweep))
        return false;
    if (!SetPortOpen(true)) {
        m_line.Release(LineJob::AlSweep);
        return false;
    }
    // No release here: the sweep's finished signal, connected in the constructor, gives the line
    // back.
    m_protocol->Dispatcher().SetReadKind(ReadAllAl);
    m_protocol->Sweep().Start(bcAddress);
    return true;
}

// --- project --------------------------------------------------------------------------------

bool Session::EnsureProjectEditable() {
    if (IsProjectEditable())
        return true;
    Log(QString::fromUtf8(LineText::kProjectLocked));
    return false;
}

void Session::MarkProjectOpen() {
    m_projectOpen = true;
    emit projectOpened();
}

void Session::CloseProject() {
    // Jobs that belong to the project end with it; a job on the devices alone (a scan, a
    // file transfer) goes on.
    switch (m_line.Holder()) {
    case LineJob::Read:
    case LineJob::AlSweep:
    case LineJob::NetworkCheck:
    case LineJob::NetworkWrite:
    case LineJob::ScenarioRead:
    case LineJob::ScenarioWrite:
        m_line.Abort();
        break;
    default:
        break;
    }
    // A compare window still open holds data read for the old project.
    m_protocol->ProjectReplaced();
    m_projectOpen = false;
    m_modified = false;
    m_projectFileName.clear();
    ResetProject(*m_project);
    // Every close increments it, including the one inside NewProject and LoadProject, so a window
    // can notice that its record is gone.
    ++m_projectEpoch;
    emit projectClosed();
}

void Session::NewProject(const QString &name) {
    if (!EnsureProjectEditable())
        return;
    CloseProject();
    // The name is cut to the field's kPdNameSize bytes, then its control bytes are blanked.
    CopyTextUtf8(m_project->settings.nam, kPdNameSize, name.toUtf8().constData());
    BlankControlBytes(m_project->settings.nam);
    MarkProjectOpen();
    // Set after MarkProjectOpen: a new project counts as unsaved until SaveProject clears the
    // flag.
    m_modified = true;
}

ProjectLoadResult Session::LoadProject(const QString &path) {
    ProjectLoadResult result;
    // Checked before CloseProject, so a running network write keeps the project it is writing.
    if (!EnsureProjectEditable()) {
        result.error = QString::fromUtf8(LineText::kProjectLocked);
        return result;
    }
    CloseProject();
    ProjectLoadReport report;
    std::string error;
    // MarkProjectOpen is never reached on either failure, so the flag stays false and the file
    // name stays empty.
    if (!LoadProjectFile(*m_project, localPath(path), report, error)) {
        // The project was reset before reading: it stays closed.
        ResetProject(*m_project);
        result.error = QString::fromLocal8Bit(error);
        return result;
    }
    if (IsNotAProject(report)) {
        // Left closed as after a failed read, so no Save can write an empty project over it.
        ResetProject(*m_project);
        result.error = QStringLiteral("Файл «%1» не является проектом: в нём нет ни одной записи настроек, "
                                      "БС, АЛ или сценария. Проект не открыт.")
                           .arg(path);
        return result;
    }
    // The file name is taken only once the file proved to be a project.
    m_projectFileName = path;
    MarkProjectOpen();
    result.ok = true;
    result.devicesLeftOut = report.devicesLeftOut;
    result.zonesLeftOut = report.zonesLeftOut;
    return result;
}

bool Session::SaveProject(const QString &path, QString *error) {
    // An empty path fails without setting `error`.
    if (path.isEmpty())
        return false;
    // The name ProjectFileNameForSave returns is both the one written and the one remembered, not
    // necessarily `path` as given.
    const QString name = QString::fromStdString(ProjectFileNameForSave(path.toStdString()));
    std::string why;
    if (!SaveProjectFile(*m_project, localPath(name), why)) {
        if (error)
            *error = QString::fromLocal8Bit(why);
        return false;
    }
    m_projectFileName = name;
    m_modified = false;
    Log(QString::fromUtf8(kProjectFileWritten));
    return true;
}
