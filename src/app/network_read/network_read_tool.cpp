/*
 * Reads the devices in the scanner's address range into a new project and opens it in place of the
 * open one. Start checks that the project is editable, that the line can be taken and that the
 * range parses. It then asks the save question, takes the line, opens the port, routes replies to
 * NetworkReadRun through a reply tap and starts the run with a progress window. Progress signals
 * update the counts and the devices found. On finished the tap and the line are released, then
 * openResult asks for a name and asks the save question again before replacing the project.
 * m_saveAnswer and m_epoch carry the first answer to keepOldProject, which restores the modified
 * flag when nothing was replaced.
 */
#include "network_read/network_read_tool.h"

#include <QStringList>
#include <QWidget>

#include "TCommPort.h"
#include "command_exchange.h"
#include "device_protocol.h"
#include "main_view_services.h"
#include "progress_window.h"
#include "scanner/bus_scan.h"
#include "session.h"
#include "session_texts.h"
#include "value_rules.h"

namespace {
QString Title() {
    return QStringLiteral("Чтение сети в новый проект");
}
// The same prompt as for "Новый проект".
QString NamePrompt() {
    return QStringLiteral("Введите название проекта");
}
} // namespace

NetworkReadTool::NetworkReadTool(Session &session, MainViewServices &mainView)
    : QObject(mainView.mainWidget()), m_session(session), m_mainView(mainView) {
    setObjectName("NetworkReadTool");
    // Frames go out through the session's command exchange, with its timings.
    m_run = std::make_unique<NetworkReadRun>(
        [this](uint8_t address, const QByteArray &payload) {
            return m_session.protocol().Exchange().SendFrame(address, payload);
        },
        m_session.protocol().Exchange().Timings());
    connect(m_run.get(), &NetworkReadRun::progress, this, &NetworkReadTool::onProgress);
    connect(m_run.get(), &NetworkReadRun::finished, this, &NetworkReadTool::onFinished);
    // The port lost, the program stopping: the read ends (the line is aborted).
    connect(&session.line(), &Line::abortRequested, this, [this](LineJob job) {
        if (job == LineJob::NetworkRead)
            Stop();
    });
    // Parented to the main widget, since this tool is a QObject and not a widget.
    m_progress = new TfrProgress(mainView.mainWidget());
    m_progress->setObjectName("TfrProgressNetworkRead");
    connect(m_progress, &TfrProgress::stopRequested, this, &NetworkReadTool::Stop);
}

NetworkReadTool::~NetworkReadTool() = default;

bool NetworkReadTool::IsRunning() const {
    return m_run->IsRunning();
}

void NetworkReadTool::Stop() {
    m_run->Stop();
}

void NetworkReadTool::Start() {
    if (IsRunning() || !m_session.EnsureProjectEditable())
        return;
    Line &line = m_session.line();
    // A busy line is said before any question: Take logs which job holds it.
    if (!line.CanTake(LineJob::NetworkRead)) {
        // Take's result is ignored here: it is called for its log line only.
        line.Take(LineJob::NetworkRead);
        return;
    }
    // The scanner's range, as the scanner reads it.
    const std::optional<int32_t> from = ReadWholeNumber(m_session.ScanStart());
    const std::optional<int32_t> to = ReadWholeNumber(m_session.ScanStop());
    if (!from || !to) {
        m_session.Log(QStringLiteral("Чтение сети не начато: диапазон адресов сканера: ") +
                      NotAWholeNumber(from ? m_session.ScanStop() : m_session.ScanStart()));
        return;
    }
    // Taken before the question, so keepOldProject can tell whether the project it was about is
    // still the open one.
    m_epoch = m_session.ProjectEpoch();
    m_saveAnswer = AskSaveQuestion(m_session, [this] { return m_mainView.SaveProject(); });
    // Returning here leaves nothing to undo: neither the line nor the port has been touched yet.
    if (m_saveAnswer == SaveAnswer::NotSaved)
        return;
    // From here on every early end calls keepOldProject, since the question may already have
    // cleared the modified flag.
    if (!line.Take(LineJob::NetworkRead)) {
        keepOldProject();
        return;
    }
    if (!m_session.SetPortOpen(true)) {
        line.Release(LineJob::NetworkRead);
        // A port that would not open has said why already; with none chosen nothing has.
        m_session.Log(m_session.ComPort().ComNumber() < 1 ? QStringLiteral("Чтение сети не начато: COM порт не выбран "
                                                                           "(Настройки → Настройки COM порта)")
                                                          : QStringLiteral("Чтение сети не начато: порт не открыт"));
        keepOldProject();
        return;
    }
    // Every reply is the read's while it holds the line: nobody else asks meanwhile.
    m_session.protocol().SetReplyTap([this](const uint8_t *payload, int length, uint8_t source) {
        return m_session.line().Holds(LineJob::NetworkRead) && m_run->TakeReply(payload, length, source);
    });
    m_session.Log(QStringLiteral("Чтение сети в новый проект: опрос адресов %1–%2").arg(*from).arg(*to));
    m_run->Start(*from, *to);
    m_progress->Start(Title(), m_run->Total(), m_session.protocol().Exchange().Timings().checkIntervalMs,
                      QStringLiteral("Выполнено запросов"));
    // Called once by hand so the found-devices line shows before the run's first progress signal.
    onProgress(m_run->Done(), m_run->Total());
}

