/*
 * Joins the command exchange, the reply dispatcher and the AL sweep into one protocol object. Each
 * accepted frame goes from the exchange's reply handler through the optional tap to the
 * dispatcher, which ends the exchange's repeats and reports swept ports to the sweep. A read first
 * sets the dispatcher's read kind and records in m_readFor what it was sent for, then starts the
 * repeated command. CopyToProject later resolves that record and turns the outcome's flags into
 * view calls.
 */
#include "device_protocol.h"

#include "protocol_texts.h"

// The dispatcher and sweep take m_exchange by reference, which works because the header declares
// m_exchange before them, so it is built first.
DeviceProtocol::DeviceProtocol(Project *project, ProtocolView *view, LogSink log, const ProtocolTimings &timings,
                               QObject *parent)
    : QObject(parent), m_project(project), m_view(view), m_log(log), m_exchange(log, timings, this),
      m_dispatcher(project, view, log, [this] { m_exchange.StopRepeats(); }),
      m_sweep(m_exchange, m_dispatcher, log, timings, this) {
    m_dispatcher.SetSweptPortRead([this](uint8_t bc, uint8_t prt) { m_sweep.PortRead(bc, prt); });
    m_exchange.SetReplyHandler([this](const uint8_t *payload, int length, uint8_t source) {
        if (m_replyTap && m_replyTap(payload, length, source))
            return;
        m_dispatcher.DispatchReply(payload, length, source);
    });
}

void DeviceProtocol::Log(const QString &text) const {
    if (m_log && !text.isEmpty())
        m_log(text);
}

bool DeviceProtocol::ReadSelectedDevice(ReadTarget target, const BcUnit *selectedBc, const AlLine *selectedAl) {
    if (!m_project)
        return false;
    const ReadRequest request = ReadRequestFor(target, *m_project, selectedBc, selectedAl);
    if (!request.send)
        return false;
    // The read kind is set before SendCommand so any reply to this command is dispatched under it.
    m_dispatcher.SetReadKind(request.kind);
    m_readFor = ReadForRequest(request, selectedAl);
    m_exchange.SendCommand(request.address, request.command);
    return true;
}

void DeviceProtocol::ReadListedDevice(const ReadRequest &request) {
    if (!request.send)
        return;
    m_dispatcher.SetReadKind(request.kind);
    m_readFor = ReadForRequest(request, nullptr);
    m_exchange.SendCommand(request.address, request.command);
}

CopyOutcome DeviceProtocol::CopyToProject() {
    if (!m_project || !m_view)
        return {};
    if (!m_view->AskYesNo(QString::fromUtf8(ProtocolText::kCopyCaption),
                          QString::fromUtf8(ProtocolText::kCopyQuestion)))
        return {};
    const CopyTarget target = FindCopyTarget(*m_project, m_readFor, m_dispatcher.readKind());
    if (!target.ok) {
        Log(target.refusal);
        return {};
    }
    const CopyOutcome out =
        CopyReceivedToProject(*m_project, m_dispatcher.readKind(), m_dispatcher.Received(), target.bc, target.al);
    if (out.setProjectOpen)
        m_view->SetProjectOpen(true);
    if (out.rebuildTree)
        m_view->RebuildNetworkTree();
    if (out.reshowNotifyEditor)
        m_view->ReshowNotifyEditor();
    if (out.setModified)
        m_view->MarkProjectModified();
    Log(out.log);
    // Asked after the copy's log line, so the log shows the copy before the question.
    if (out.askReadPorts)
        AskReadPorts();
    return out;
}

void DeviceProtocol::ProjectReplaced() {
    // Marks the remembered read as belonging to the old project, for FindCopyTarget to see on a
    // later copy.
    m_readFor.projectGone = true;
    m_sweep.Stop();
    m_sweep.ForgetUnread();
    m_dispatcher.SetReadKind(ReadNone);
}

void DeviceProtocol::AskReadPorts() {
    if (!m_view->AskYesNo(QString::fromUtf8(ProtocolText::kCopyCaption),
                          QString::fromUtf8(ProtocolText::kCopyPortsQuestion)))
        return;
    // The sweep targets the address the device reported in its reply, not the tree's selection.
    const uint8_t bc = m_dispatcher.Received().ReceivedBc.adr;
    if (m_sweepGate && !m_sweepGate(bc))
        return;
    m_sweep.Start(bc);
}
