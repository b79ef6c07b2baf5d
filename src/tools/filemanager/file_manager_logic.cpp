#include "file_manager_logic.h"

#include <QFileInfo>
#include <cstring>
#include <utility>

#include "checksum.h"
#include "device_error_text.h"
#include "device_file_name.h"
#include "file_manager_texts.h"
#include "text_utils.h"

namespace {
constexpr char kUploadPart[] = "UPLOAD_PART";
constexpr char kDownloadPart[] = "DOWNLOAD_PART";
constexpr char kList[] = "LIST";

bool IsPdAddress(uint8_t address) {
    return address >= 250 && address <= 254;
}

int Percent(qint64 part, qint64 whole) {
    return whole > 0 ? static_cast<int>(part * 100 / whole) : 100;
}

// Frame header, length and CRC around every payload.
constexpr int kFrameOverhead = 6;

QString Fill(const char *text, const QString &name, const QString &reason) {
    QString out = QString::fromUtf8(text);
    if (out.contains(QLatin1String("%1")))
        out = out.arg(name);
    return out.replace(QLatin1String("%2"), reason);
}
} // namespace

FileManagerLogic::FileManagerLogic(FileManagerLine &line, FileManagerView &view, const ProtocolTimings &timings,
                                   QObject *parent)
    : QObject(parent), m_line(line), m_view(view), m_timings(timings) {
    // Precise: a coarse timer may fire 5% early, and the pace is what the device expects.
    for (QTimer *t : {&tmRepeat, &tmAfterCmd, &TimerSendUploadPart, &tmDownloadReply})
        t->setTimerType(Qt::PreciseTimer);
    tmDownloadReply.setSingleShot(true);
    connect(&tmDownloadReply, &QTimer::timeout, this, &FileManagerLogic::tmDownloadReplyTimer);
    tmRepeat.setObjectName(QStringLiteral("tmRepeat"));
    tmAfterCmd.setObjectName(QStringLiteral("tmAfterCmd"));
    TimerSendUploadPart.setObjectName(QStringLiteral("TimerSendUploadPart"));
    tmRepeat.setInterval(m_timings.fileRepeatIntervalMs);
    tmAfterCmd.setInterval(m_timings.fileWaitTickMs);
    TimerSendUploadPart.setInterval(m_timings.uploadPartResendMs);
    connect(&tmRepeat, &QTimer::timeout, this, &FileManagerLogic::tmRepeatTimer);
    connect(&tmAfterCmd, &QTimer::timeout, this, &FileManagerLogic::tmAfterCmdTimer);
    connect(&TimerSendUploadPart, &QTimer::timeout, this, &FileManagerLogic::TimerSendUploadPartTimer);
}

void FileManagerLogic::Log(const char *text) {
    m_view.LogFileLine(QString::fromUtf8(text));
}

void FileManagerLogic::SetProgress(int percent) {
    m_view.SetProgress(percent);
}

bool FileManagerLogic::WireName(const QString &name, QByteArray &wire) {
    if (DeviceNameToWire(name, wire))
        return true;
    m_view.ShowMessage(QString::fromUtf8(FileManagerText::kNameNotCp1251) + name);
    return false;
}

// --- repeats ---------------------------------------------------------------------------

void FileManagerLogic::SendFileCommand(const QByteArray &text, int count) {
    tmRepeat.stop();
    // Kept whole: a command cut to a fixed buffer would name another file.
    m_repeatCommand = text;
    m_repeatTag = count;
    tmRepeat.setInterval(m_timings.fileRepeatIntervalMs);
    tmRepeatTimer();
    if (m_repeatTag > 0)
        tmRepeat.start();
}

