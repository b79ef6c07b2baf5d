#pragma once
// The session core: everything that lives for the whole run, without a widget. The
// window program (TfrMain and its tool windows) and the command-line program are two
// front ends over one Session.
//
// A front end's run, in order:
//   Session s({settingsPath, timings});     // nothing is read or opened yet
//   connect(&s, &Session::logged, ...);     // every main-log line, undated
//   s.SetDialogs(&myDialogs);               // questions; NoDialogs (answers No) until then
//   s.Start();                              // reads the settings file, opens the port
//   s.LoadProject(path, &error);            // or NewProject(name); no dialog is shown
//   if (s.line().Take(LineJob::Read)) ...   // a job takes the line before its first frame,
//   s.ReadDevice(ReadTarget::Pd);           //   or use a job call that takes it itself;
//   ... readFinished(answered) ...          //   its result: protocol().Dispatcher().Received()
//   s.line().Release(LineJob::Read);        // (job calls give the line back themselves)
//   s.SaveProject(path, &error);
//   s.Stop();                               // ends the running job, closes the port,
//                                           // writes the settings file
//
// The parts:
//  - project(): the one project, its file name, modified flag and epoch (bumped whenever
//    the project is closed, replaced or reloaded, so a window holding a record can tell).
//  - ComPort(), SetPortOpen(): the serial port; protocol(): command exchange, dispatcher,
//    AL sweep on that port. The window layer shows replies through SetProtocolView().
//  - line(): one job on the line at a time (line.h), with its refusal texts (line_texts.h).
//  - dialogs(): the one Dialogs interface (session_dialogs.h).
//  - Log()/logged: the main log. Settings: Addr, scan range, COM number and speed.
//
// Jobs on top of it, without widgets, shared by both front ends: NetworkWriteJob (writing
// the project into the network, network_write_job.h) and FileJob (one file-manager
// command on one device, file_job.h).
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "app_settings.h"
#include "line.h"
#include "project.h"
#include "protocol_timings.h"
#include "read_network.h"
#include "session_dialogs.h"

class CommandExchange;
class DeviceProtocol;
class PortReturnWatch;
class ProtocolView;
class TCommPort;
class TCommPortLink;
class SessionViewRelay;

struct SessionOptions {
    // The settings file; empty: the program's usual one (SettingsFilePath()).
    QString settingsPath;
    // Every interval of the protocol and the tools; tests shrink them.
    ProtocolTimings timings = kRealTimings;
    // Whether Stop() writes the settings file back (a one-shot command may leave it alone).
    bool writeSettings = true;
};

// What LoadProject found, for the front end to tell the user.
struct ProjectLoadResult {
    bool ok = false;
    QString error;          // the message when !ok
    int devicesLeftOut = 0; // lines beyond the tables' capacity, not loaded
    int zonesLeftOut = 0;
};

