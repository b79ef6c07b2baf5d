#include "al_sweep.h"

#include <QStringList>

#include "command_exchange.h"
#include "protocol_texts.h"
#include "reply_dispatcher.h"

AlSweep::AlSweep(CommandExchange &exchange, ReplyDispatcher &dispatcher, LogSink log, const ProtocolTimings &timings,
                 QObject *parent)
    : QObject(parent), m_exchange(exchange), m_dispatcher(dispatcher), m_log(std::move(log)),
      m_sweepMs(timings.sweepIntervalMs), m_repeatMs(timings.repeatIntervalMs),
      m_transmissions(timings.repeatTransmissions) {
    tmReadPorts.setObjectName(QStringLiteral("tmReadPorts"));
    tmReadPorts.setInterval(m_sweepMs);
    tmReadPorts.setTimerType(Qt::PreciseTimer); // a coarse one drifts by up to 5% a tick
    connect(&tmReadPorts, &QTimer::timeout, this, &AlSweep::tmReadPortsTimer);
}

void AlSweep::Start(uint8_t bcAddress) {
    m_phase = Phase::Pass;
    m_next = 1;
    m_last = kLastAl;
    m_bcAddress = bcAddress;
    for (int prt = 1; prt <= m_last; ++prt)
        m_unread.Mark(bcAddress, uint8_t(prt));
    m_dispatcher.SetSweptBc(bcAddress);
    tmReadPorts.start(m_sweepMs);
}

void AlSweep::Stop() {
    if (!tmReadPorts.isActive())
        return;
    tmReadPorts.stop();
    emit finished();
}

void AlSweep::PortRead(uint8_t bc, uint8_t prt) {
    m_unread.MarkRead(bc, prt);
    // The port being asked again answered: go on with the next one at the sweep's pace
    // instead of waiting out the repeat interval.
    if (IsEnabled() && m_phase == Phase::Retry && bc == m_bcAddress && prt == m_retryPort)
        tmReadPorts.start(m_sweepMs);
}

void AlSweep::send(int prt) {
    m_dispatcher.SetReadKind(ReadAllAl);
    m_exchange.SendFrame(m_bcAddress, QByteArrayLiteral("GETZONE") + QByteArray::number(prt));
}

void AlSweep::tmReadPortsTimer() {
    if (m_phase == Phase::Retry) {
        retryTick();
        return;
    }
    if (m_next > m_last) {
        startRetries();
        return;
    }
    send(m_next);
    if (m_log)
        m_log(QString::fromUtf8(ProtocolText::kSweepReading) + QString::number(m_next));
    ++m_next;
}

void AlSweep::startRetries() {
    m_phase = Phase::Retry;
    m_retryPort = 0;
    m_retrySends = m_transmissions; // makes the first tick move on to the first unread port
    retryTick();
}

// A port is asked again as a single read asks: up to the same number of transmissions,
// one repeat interval apart; after the last one goes unanswered, the next port.
void AlSweep::retryTick() {
    if (m_retryPort == 0 || m_retrySends >= m_transmissions || !m_unread.Contains(m_bcAddress, uint8_t(m_retryPort))) {
        int next = 0;
        for (uint8_t prt : m_unread.PortsOf(m_bcAddress))
            if (prt > m_retryPort && prt <= m_last) {
                next = prt;
                break;
            }
        if (next == 0) {
            finish();
            return;
        }
        m_retryPort = next;
        m_retrySends = 0;
        if (m_log)
            m_log(QString::fromUtf8(ProtocolText::kSweepRetry) + QString::number(m_retryPort));
    }
    send(m_retryPort);
    ++m_retrySends;
    tmReadPorts.start(m_repeatMs);
}

void AlSweep::finish() {
    tmReadPorts.stop();
    // The line is held to the closing line: whoever waits for it hears the end after it.
    logEnd();
    emit finished();
}

void AlSweep::logEnd() {
    if (!m_log)
        return;
    const std::vector<uint8_t> unread = m_unread.PortsOf(m_bcAddress);
    if (unread.empty()) {
        m_log(QString::fromUtf8(ProtocolText::kSweepDone));
        return;
    }
    QStringList ports;
    for (uint8_t prt : unread)
        ports << QString::number(prt);
    m_log(QString::fromUtf8(ProtocolText::kSweepNotRead) + ports.join(QStringLiteral(", ")) +
          QString::fromUtf8(ProtocolText::kSweepNotReadBc) + QString::number(m_bcAddress) +
          QString::fromUtf8(ProtocolText::kSweepNotReadWhy));
}