void FileManagerLogic::tmRepeatTimer() {
    if (m_repeatTag != 0) {
        m_line.SendFrame(m_address, m_repeatCommand);
        --m_repeatTag;
        return;
    }
    tmRepeat.stop();
    const bool commandEnds = m_job != Job::None;
    Log(FileManagerText::kNoReply);
    // An upload whose start was never answered is over: whoever waits for it learns so.
    if (m_upload.isOpen() && m_bytesSent == 0) {
        CloseUpload();
        m_job = Job::None;
        SetProgress(0);
        emit uploadFinished(false, QString::fromUtf8(FileManagerText::kReasonNoReply));
    }
    if (m_job != Job::Upload && m_job != Job::Download)
        m_job = Job::None;
    if (commandEnds)
        emit commandFinished(false, QString::fromUtf8(FileManagerText::kNoReply));
}

// --- the wait that ends in a new listing ------------------------------------------------

void FileManagerLogic::WaitThenList(int milliseconds, bool reconnect) {
    tmAfterCmd.stop();
    m_afterWaitCommand = kList;
    tmAfterCmd.setInterval(m_timings.fileWaitTickMs);
    tmAfterCmd.start();
    m_secondsLeft = milliseconds / 1000;
    m_view.ShowWait(m_secondsLeft);
    m_reconnect = reconnect;
}

void FileManagerLogic::tmAfterCmdTimer() {
    if (m_secondsLeft > 0) {
        --m_secondsLeft;
        m_view.ShowWait(m_secondsLeft);
        return;
    }
    tmAfterCmd.stop();
    if (m_reconnect) {
        // A rebooted PD re-enumerates its USB port: the old handle is dead.
        m_line.SetPortOpen(false);
        m_line.SetPortOpen(true);
    }
    // The log stays: what just ended, and any instruction a caller wrote after it, must be
    // readable beside the new listing.
    m_listAfterWait = true;
    BeginJob(Job::List);
    m_line.SendFrame(m_address, m_afterWaitCommand);
    SetProgress(0);
    m_view.HideWait();
}

// --- buttons ---------------------------------------------------------------------------

void FileManagerLogic::BeginJob(Job job, const QString &name) {
    // A new command ends the wait before a listing: that LIST would otherwise go out in the
    // middle of the new exchange and talk over a reply. A reboot's wait still reopens the port.
    if (tmAfterCmd.isActive() && !m_reconnect) {
        tmAfterCmd.stop();
        m_view.HideWait();
    }
    m_job = job;
    m_jobName = name;
    m_toldError.clear();
}

void FileManagerLogic::List() {
    m_listAfterWait = false;
    BeginJob(Job::List);
    SendFileCommand(kList, m_timings.fileRepeatTransmissions);
}

void FileManagerLogic::Format() {
    BeginJob(Job::Format);
    SendFileCommand("FORMAT", m_timings.fileRepeatTransmissions);
}

bool FileManagerLogic::Delete(const QString &name) {
    QByteArray wire;
    if (name.isEmpty() || !WireName(name, wire))
        return false;
    BeginJob(Job::Delete, name);
    SendFileCommand("DELETE" + wire, m_timings.fileRepeatTransmissions);
    return true;
}

void FileManagerLogic::Reboot() {
    const bool reconnect = IsPdAddress(m_address);
    BeginJob(Job::Reboot);
    m_line.SendFrame(m_address, "REBOOT");
    if (reconnect)
        m_line.SetPortOpen(false);
    Log(FileManagerText::kRebooting);
    WaitThenList(m_timings.fileRebootWaitMs, reconnect);
    if (reconnect)
        emit commandFinished(true, QString());
}