class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(const SessionOptions &options = {}, QObject *parent = nullptr);
    ~Session() override;

    // --- run -------------------------------------------------------------------------
    // Reads the settings file into the port and the session, then opens the port (a
    // failure is logged with the COM number and why). Returns whether the port is open.
    bool Start();
    // Aborts the job on the line, closes the port and writes the settings file. Runs once;
    // the destructor runs it at the latest.
    void Stop();
    bool IsStopped() const { return m_stopped; }
    const ProtocolTimings &Timings() const { return m_options.timings; }

    // --- main log ----------------------------------------------------------------------
    // One line of the main log; the front end adds the date and time.
    void Log(const QString &text);
    LogSink LogSinkFn() {
        return [this](const QString &t) { Log(t); };
    }

    // --- dialogs -----------------------------------------------------------------------
    // Null restores NoDialogs. Not owned.
    void SetDialogs(Dialogs *dialogs) { m_dialogs = dialogs; }
    Dialogs &dialogs() { return m_dialogs ? *m_dialogs : m_noDialogs; }

    // --- settings ------------------------------------------------------------------------
    const QString &SettingsPath() const { return m_settingsPath; }
    // The five values as they are now (what Stop() writes).
    AppSettings CurrentSettings() const;
    // The PC's own bus address, kept as set (300 stays 300); frames carry its low byte.
    int Addr() const;
    void SetAddr(int addr);
    const QString &ScanStart() const { return m_scanStart; }
    const QString &ScanStop() const { return m_scanStop; }
    // Writing the network at the devices' confirmed pace instead of one command a second.
    bool ConfirmedWritePace() const { return m_confirmedWrite; }
    void SetConfirmedWritePace(bool on) { m_confirmedWrite = on; }
    void SetScanRange(const QString &start, const QString &stop);

    // --- port and protocol -----------------------------------------------------------------
    TCommPort &ComPort() { return *m_comPort; }
    bool IsPortOpen() const;
    // True: opens the port when it is closed and says whether it is open now (a failure is
    // logged). False: closes it; returns true. Emits portStateChanged either way.
    bool SetPortOpen(bool open);
    // Closes the port while its device restarts (a PD's reboot) and hands it to the port
    // watch, which reopens it when that device is there again.
    void ClosePortUntilDeviceReturns();
    // The COM number (-1: none) and the bit rate; both close the port (reopen with SetPortOpen).
    void SetComNumber(int number);
    void SetBitRate(int bitsPerSecond);
    DeviceProtocol &protocol() { return *m_protocol; }
    CommandExchange &exchange();
    // The window layer shows compare windows, voltage boxes, scanner lines and answers the
    // file manager's replies through this; null: nothing is shown. Not owned.
    void SetProtocolView(ProtocolView *view);

    // --- the line --------------------------------------------------------------------------
    Line &line() { return m_line; }
    // A device read with its repeats, as a job: takes the line (refused with its log line),
    // opens the port, sends the read for the target and gives the line back when a reply
    // arrives or "Нет ответа от устройства" is logged (readFinished). False when nothing
    // was sent. The record the read was for is remembered for the copy.
    bool ReadDevice(ReadTarget target, const BcUnit *bc = nullptr, const AlLine *al = nullptr);
    // A command with repeats as a job of `job` kind (scenario reads and writes): the same
    // life as ReadDevice.
    bool SendCommandAsJob(LineJob job, uint8_t address, const QByteArray &text);
    // The same for a caller that sends its own command with repeats (`send` calls
    // SendCommand once): the line is taken first and given back when the repeats end.
    bool RunRepeatedJob(LineJob job, const std::function<void()> &send);
    // The AL sweep of `bcAddress` as a job; false when the line is taken.
    bool StartAlSweep(uint8_t bcAddress);

    // --- project ---------------------------------------------------------------------------
    Project &project() { return *m_project; }
    const Project &project() const { return *m_project; }
    bool IsProjectOpen() const { return m_projectOpen; }
    bool IsModified() const { return m_modified; }
    void MarkModified() { m_modified = true; }
    void SetModified(bool modified) { m_modified = modified; }
    uint64_t ProjectEpoch() const { return m_projectEpoch; }
    const QString &ProjectFileName() const { return m_projectFileName; }
    void SetProjectFileName(const QString &name) { m_projectFileName = name; }

    // The project may change: false while the network write runs (what is written, saved
    // and uploaded must be one project). EnsureProjectEditable also logs why not.
    bool IsProjectEditable() const { return !m_line.Holds(LineJob::NetworkWrite); }
    bool EnsureProjectEditable();

    // The project's tables changed (rows added, removed or moved: an add, a delete, a copy,
    // a sweep merge, a reload): emits tablesChanged, so a window holding a record looks again.
    void NotifyTablesChanged() { emit tablesChanged(); }
    // Marks the project open (its tables are valid); emits projectOpened.
    void MarkProjectOpen();
    // Closes the project: stops the jobs tied to it, resets the tables, clears the flag and
    // file name, bumps the epoch, emits projectClosed. Asks nothing.
    void CloseProject();
    // A new empty project named `name` (cut to the name field); modified. Asks nothing.
    // NewProject and LoadProject change nothing while the network write runs (logged).
    void NewProject(const QString &name);
    // Closes the project and reads `path`. On failure the project stays closed. Asks
    // nothing: the front end asked "Сохранить изменения ?" before, if it wants to.
    ProjectLoadResult LoadProject(const QString &path);
    // Writes the project to `path` (temporary file and rename); on success takes the name,
    // clears the modified flag and logs "Файл конфигурации записан". `error` on failure.
    bool SaveProject(const QString &path, QString *error = nullptr);

signals:
    // Every line Log() writes, as it is written (no date).
    void logged(const QString &text);
    void projectOpened();
    // The project was closed (also as the first step of creating or opening one).
    void projectClosed();
    void tablesChanged();
    // The port was opened or closed (also when it closed itself: its device went away).
    void portStateChanged(bool open);
    // The port's device disappeared: the job on the line was aborted.
    void portLost();
    // A ReadDevice or SendCommandAsJob ended: a reply arrived (true) or none came (false).
    void readFinished(LineJob job, bool answered);

private:
    bool openPortAndLog();
    void onPortDeviceGone();
    void onRepeatsEnded(bool answered);

    SessionOptions m_options;
    std::unique_ptr<Project> m_project; // ~5 MB of fixed tables: on the heap
    std::unique_ptr<TCommPort> m_comPort;
    // Declared after the port: destroyed first, so nothing sends on a port that is gone.
    std::unique_ptr<TCommPortLink> m_link;
    std::unique_ptr<SessionViewRelay> m_viewRelay;
    std::unique_ptr<DeviceProtocol> m_protocol;
    PortReturnWatch *m_portWatch = nullptr; // a child
    Line m_line;
    NoDialogs m_noDialogs;
    Dialogs *m_dialogs = nullptr;

    QString m_settingsPath;
    QString m_scanStart = QStringLiteral("1");
    QString m_scanStop = QStringLiteral("255");
    bool m_confirmedWrite = false;
    bool m_started = false;
    bool m_stopped = false;

    bool m_projectOpen = false;
    bool m_modified = false;
    uint64_t m_projectEpoch = 0;
    QString m_projectFileName;
    // The job whose command repeats run now (ReadDevice, SendCommandAsJob).
    LineJob m_repeatJob = LineJob::None;
};
