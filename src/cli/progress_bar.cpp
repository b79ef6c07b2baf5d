/*
 * ProgressBarText draws a 20-cell bar with the percent and an optional time left.
 * ProgressLine::Update redraws it in place, starts its clock on the first call, and guesses the
 * time left from that pace when none is given. Clear wipes the line and resets the width so the
 * next Update draws afresh. Nothing is drawn when the line is disabled.
 */
#include "progress_bar.h"

#include <algorithm>

#include "network_write/write_time_estimate.h"

namespace {
constexpr int kBarWidth = 20;
} // namespace

QString ProgressBarText(int64_t done, int64_t total, int64_t msLeft) {
    // A total of zero or less counts as 1 and done is clamped to it, so 9 of 20 gives 45 % and 9
    // filled cells.
    const int64_t whole = std::max<int64_t>(1, total);
    const int64_t part = std::clamp<int64_t>(done, 0, whole);
    const int percent = int(part * 100 / whole);
    const int filled = int(part * kBarWidth / whole);
    QString text = QStringLiteral("[") + QString(filled, u'#') + QString(kBarWidth - filled, u'.') +
                   QStringLiteral("] ") + QStringLiteral("%1 %").arg(percent, 3);
    if (msLeft >= 0)
        text += QStringLiteral("  осталось ") + MinutesSeconds(msLeft);
    return text;
}

int64_t TimeLeftFromPace(int64_t done, int64_t total, int64_t elapsedMs) {
    if (done <= 0 || total <= 0)
        return -1;
    // 30 of 120 done in 60000 ms leaves 60000*90/30 = 180000 ms.
    return std::max<int64_t>(0, elapsedMs * (total - std::min(done, total)) / done);
}

ProgressLine::ProgressLine(FILE *stream, bool enabled) : m_stream(stream), m_enabled(enabled) {}

void ProgressLine::Update(int64_t done, int64_t total, int64_t msLeft) {
    if (!m_enabled)
        return;
    if (!m_clock.isValid())
        m_clock.start();
    if (msLeft < 0)
        msLeft = TimeLeftFromPace(done, total, m_clock.elapsed());
    const QString text = ProgressBarText(done, total, msLeft);
    // Blanks over what a longer line left behind.
    const int width = int(text.size());
    const QByteArray bytes = (QStringLiteral("\r") + text + QString(std::max(0, m_width - width), u' ')).toUtf8();
    m_width = width;
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
    m_shown = true;
}

void ProgressLine::Clear() {
    if (!m_shown)
        return;
    const QByteArray bytes = (QStringLiteral("\r") + QString(m_width, u' ') + QStringLiteral("\r")).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_stream);
    std::fflush(m_stream);
    m_shown = false;
    m_width = 0;
}