bool FileManagerLogic::StartUpload(const QString &path, const QString &deviceName) {
    QByteArray wireName;
    if (!WireName(deviceName, wireName))
        return false;
    // A device node or a named pipe is refused before a byte of it is read: summing
    // /dev/zero never ends, and a pipe blocks until someone writes into it.
    if (!QFileInfo(path).isFile()) {
        m_view.ShowMessage(QString::fromUtf8(FileManagerText::kCannotOpenUpload));
        return false;
    }
    CloseUpload();
    m_upload.setFileName(path);
    if (!m_upload.open(QIODevice::ReadOnly)) {
        m_view.ShowMessage(QString::fromUtf8(FileManagerText::kCannotOpenUpload));
        return false;
    }
    const uint64_t sum = FileByteSum(QFile::encodeName(path).toStdString());
    m_uploadSize = m_upload.size();
    m_uploadName = deviceName;
    SetProgress(0);
    m_bytesSent = 0;
    BeginJob(Job::Upload, deviceName);
    const QByteArray command = "UPLOAD size:" + QByteArray::number(m_uploadSize) +
                               " crc:" + QByteArray::number(static_cast<qulonglong>(sum)) + " file:" + wireName;
    SendFileCommand(command, m_timings.fileRepeatTransmissions);
    SetProgress(0);
    return true;
}

bool FileManagerLogic::StartDownload(const QString &deviceName, const QString &localPath) {
    QByteArray wireName;
    if (deviceName.isEmpty() || !WireName(deviceName, wireName))
        return false;
    if (!m_download.Begin(localPath)) {
        m_view.ShowMessage(QString::fromUtf8(FileManagerText::kCannotCreateDownload));
        return false;
    }
    tmRepeat.stop();
    BeginJob(Job::Download, deviceName);
    m_downloadName = deviceName;
    m_downloadPath = localPath;
    m_downloadCommand = "DOWNLOAD" + wireName;
    m_restarts = 0;
    m_downloadAnswered = false;
    BeginDownloadAttempt();
    return true;
}

// --- replies ---------------------------------------------------------------------------

bool FileManagerLogic::HandleFileReply(const uint8_t *payload, int length) {
    tmRepeat.stop();
    if (!payload || length <= 0)
        return false;
    // A private copy ends with a NUL, so the text tests stop at the payload's end.
    const QByteArray copy(reinterpret_cast<const char *>(payload), length);
    const char *text = copy.constData();
    const size_t size = static_cast<size_t>(length);
    auto starts = [&](const char *keyword) { return StartsWith(text, size, keyword); };
    auto behind = [&](const char *keyword) {
        return std::pair(payload + std::strlen(keyword), length - static_cast<int>(std::strlen(keyword)));
    };
    // The acknowledgement of the command under way ends it; the same reply at another time
    // (a late one, or the listing after a wait) ends nothing.
    const Job job = m_job;
    bool acknowledged = false;

    if (starts("OK_FORMAT")) {
        Log(FileManagerText::kFormatDone);
        WaitThenList(m_timings.fileListAfterChangeMs, false);
        acknowledged = job == Job::Format;
    } else if (starts("OK_LIST")) {
        const auto [rest, count] = behind("OK_LIST");
        OnListing(rest, count);
        acknowledged = job == Job::List;
    } else if (starts("OK_REBOOT")) {
        Log(FileManagerText::kRebootDone);
        WaitThenList(m_timings.fileRebootWaitMs, true);
        acknowledged = job == Job::Reboot;
    } else if (starts("OK_DELETE")) {
        Log(FileManagerText::kDeleteDone);
        WaitThenList(m_timings.fileListAfterDeleteMs, false);
        acknowledged = job == Job::Delete;
    } else if (starts("OK_UPLOAD_FINISH")) {
        OnUploadFinish();
    } else if (starts("OK_UPLOAD")) {
        OnUploadReply();
    } else if (starts("OK_DOWNLOAD_FINISH")) {
        OnDownloadFinish();
    } else if (starts("OK_DOWNLOAD_PART")) {
        const auto [rest, count] = behind("OK_DOWNLOAD_PART");
        OnDownloadPart(rest, count);
    } else if (starts("OK_DOWNLOAD")) {
        OnDownloadStart(text + std::strlen("OK_DOWNLOAD"));
    } else if (starts("ERROR_")) {
        return OnDeviceError(QByteArray(reinterpret_cast<const char *>(payload), length));
    } else {
        return false;
    }
    if (!starts("OK_UPLOAD") && !starts("OK_DOWNLOAD") && m_job != Job::Upload && m_job != Job::Download)
        m_job = Job::None;
    if (acknowledged)
        emit commandFinished(true, QString());
    return true;
}

