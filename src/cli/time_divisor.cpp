#include "time_divisor.h"

#include <QByteArray>
#include <algorithm>

#include "cli_args.h"

namespace {
constexpr char kVariable[] = "TALVIKCTL_TIME_DIVISOR";
} // namespace

ProtocolTimings DividedTimings(const ProtocolTimings &timings, int divisor) {
    // Every field is listed below: a new one must be placed there (an interval) or among
    // the counts, or this stops compiling.
    static_assert(sizeof(ProtocolTimings) == 22 * sizeof(int), "a ProtocolTimings field is not divided here");
    ProtocolTimings t = timings;
    if (divisor <= 1)
        return t;
    for (int *ms : {&t.repeatIntervalMs, &t.sweepIntervalMs, &t.fileRepeatIntervalMs, &t.uploadPartResendMs,
                    &t.downloadReplyMarginMs, &t.fileWaitTickMs, &t.fileListAfterDeleteMs, &t.fileListAfterChangeMs,
                    &t.fileRebootWaitMs, &t.scanIntervalMs, &t.voltagePollMs, &t.portReturnCheckMs,
                    &t.networkWriteIntervalMs, &t.writeConfirmedGapMs, &t.checkIntervalMs})
        *ms = std::max(1, *ms / divisor);
    // writeReplyMs stays: it is no pace (a confirmed write goes on as soon as the reply is in),
    // and on a loaded test machine a reply counted as missing makes a command look lost.
    // Counts, not intervals: repeatTransmissions, fileRepeatTransmissions, uploadPartResends,
    // downloadPartBytes, downloadRestarts, writeResends.
    return t;
}

std::optional<int> TimeDivisorFromEnvironment(QString &error) {
    const QByteArray value = qgetenv(kVariable);
    if (value.isEmpty())
        return 1;
    const auto divisor = ParseDecimal(QString::fromLatin1(value), 1, 1000000);
    if (!divisor)
        error = QStringLiteral("неверное значение %1=%2: нужно целое число от 1")
                    .arg(QLatin1String(kVariable), QString::fromLatin1(value));
    return divisor;
}
