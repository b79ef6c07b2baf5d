#pragma once
// SIGINT and SIGTERM ask the running job to stop between two commands, like the window's
// "Остановить": the handler only writes a byte into a socket pair, and the event loop reads
// it through a QSocketNotifier, so the job stops on its own thread at a safe point. A second
// signal finds the default action back in place and ends the program at once.
#include <QObject>

class QSocketNotifier;

class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // A signal arrived (also one that came before anybody listened).
    bool Requested() const { return m_signal != 0; }
    int Signal() const { return m_signal; }

signals:
    void stopRequested();

private:
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    int m_signal = 0;
};
