#pragma once
// After a port closed itself because its device vanished (an adapter pulled, a simulator
// killed), watches for that same device to come back and reopens the port: the same
// by-id adapter, or the same COM link re-created by its owner, never another terminal
// that took a freed pseudo-terminal number. One stat of the path per interval (a second
// in the program): no busy polling, and nothing at all while the port is open.
#include <QObject>
#include <QString>
#include <QTimer>

#include "port_identity.h"

class TCommPort;

class PortReturnWatch : public QObject {
    Q_OBJECT
public:
    PortReturnWatch(TCommPort &port, int intervalMs, QObject *parent = nullptr);

    // Starts watching for the port's current COM number, whose device has gone.
    void Start();
    // The same for a port closed on purpose while its device restarts (a PD rebooting
    // re-enumerates its USB port): it comes back when that device is there again.
    void StartAfterClose();
    // The user chose otherwise (another number, a manual open): nothing to bring back.
    void Stop();
    bool Watching() const { return m_timer.isActive(); }

signals:
    // The device is back and the port open again.
    void reopened();
    // Why the port does not come back yet (another device on its path, an open that
    // failed); each reason once per absence, not at every check.
    void notBack(const QString &why);

private:
    void start(bool wentAway);
    void check();
    void tell(const QString &why);

    TCommPort &m_port;
    QTimer m_timer;
    int m_comNumber = -1;
    PortIdentity m_opened;  // what the port had open, taken when it opened
    bool m_wentAway = true; // the device was seen gone since the port closed
    QString m_told;
};
