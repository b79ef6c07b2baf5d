/*
 * Sends one request to one device address, either on demand or on each tick of a precise timer.
 * Start and SetTarget store the address and request that SendOnce later uses. A send is skipped
 * while no request is set or while the may-send check returns false.
 */
#include "voltage_poll.h"

#include "command_exchange.h"

VoltagePoll::VoltagePoll(CommandExchange &exchange, int intervalMs, QObject *parent)
    : QObject(parent), m_exchange(exchange) {
    tmVoltage.setTimerType(Qt::PreciseTimer); // a coarse one drifts 5% early, tick by tick
    tmVoltage.setInterval(intervalMs);
    connect(&tmVoltage, &QTimer::timeout, this, &VoltagePoll::SendOnce);
}

void VoltagePoll::SetTarget(uint8_t address, const QByteArray &request) {
    m_address = address;
    m_request = request;
}

void VoltagePoll::Start(uint8_t address, const QByteArray &request) {
    SetTarget(address, request);
    tmVoltage.start();
}

void VoltagePoll::SendOnce() {
    if (m_request.isEmpty() || (m_maySend && !m_maySend()))
        return;
    m_exchange.SendFrame(m_address, m_request);
}
