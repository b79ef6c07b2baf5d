/*
 * Forwards each ProtocolView call to the view set with SetTarget, and does nothing or returns an
 * empty or neutral value while no view is set. The modified flag is recorded on the session before
 * the view is told. Without a view, the project-open state and yes/no questions are handled by the
 * session itself, so a front end without windows keeps them working.
 */
#include "session_view_relay.h"

#include "session.h"

void SessionViewRelay::ShowPdCompare(const PdSettings &r) {
    if (m_target)
        m_target->ShowPdCompare(r);
}
void SessionViewRelay::ShowBcCompare(const BcUnit &r) {
    if (m_target)
        m_target->ShowBcCompare(r);
}
void SessionViewRelay::ShowAlCompare(const AlLine &r) {
    if (m_target)
        m_target->ShowAlCompare(r);
}
void SessionViewRelay::ShowNotifyCompare(const NotifyScenario &r) {
    if (m_target)
        m_target->ShowNotifyCompare(r);
}
void SessionViewRelay::ShowPdSupplyVoltage(float ub) {
    if (m_target)
        m_target->ShowPdSupplyVoltage(ub);
}
void SessionViewRelay::ShowBcLineVoltages(float east, float west) {
    if (m_target)
        m_target->ShowBcLineVoltages(east, west);
}
AlVoltageSet SessionViewRelay::AlVoltageTarget() const {
    return m_target ? m_target->AlVoltageTarget() : AlVoltageSet::Disconnected;
}
void SessionViewRelay::ShowAlVoltages(AlVoltageSet set, float a, float b, float c) {
    if (m_target)
        m_target->ShowAlVoltages(set, a, b, c);
}
QStringList SessionViewRelay::ScanLines() const {
    return m_target ? m_target->ScanLines() : QStringList{};
}
void SessionViewRelay::AppendScanLine(const QString &line) {
    if (m_target)
        m_target->AppendScanLine(line);
}
bool SessionViewRelay::FileManagerTakeReply(const uint8_t *payload, int length, uint8_t source) {
    // False without a view: the reply is then not taken as a file reply.
    return m_target && m_target->FileManagerTakeReply(payload, length, source);
}
void SessionViewRelay::FileManagerCloseFiles() {
    if (m_target)
        m_target->FileManagerCloseFiles();
}
void SessionViewRelay::RebuildNetworkTree() {
    if (m_target)
        m_target->RebuildNetworkTree();
}
void SessionViewRelay::MarkProjectModified() {
    // Recorded on the session even when a view is set, so the session's flag is set whether or not
    // a view exists.
    m_session.MarkModified();
    if (m_target)
        m_target->MarkProjectModified();
}
void SessionViewRelay::SetProjectOpen(bool open) {
    // With a view the call goes only to that view; the session's own open state is changed here
    // only when there is none.
    if (m_target) {
        m_target->SetProjectOpen(open);
        return;
    }
    if (open)
        m_session.MarkProjectOpen();
    else
        m_session.CloseProject();
}
void SessionViewRelay::ReshowNotifyEditor() {
    if (m_target)
        m_target->ReshowNotifyEditor();
}
bool SessionViewRelay::AskYesNo(const QString &caption, const QString &text) {
    return m_target ? m_target->AskYesNo(caption, text) : m_session.dialogs().askYesNo(caption, text);
}