void NetworkReadTool::onProgress(int done, int total) {
    // Signals that arrive after the progress window has finished are ignored.
    if (!m_progress->IsRunning())
        return;
    // The run's total may differ from the one given at Start; the window follows it.
    if (total != m_progress->Total())
        m_progress->SetTotal(total);
    m_progress->SetDone(done);
    m_progress->SetInfo(
        QStringLiteral("Найдено: ") +
        (m_run->PdFound() ? QStringLiteral("ПД:%1").arg(m_run->PdAddress()) : QStringLiteral("ПД нет")) +
        QStringLiteral(", БС: %1").arg(m_run->BcAddresses().size()));
}

void NetworkReadTool::onFinished(bool stopped) {
    m_session.protocol().SetReplyTap({});
    m_session.line().Release(LineJob::NetworkRead);
    m_progress->Finish();
    if (stopped) {
        m_session.Log(m_run->PortLost() ? QStringLiteral("Чтение сети остановлено: порт закрыт, новый проект не создан")
                                        : QStringLiteral("Чтение сети остановлено: новый проект не создан"));
        keepOldProject();
        emit readFinished(false);
        return;
    }
    // A read that was not stopped still opens nothing when openResult returns false; the old
    // project is then kept the same way.
    const bool opened = openResult();
    if (!opened)
        keepOldProject();
    emit readFinished(opened);
}

bool NetworkReadTool::openResult() {
    // The name is prefilled with the PD's name from the read settings and limited to kPdNameSize.
    const QString name =
        m_session.dialogs().inputName(NamePrompt(), QString::fromUtf8(m_run->Result().settings.nam), kPdNameSize);
    if (name == kInputCancel) {
        m_session.Log(QStringLiteral("Чтение сети: название не введено, новый проект не создан"));
        return false;
    }
    // The open project may have been changed while the network was read.
    if (!m_session.EnsureProjectEditable() ||
        AskSaveQuestion(m_session, [this] { return m_mainView.SaveProject(); }) == SaveAnswer::NotSaved) {
        m_session.Log(QStringLiteral("Чтение сети: новый проект не создан"));
        return false;
    }
    const QString read = summary();
    // summary() reads m_run->Result(), so it is computed before TakeResult moves the project out
    // of the run.
    std::unique_ptr<Project> project = m_run->TakeResult();
    // The typed name goes into the settings' name field within kPdNameSize bytes.
    StoreName(project->settings.nam, kPdNameSize, name.toUtf8().toStdString());
    // The open project is closed first, then overwritten with a copy of the read one.
    m_session.CloseProject();
    m_session.project() = *project;
    // A port that never answered is not known to be empty: a network write leaves it alone.
    m_session.protocol().Sweep().AddUnread(m_run->UnreadAlPorts());
    m_mainView.ShowProjectOpened();
    // The new project has no file yet, so it starts as unsaved.
    m_session.MarkModified();
    m_session.Log(QStringLiteral("Сеть прочитана в новый проект: ") + read);
    const std::vector<QString> notRead = m_run->NotRead();
    if (!notRead.empty())
        m_session.Log(QStringLiteral("Не прочитано: ") +
                      QStringList(notRead.begin(), notRead.end()).join(QStringLiteral(", ")));
    return true;
}

QString NetworkReadTool::summary() const {
    const Project &p = m_run->Result();
    // The same PD text as the progress line, followed by the BC and AL counts of the read project.
    const QString pd = m_run->PdFound() ? QStringLiteral("ПД:%1").arg(m_run->PdAddress()) : QStringLiteral("ПД нет");
    return pd + QStringLiteral(", БС: %1, АЛ: %2").arg(p.bcCount).arg(p.alCount);
}

void NetworkReadTool::keepOldProject() {
    // For example, if the user answered No and the read was then stopped, the same project is
    // marked modified again. The answer is then reset so a second call changes nothing.
    if (m_saveAnswer == SaveAnswer::Discarded && m_epoch == m_session.ProjectEpoch())
        m_session.SetModified(true);
    m_saveAnswer = SaveAnswer::NotModified;
}
