/*
 * Keeps the single holder of the bus line in m_holder and gives the refusal text for each holder.
 * Take sets the holder and Release or Abort clear it, and each of them emits changed only when the
 * holder really changes. Abort emits abortRequested first, so the owner can stop and release while
 * it still holds the line.
 */
#include "line.h"

#include "line_texts.h"

QString LineBusyText(LineJob holder) {
    const char *text = nullptr;
    switch (holder) {
    case LineJob::None:
        return {};
    case LineJob::Read:
        text = LineText::kBusyRead;
        break;
    case LineJob::AlSweep:
        text = LineText::kBusyAlSweep;
        break;
    case LineJob::Scan:
        text = LineText::kBusyScan;
        break;
    case LineJob::VoltagePoll:
        text = LineText::kBusyVoltage;
        break;
    case LineJob::FileCommand:
        text = LineText::kBusyFileCommand;
        break;
    case LineJob::Firmware:
        text = LineText::kBusyFirmware;
        break;
    case LineJob::NetworkWrite:
        text = LineText::kBusyNetworkWrite;
        break;
    case LineJob::NetworkCheck:
        text = LineText::kBusyNetworkCheck;
        break;
    case LineJob::NetworkRead:
        text = LineText::kBusyNetworkRead;
        break;
    case LineJob::ScenarioRead:
        text = LineText::kBusyScenarioRead;
        break;
    case LineJob::ScenarioWrite:
        text = LineText::kBusyScenarioWrite;
        break;
    }
    return QString::fromUtf8(text);
}

Line::Line(LogSink log, QObject *parent) : QObject(parent), m_log(std::move(log)) {}

// A second job of the same kind is another conversation too (a second read would replace
// the first one's pending command): refused like any other.
bool Line::CanTake(LineJob job) const {
    return job != LineJob::None && m_holder == LineJob::None;
}

bool Line::Take(LineJob job) {
    // A poll never becomes the holder, so a later Release(VoltagePoll) finds nothing to free.
    if (job == LineJob::VoltagePoll)
        return PollMaySend();
    if (!CanTake(job)) {
        // A None request is refused without a log line; a real one logs the current holder's text
        // once.
        if (m_log && job != LineJob::None)
            m_log(BusyText());
        return false;
    }
    m_holder = job;
    emit changed(m_holder);
    return true;
}

void Line::Release(LineJob job) {
    if (!Holds(job))
        return;
    m_holder = LineJob::None;
    emit changed(m_holder);
}

void Line::Abort() {
    const LineJob was = m_holder;
    if (was == LineJob::None)
        return;
    // Emitted while the holder is still set, so the owner's Release(was) succeeds; otherwise the
    // line is freed below, with changed emitted just once either way.
    emit abortRequested(was);
    // The owner normally released it while stopping; make sure either way.
    if (m_holder != LineJob::None) {
        m_holder = LineJob::None;
        emit changed(m_holder);
    }
}
