#include "file_job.h"

#include <QFileInfo>
#include <QPointer>

#include "device_protocol.h"
#include "file_job_texts.h"
#include "filemanager/file_manager_texts.h"
#include "session.h"

namespace {
QString Text(const char *utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

std::vector<DeviceFileEntry> ParseListing(const QString &listing) {
    std::vector<DeviceFileEntry> out;
    for (const QString &raw : listing.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        DeviceFileEntry entry;
        entry.name = line;
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        if (blank > 0) {
            bool number = false;
            const qint64 size = line.mid(blank + 1).toLongLong(&number);
            if (number && size >= 0) {
                entry.name = line.left(blank).trimmed();
                entry.size = size;
            }
        }
        out.push_back(entry);
    }
    return out;
}

FileJob::FileJob(Session &session, uint8_t address, QObject *parent)
    : QObject(parent), m_session(session), m_address(address),
      m_fileLine(session, [this] { return m_running && m_session.line().Holds(m_job); }),
      // Told from the event loop, not from inside the logic: a front end may stop the job
      // from its progress slot.
      m_view([this](int percent) {
          if (!m_running || m_ending)
              return;
          const uint64_t run = m_run;
          QMetaObject::invokeMethod(
              this,
              [this, run, percent] {
                  if (m_running && m_run == run)
                      emit progress(percent);
              },
              Qt::QueuedConnection);
      }),
      m_logic(m_fileLine, m_view, session.Timings()) {
    m_logic.SetDeviceAddress(address);
    m_rebootReply.setSingleShot(true);
    connect(&m_rebootReply, &QTimer::timeout, this,
            [this] { onCommandFinished(false, Text(FileManagerText::kNoReply)); });
    connect(&m_logic, &FileManagerLogic::commandFinished, this, &FileJob::onCommandFinished);
    connect(&m_logic, &FileManagerLogic::uploadFinished, this, [this](bool whole, const QString &reason) {
        if (m_running && !m_ending && !whole)
            m_result.reason = reason;
    });
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        if (m_running && job == m_job)
            onAborted();
    });
}

FileJob::~FileJob() {
    if (!m_running)
        return;
    m_running = false;
    m_logic.Stop();
    if (!m_joined)
        m_session.line().Release(m_job);
}

bool FileJob::begin(const QString &deviceName, Kind kind, LineJob job) {
    if (m_running)
        return false;
    if (deviceName.isEmpty()) {
        m_result = {};
        m_result.error = Text(FileJobText::kNoDeviceName);
        return false;
    }
    return begin(kind, job);
}

bool FileJob::begin(Kind kind, LineJob job) {
    // A second command while one runs would replace the first one's result under it.
    if (m_running)
        return false;
    m_result = {};
    m_view.Clear();
    Line &line = m_session.line();
    // Only the network write hands its line over for an upload; any other holder, of the
    // same kind too, is another conversation.
    m_joined = job == LineJob::NetworkWrite && line.Holds(job);
    if (!m_joined && !line.Take(job)) {
        m_result.error = line.BusyText();
        return false;
    }
    if (!m_session.SetPortOpen(true)) {
        if (!m_joined)
            line.Release(job);
        m_joined = false;
        m_result.error = Text(FileJobText::kPortUnavailable);
        return false;
    }
    m_kind = kind;
    m_job = job;
    m_running = true;
    m_ending = false;
    ++m_run;
    // Only this device's frames, and only while the job holds the line; the rest goes on
    // to the dispatcher as before. The tap may outlive the job: it then passes everything on.
    QPointer<FileJob> self(this);
    m_session.protocol().SetReplyTap([self](const uint8_t *payload, int length, uint8_t source) {
        return self && self->takeReply(payload, length, source);
    });
    return true;
}

bool FileJob::refuse(const QString &error) {
    m_running = false;
    if (!m_joined)
        m_session.line().Release(m_job);
    m_joined = false;
    m_job = LineJob::None;
    m_result.error = error;
    return false;
}

bool FileJob::takeReply(const uint8_t *payload, int length, uint8_t source) {
    if (!m_running || source != m_address || !m_session.line().Holds(m_job))
        return false;
    m_result.answered = true;
    const bool taken = m_logic.HandleFileReply(payload, length);
    // Any reply stops the logic's repeats; one that answered another command (a late reply
    // to an earlier one) can leave it with nothing under way and nothing awaited: the
    // command would never end.
    if (m_running && !m_ending && logicQuiet())
        onCommandFinished(false, Text(FileJobText::kOtherReply));
    return taken;
}