// An ERROR_ reply to the file command or transfer under way: one line in plain words, the
// transfer ended. A repeat of the command may bring the same reply again; it is taken
// without a second line. An ERROR_ nobody here asked for is left to the main log.
bool FileManagerLogic::OnDeviceError(const QByteArray &reply) {
    const QString reason = DeviceErrorReason(reply);
    if (m_upload.isOpen()) {
        UploadFailed(reason, FileManagerText::kUploadFailed);
    } else if (m_download.IsOpen()) {
        FailDownload(Fill(FileManagerText::kDownloadFailed, m_downloadName, reason));
    } else if (m_job != Job::None && m_job != Job::Upload && m_job != Job::Download) {
        const char *text = m_job == Job::List     ? FileManagerText::kListFailed
                           : m_job == Job::Format ? FileManagerText::kFormatFailed
                           : m_job == Job::Delete ? FileManagerText::kDeleteFailed
                                                  : FileManagerText::kRebootFailed;
        const QString line = Fill(text, m_jobName, reason);
        m_view.LogFileLine(line);
        m_job = Job::None;
        m_toldError = reply;
        emit commandFinished(false, line);
        return true;
    } else {
        return !m_toldError.isEmpty() && reply == m_toldError;
    }
    m_job = Job::None;
    m_toldError = reply;
    return true;
}

void FileManagerLogic::OnListing(const uint8_t *rest, int count) {
    QString text = ListingFromWire(rest, count);
    if (text.trimmed().isEmpty())
        text = QString::fromUtf8(FileManagerText::kNoFiles) + '\n';
    if (m_listAfterWait)
        m_view.AppendListing(text);
    else
        m_view.ShowListing(text);
    m_listAfterWait = false;
}

void FileManagerLogic::CloseFiles() {
    const bool transferEnds = m_upload.isOpen() || m_download.IsOpen();
    if (m_upload.isOpen()) {
        CloseUpload();
        emit uploadFinished(false, QString::fromUtf8(FileManagerText::kReasonStopped));
    }
    tmDownloadReply.stop();
    m_downloadStep = DownloadStep::Idle;
    m_download.Abort();
    m_job = Job::None;
    if (transferEnds)
        emit commandFinished(false, QString::fromUtf8(FileManagerText::kReasonStopped));
}

void FileManagerLogic::Stop() {
    tmAfterCmd.stop();
    tmRepeat.stop();
    m_view.HideWait();
    CloseFiles();
}

void FileManagerLogic::CloseUpload() {
    // A closed upload has no part left to resend.
    TimerSendUploadPart.stop();
    if (m_upload.isOpen())
        m_upload.close();
}

// --- upload ----------------------------------------------------------------------------

// The answer to the start command and to every part: the next part, or the end.
void FileManagerLogic::OnUploadReply() {
    TimerSendUploadPart.stop();
    if (!m_upload.isOpen())
        return;
    char data[kUploadPartData];
    const qint64 n = m_upload.read(data, sizeof data);
    if (n < 0) {
        UploadFailed(QString::fromUtf8(FileManagerText::kReasonReadError), nullptr);
        Log(FileManagerText::kUploadReadError);
        return;
    }
    if (n == 0) {
        UploadWhole();
        return;
    }
    m_lastPart = QByteArray(kUploadPart) + QByteArray(data, static_cast<qsizetype>(n));
    m_line.SendFrame(m_address, m_lastPart);
    m_bytesSent += n;
    // 100 % only once the device has confirmed the end.
    SetProgress(std::min(99, Percent(m_bytesSent, m_uploadSize)));
    m_partResendTag = m_timings.uploadPartResends;
    // Counted from the moment the part has left the port, not from when it was queued.
    TimerSendUploadPart.setInterval(LineTimeMs(m_lastPart.size() + kFrameOverhead, m_line.LineBaud()) +
                                    m_timings.uploadPartResendMs);
    TimerSendUploadPart.start();
}

