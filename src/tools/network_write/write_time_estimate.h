#pragma once
// How long the rest of a write into the network will take, "pd.cfg" upload included, for
// the progress window: the commands still due at the pace that runs, then the upload
// worked out from the file's size and the line rate, both corrected by what the write has
// measured so far.
#include <QString>
#include <cstdint>

// Line time of `bytes` bytes at `baud` bit/s, 10 bits a byte (8N1); 0 for an unknown rate.
int64_t LineTimeMs(int64_t bytes, int baud);
// Line time of uploading a file of `fileBytes`: the start command, then every part of up to
// 489 bytes in its own frame, each answered by the device (a part and its reply at 19200
// bit/s take about 0.27 s).
int64_t UploadLineTimeMs(int64_t fileBytes, int baud);

struct WriteTimeInput {
    int commandsLeft = 0;
    double msPerCommand = 0;     // at the pace that runs, measured when it can be
    int64_t lastPauseMs = 0;     // one a second: the pause after the last command
    int64_t fileBytes = 0;       // "pd.cfg" as it will be saved
    int baud = 0;
    double lineFactor = 1.0;     // measured replies took this much longer than their bytes
};
int64_t WriteTimeLeftMs(const WriteTimeInput &in);

// "м:сс", whole seconds rounded up: 61500 ms is "1:02", 0 is "0:00".
QString MinutesSeconds(int64_t ms);
