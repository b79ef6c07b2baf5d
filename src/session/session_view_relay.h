#pragma once
// The protocol's view as the session sees it: the main-window services (modified flag,
// project open) are the session's own, so a front end without windows still gets them;
// everything shown is passed on to the front end's view, when there is one.
#include "protocol_view.h"

class Session;

class SessionViewRelay : public ProtocolView {
public:
    explicit SessionViewRelay(Session &session) : m_session(session) {}
    void SetTarget(ProtocolView *target) { m_target = target; }

    void ShowPdCompare(const PdSettings &r) override;
    void ShowBcCompare(const BcUnit &r) override;
    void ShowAlCompare(const AlLine &r) override;
    void ShowNotifyCompare(const NotifyScenario &r) override;
    void ShowPdSupplyVoltage(float ub) override;
    void ShowBcLineVoltages(float east, float west) override;
    AlVoltageSet AlVoltageTarget() const override;
    void ShowAlVoltages(AlVoltageSet set, float a, float b, float c) override;
    QStringList ScanLines() const override;
    void AppendScanLine(const QString &line) override;
    bool FileManagerTakeReply(const uint8_t *payload, int length, uint8_t source) override;
    void FileManagerCloseFiles() override;
    void RebuildNetworkTree() override;
    void MarkProjectModified() override;
    void SetProjectOpen(bool open) override;
    void ReshowNotifyEditor() override;
    bool AskYesNo(const QString &caption, const QString &text) override;

private:
    Session &m_session;
    ProtocolView *m_target = nullptr;
};
