/*
 * Estimates a write's remaining time from byte counts and the line rate. LineTimeMs turns bytes
 * into milliseconds, UploadLineTimeMs counts the frames an upload needs, and WriteTimeLeftMs adds
 * the commands, the last pause and the scaled upload.
 */
#include "write_time_estimate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kPartData = 489;        // file bytes in one UPLOAD_PART frame
constexpr int64_t kPartFrame = 6 + 11;    // frame and "UPLOAD_PART" around them
constexpr int64_t kReplyFrame = 6 + 16;   // "OK_UPLOAD_PART", "OK_UPLOAD_FINISH"
constexpr int64_t kStartFrame = 6 + 48;   // "UPLOAD size:… crc:… file:pd.cfg"
} // namespace

int64_t LineTimeMs(int64_t bytes, int baud) {
    if (baud <= 0 || bytes <= 0)
        return 0;
    // Rounded up: 100 bytes at 19200 bit/s are 1000000/19200 = 52.08, so 53 ms.
    return (bytes * 10 * 1000 + baud - 1) / baud;
}

int64_t UploadLineTimeMs(int64_t fileBytes, int baud) {
    // Parts round up: 490 file bytes need 2 parts, and 0 bytes need none.
    const int64_t parts = (std::max<int64_t>(fileBytes, 0) + kPartData - 1) / kPartData;
    const int64_t bytes = kStartFrame + kReplyFrame + parts * (kPartFrame + kReplyFrame) + std::max<int64_t>(fileBytes, 0);
    return LineTimeMs(bytes, baud);
}

int64_t WriteTimeLeftMs(const WriteTimeInput &in) {
    const double commands = std::max(0, in.commandsLeft) * std::max(0.0, in.msPerCommand);
    // A factor below 1 is raised to 1, so a measured speed never shortens the upload.
    const double upload = double(UploadLineTimeMs(in.fileBytes, in.baud)) * std::max(1.0, in.lineFactor);
    return int64_t(std::llround(commands + double(std::max<int64_t>(0, in.lastPauseMs)) + upload));
}

QString MinutesSeconds(int64_t ms) {
    // Whole seconds are rounded up: 61500 ms gives 62 s, shown as 1:02.
    const int64_t seconds = (std::max<int64_t>(0, ms) + 999) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