bool FileJob::logicQuiet() const {
    return !m_logic.RepeatsActive() && !m_logic.WaitActive() && !m_logic.UploadRunning() &&
           !m_logic.DownloadRunning() && !m_logic.PartResendActive() && !m_logic.DownloadReplyAwaited() &&
           !m_rebootReply.isActive();
}

bool FileJob::List() {
    if (!begin(Kind::List, LineJob::FileCommand))
        return false;
    m_logic.List();
    return true;
}

bool FileJob::Get(const QString &deviceName, const QString &localPath) {
    if (!begin(deviceName, Kind::Get, LineJob::FileCommand))
        return false;
    m_localPath = localPath;
    if (!m_logic.StartDownload(deviceName, localPath)) {
        const bool local = m_view.message == Text(FileManagerText::kCannotCreateDownload);
        return refuse(local ? m_view.message + QStringLiteral(": ") + localPath : m_view.message);
    }
    return true;
}

bool FileJob::Put(const QString &localPath, const QString &deviceName, LineJob job) {
    if (!begin(deviceName, Kind::Put, job))
        return false;
    m_localPath = localPath;
    if (!m_logic.StartUpload(localPath, deviceName)) {
        const bool local = m_view.message == Text(FileManagerText::kCannotOpenUpload);
        return refuse(local ? m_view.message + QStringLiteral(": ") + localPath : m_view.message);
    }
    m_result.bytes = QFileInfo(localPath).size();
    return true;
}

bool FileJob::Remove(const QString &deviceName) {
    if (!begin(deviceName, Kind::Remove, LineJob::FileCommand))
        return false;
    if (!m_logic.Delete(deviceName))
        return refuse(m_view.message);
    return true;
}

bool FileJob::Format() {
    if (!begin(Kind::Format, LineJob::FileCommand))
        return false;
    m_logic.Format();
    return true;
}

bool FileJob::Reboot() {
    if (!begin(Kind::Reboot, LineJob::FileCommand))
        return false;
    m_logic.Reboot();
    // A BC answers OK_REBOOT at once; the logic itself only waits the minute out.
    if (m_running && !m_ending)
        m_rebootReply.start(m_session.Timings().fileRepeatIntervalMs);
    return true;
}

void FileJob::Stop() {
    if (!m_running)
        return;
    if (!m_ending) {
        m_result.ok = false;
        m_result.bytes = 0;
        m_result.stopped = true;
        m_result.error = Text(FileJobText::kStopped);
        m_result.reason = Text(FileManagerText::kReasonStopped);
    }
    end();
}

void FileJob::onAborted() {
    if (!m_ending) {
        m_result.ok = false;
        m_result.bytes = 0;
        m_result.stopped = true;
        m_result.error = Text(FileJobText::kAborted);
        m_result.reason = Text(FileManagerText::kReasonStopped);
    }
    end();
}

// Told from inside a reply or a timer of the logic, which may still have a step to take
// (the wait before a new listing): the job ends from the event loop, and stops that.
void FileJob::onCommandFinished(bool ok, const QString &error) {
    if (!m_running || m_ending)
        return;
    m_ending = true;
    m_rebootReply.stop();
    m_result.ok = ok;
    if (ok) {
        if (m_kind == Kind::List) {
            // The logic shows an empty listing as "Файлов нет": the device sent nothing.
            const bool none = m_view.listing == Text(FileManagerText::kNoFiles) + QLatin1Char('\n');
            m_result.listing = none ? QString() : m_view.listing;
        } else if (m_kind == Kind::Get) {
            m_result.bytes = QFileInfo(m_localPath).size();
        }
    } else {
        m_result.error = error;
        m_result.noAnswer = !m_result.answered;
        m_result.bytes = 0;
    }
    const uint64_t run = m_run;
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            if (m_running && m_run == run)
                end();
        },
        Qt::QueuedConnection);
}

void FileJob::end() {
    m_rebootReply.stop();
    m_running = false;
    m_ending = false;
    ++m_run;
    // The wait and the new listing that would follow, a transfer still open (its temporary
    // download file goes with it).
    m_logic.Stop();
    m_result.log = m_view.log;
    const LineJob job = m_job;
    m_job = LineJob::None;
    if (!m_joined)
        m_session.line().Release(job);
    m_joined = false;
    emit finished();
}
