#include "port_return_watch.h"

#include "TCommPort.h"
#include "app_paths.h"
#include "port_names.h"
#include "port_texts.h"

#include <filesystem>
#include <system_error>

PortReturnWatch::PortReturnWatch(TCommPort &port, int intervalMs, QObject *parent) : QObject(parent), m_port(port) {
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &PortReturnWatch::check);
    // Taken at every open, before the device can go: a simulator that is stopped removes
    // its link before its terminal closes.
    connect(&m_port, &TCommPort::OnOpen, this, [this] { m_opened = PortIdentityOf(m_port.ComNumber(), PortsDir()); });
}

void PortReturnWatch::Start() {
    start(true);
}

void PortReturnWatch::StartAfterClose() {
    start(false);
}

void PortReturnWatch::start(bool wentAway) {
    m_wentAway = wentAway;
    m_comNumber = m_port.ComNumber();
    m_told.clear();
    if (m_opened.target.empty()) // opened before this watch was made: the device as it stands
        m_opened = PortIdentityOf(m_comNumber, PortsDir());
    if (m_comNumber >= 1 && !m_port.Open())
        m_timer.start();
}

void PortReturnWatch::Stop() {
    m_timer.stop();
}

void PortReturnWatch::tell(const QString &why) {
    if (why == m_told)
        return;
    m_told = why;
    emit notBack(why);
}

void PortReturnWatch::check() {
    // Opened by a command meanwhile, or moved to another number: the watch has done its job.
    if (m_port.Open() || m_port.ComNumber() != m_comNumber) {
        Stop();
        return;
    }
    // The link is read again each time: a device that comes back under a new name behind
    // the same COM link (a restarted simulator's new pseudo-terminal) is followed.
    const PortIdentity now = PortIdentityOf(m_comNumber, PortsDir());
    // A link removed (a simulator stopped) leaves the number on /dev/ttyS<N-1>: that is
    // the device being away, not another one in its place.
    if (!now.deviceExists || (m_opened.link && !now.link)) {
        m_wentAway = true;
        return;
    }
    if (!SameDeviceBack(m_opened, now, m_wentAway)) {
        tell(OtherDeviceText(m_comNumber, QString::fromStdString(now.device)));
        return;
    }
    // Present but not yet openable (udev still setting its rights): try again later, and
    // say why once.
    m_port.SetOpen(true);
    if (!m_port.Open()) {
        tell(OpenFailureText(m_comNumber, m_port.LastOpenFailure(), m_port.LastOpenPath()));
        return;
    }
    Stop();
    emit reopened();
}