void FileManagerLogic::UploadWhole() {
    CloseUpload();
    m_job = Job::None;
    SetProgress(100);
    Log(FileManagerText::kUploadDone);
    emit uploadFinished(true, QString());
    WaitThenList(m_timings.fileListAfterChangeMs, false);
    emit commandFinished(true, QString());
}

void FileManagerLogic::UploadFailed(const QString &reason, const char *logText) {
    CloseUpload();
    m_job = Job::None;
    SetProgress(0);
    const QString line = logText ? Fill(logText, m_uploadName, reason) : reason;
    if (logText)
        m_view.LogFileLine(line);
    emit uploadFinished(false, reason);
    emit commandFinished(false, line);
}

void FileManagerLogic::TimerSendUploadPartTimer() {
    if (m_partResendTag == 0) {
        // The last resend went unanswered too: the upload is over, and says so, rather than
        // stalling with the file open.
        TimerSendUploadPart.stop();
        UploadFailed(QString::fromUtf8(FileManagerText::kReasonNoReply), FileManagerText::kUploadFailed);
        return;
    }
    --m_partResendTag;
    m_line.SendFrame(m_address, m_lastPart);
}

// Nothing to finish when no upload runs: a late or repeated FINISH must not report a
// success the user did not ask for.
void FileManagerLogic::OnUploadFinish() {
    if (!m_upload.isOpen())
        return;
    UploadWhole();
}

// --- download ------------------------------------------------------------------------

void FileManagerLogic::BeginDownloadAttempt() {
    m_expectedSum = 0;
    m_receivedSum = 0;
    m_downloadSize = 0;
    m_bytesReceived = 0;
    m_downloadStep = DownloadStep::FirstStart;
    SendDownloadRequest(m_downloadCommand);
}

// The reply is awaited for the request's and a full reply's line time plus a margin.
void FileManagerLogic::SendDownloadRequest(const QByteArray &payload) {
    const int baud = m_line.LineBaud();
    tmDownloadReply.start(LineTimeMs(payload.size() + kFrameOverhead, baud) +
                          LineTimeMs(m_timings.downloadPartBytes + 16 + kFrameOverhead, baud) +
                          m_timings.downloadReplyMarginMs);
    m_line.SendFrame(m_address, payload);
}

void FileManagerLogic::tmDownloadReplyTimer() {
    if (m_download.IsOpen())
        DownloadLost();
}

// "OK_DOWNLOAD size:%d crc:%s file:%s". The first answer asks "DOWNLOAD" once more, the
// second asks for the first part; each resets the device's read position to the start.
void FileManagerLogic::OnDownloadStart(const char *rest) {
    const bool first = m_downloadStep == DownloadStep::FirstStart;
    if (!m_download.IsOpen() || (!first && m_downloadStep != DownloadStep::SecondStart))
        return; // late, or for a download that is over
    tmDownloadReply.stop();
    m_downloadAnswered = true;
    const size_t restLength = std::strlen(rest);
    const char *size = FindAfter(rest, restLength, "size:");
    // Without a size nothing tells a whole file from a cut one.
    if (!size || TextToInt(size) < 0) {
        FailDownload(QString::fromUtf8(FileManagerText::kDownloadNoSize));
        return;
    }
    m_downloadSize = TextToInt(size);
    // No digits behind "crc:" read as 0: no sum to check, as when none is announced.
    const char *crc = FindAfter(rest, restLength, "crc:");
    m_expectedSum = crc ? TextToUInt64(crc) : 0;
    if (first) {
        m_downloadStep = DownloadStep::SecondStart;
        SendDownloadRequest(m_downloadCommand);
        return;
    }
    SetProgress(0);
    if (m_downloadSize == 0) {
        FinishDownload();
        return;
    }
    m_downloadStep = DownloadStep::Part;
    SendDownloadRequest(kDownloadPart);
}

