#pragma once
// "Прочитать сеть в новый проект": asks about the changes of the open project as "Новый
// проект" does, probes the scan range and reads every device that answered
// (NetworkReadRun) with a progress window and its stop button, then asks for the new
// project's name and opens what was read as a new, unsaved project. A stopped read, or a
// name not given, opens nothing and leaves the open project as it was.
#include <QObject>
#include <QString>
#include <memory>

#include "network_read/network_read_run.h"
#include "save_question.h"

class MainViewServices;
class Session;
class TfrProgress;

class NetworkReadTool : public QObject {
    Q_OBJECT
public:
    NetworkReadTool(Session &session, MainViewServices &mainView);
    ~NetworkReadTool() override;

    // The menu command. Nothing happens while a read runs or the line is taken by another
    // job (the log says which).
    void Start();
    void Stop();
    bool IsRunning() const;
    NetworkReadRun &Run() { return *m_run; }
    TfrProgress *Progress() { return m_progress; }

signals:
    // The read ended, stopped or not, and a new project was opened or not.
    void readFinished(bool opened);

private:
    void onProgress(int done, int total);
    void onFinished(bool stopped);
    // Opens the read project in place of the open one; false when the user gave no name or
    // kept the open project after all.
    bool openResult();
    // The open project stays: its changes count as unsaved again if the first question
    // was answered No.
    void keepOldProject();
    QString summary() const;

    Session &m_session;
    MainViewServices &m_mainView;
    std::unique_ptr<NetworkReadRun> m_run;
    TfrProgress *m_progress;
    // How the question before the read was answered, and for which project.
    SaveAnswer m_saveAnswer = SaveAnswer::NotModified;
    uint64_t m_epoch = 0;
};
