#pragma once
// One file-manager command on one device as a job on the session's line, without a
// window: a listing, a download, an upload (a file, a firmware image, the network's
// "pd.cfg"), a delete, a format or a reboot, through a FileManagerLogic of its own.
//
// A start takes the line (FileCommand, or the kind given to Put) and gives it back at
// every end: the device's acknowledgement (the listing shown, the file arrived whole,
// the delete, format or reboot acknowledged), its error, no reply through the repeats,
// Stop(), or the line aborted (the port lost, the program stopping). The logic's wait
// and new listing after an upload, a delete or a format are left out: the job ends at
// the acknowledgement. A start that sends nothing (the line busy, the port closed, a
// local file that cannot be used, a name the device cannot hold) returns false with
// Result().error set.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "collected_file_view.h"
#include "filemanager/file_manager_logic.h"
#include "line.h"
#include "session_file_line.h"

class Session;

struct FileJobResult {
    bool ok = false;
    bool noAnswer = false; // "Нет ответа от устройства" (no reply at all through the repeats)
    QString error;         // the Russian reason when !ok (device error text, local file problem...)
    QString listing;       // ls: the listing text as the device sent it (empty: no files)
    QStringList log;       // the lines the file manager would log
    qint64 bytes = 0;      // get/put: bytes transferred
    bool stopped = false;  // Stop() was called, or the line was aborted
    bool answered = false; // the device sent at least one frame during the command
    // An upload that did not arrive: the short reason the window puts behind "…не
    // скопирован: " ("нет ответа от устройства", "передача прервана", the device's error).
    QString reason;
};

struct DeviceFileEntry {
    QString name;
    qint64 size = -1; // -1: the line carried no size
};
// A device's listing: one file a line, "name size"; a name may hold blanks (the size is
// the last word). Blank lines are skipped.
std::vector<DeviceFileEntry> ParseListing(const QString &listing);

class FileJob : public QObject {
    Q_OBJECT
public:
    FileJob(Session &session, uint8_t address, QObject *parent = nullptr);
    ~FileJob() override;

    uint8_t Address() const { return m_address; }

    bool List();
    // Into a temporary file beside `localPath`, renamed onto it once the file is whole and
    // its sum matches; never a partial file under that name.
    bool Get(const QString &deviceName, const QString &localPath);
    // Under `job`: FileCommand, Firmware for a firmware image. NetworkWrite joins the
    // network write that holds the line (its "pd.cfg" upload): the upload runs under that
    // job and leaves the line to its owner.
    bool Put(const QString &localPath, const QString &deviceName, LineJob job = LineJob::FileCommand);
    bool Remove(const QString &deviceName);
    bool Format();
    // Sends the reboot; finishes as soon as the device accepted it (no minute's wait). A
    // PD's port closes at once (its USB port comes back anew), so a PD's reboot finishes
    // once sent and the port reopens when the PD is back.
    bool Reboot();
    void Stop();
    bool IsRunning() const { return m_running; }
    const FileJobResult &Result() const { return m_result; }

signals:
    void progress(int percent);
    void finished();

private:
    enum class Kind { List, Get, Put, Remove, Format, Reboot };
    // Takes the line, opens the port and sets the reply tap; false (error set) when not.
    bool begin(Kind kind, LineJob job);
    // The same for a command on one named file: refused, with its reason, when the name is empty.
    bool begin(const QString &deviceName, Kind kind, LineJob job);
    // The logic sent nothing after all: the line goes back, the error is the logic's message.
    bool refuse(const QString &error);
    bool takeReply(const uint8_t *payload, int length, uint8_t source);
    // Nothing under way in the logic: no repeats, no wait, no transfer, no reply awaited.
    bool logicQuiet() const;
    void onCommandFinished(bool ok, const QString &error);
    void onAborted();
    void end();

    Session &m_session;
    uint8_t m_address;
    SessionFileLine m_fileLine;
    CollectedFileView m_view;
    FileManagerLogic m_logic;
    QTimer m_rebootReply; // a BC's OK_REBOOT, which the logic does not wait for
    FileJobResult m_result;
    Kind m_kind = Kind::List;
    LineJob m_job = LineJob::None;
    bool m_joined = false; // runs under a job that took the line before
    bool m_running = false;
    bool m_ending = false; // the result is in; the end follows from the event loop
    uint64_t m_run = 0;    // which run a queued end belongs to
    QString m_localPath;
};