// Parts carry no offset: an empty part before the announced size, or one that runs past
// it, means a part went missing on the way.
void FileManagerLogic::OnDownloadPart(const uint8_t *data, int count) {
    if (!m_download.IsOpen() || m_downloadStep != DownloadStep::Part)
        return;
    tmDownloadReply.stop();
    if (count <= 0 || m_bytesReceived + count > m_downloadSize) {
        DownloadLost();
        return;
    }
    if (!m_download.Write(reinterpret_cast<const char *>(data), count)) {
        FailDownload(QString::fromUtf8(FileManagerText::kDownloadSaveError));
        return;
    }
    for (int i = 0; i < count; ++i)
        m_receivedSum += data[i];
    m_bytesReceived += count;
    if (m_bytesReceived < m_downloadSize) {
        SetProgress(Percent(m_bytesReceived, m_downloadSize));
        SendDownloadRequest(kDownloadPart);
        return;
    }
    FinishDownload();
}

// A finish with fewer bytes than announced leaves a hole.
void FileManagerLogic::OnDownloadFinish() {
    if (!m_download.IsOpen() || m_downloadStep == DownloadStep::Idle)
        return;
    tmDownloadReply.stop();
    if (m_downloadStep == DownloadStep::Part && m_bytesReceived == m_downloadSize)
        FinishDownload();
    else
        DownloadLost();
}

void FileManagerLogic::DownloadLost() {
    tmDownloadReply.stop();
    if (m_restarts >= m_timings.downloadRestarts) {
        FailDownload(QString::fromUtf8(m_downloadAnswered ? FileManagerText::kDownloadGaveUp
                                                          : FileManagerText::kNoReply));
        return;
    }
    ++m_restarts;
    m_view.LogFileLine(QString::fromUtf8(FileManagerText::kDownloadRestart)
                           .arg(m_restarts)
                           .arg(m_timings.downloadRestarts));
    // A fresh temporary file: the bytes of the lost attempt must not stay in front.
    if (!m_download.Begin(m_downloadPath)) {
        FailDownload(QString::fromUtf8(FileManagerText::kDownloadSaveError));
        return;
    }
    SetProgress(0);
    BeginDownloadAttempt();
}

// The user's file stays as it was; the temporary file goes.
void FileManagerLogic::FailDownload(const QString &text) {
    tmDownloadReply.stop();
    m_downloadStep = DownloadStep::Idle;
    m_download.Abort();
    m_job = Job::None;
    SetProgress(0);
    m_view.LogFileLine(text);
    emit commandFinished(false, text);
}

// Whole: every announced byte is here and, when a sum was announced, it matches. Only
// then does the file go under the chosen name.
void FileManagerLogic::FinishDownload() {
    tmDownloadReply.stop();
    m_downloadStep = DownloadStep::Idle;
    m_job = Job::None;
    if (m_expectedSum != 0 && m_receivedSum != m_expectedSum) {
        m_download.Abort();
        SetProgress(0);
        Log(FileManagerText::kDownloadSumBad);
        Log(FileManagerText::kDownloadNotSaved);
        WaitThenList(m_timings.fileListAfterChangeMs, false);
        emit commandFinished(false, QString::fromUtf8(FileManagerText::kDownloadSumBad));
        return;
    }
    if (!m_download.Commit()) {
        Log(FileManagerText::kDownloadSaveError);
        emit commandFinished(false, QString::fromUtf8(FileManagerText::kDownloadSaveError));
        return;
    }
    SetProgress(100);
    Log(FileManagerText::kDownloadEnded);
    Log(FileManagerText::kDownloadSumOk);
    WaitThenList(m_timings.fileListAfterChangeMs, false);
    emit commandFinished(true, QString());
}
