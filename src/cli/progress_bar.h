#pragma once
// The progress line on stderr: "[#########...........]  45 %  осталось 1:23", redrawn in
// place with "\r". Shown only when stderr is a terminal and neither -q nor --json was given,
// so a script's logs never fill with redraws.
#include <QElapsedTimer>
#include <QString>
#include <cstdint>
#include <cstdio>

// The line for `done` of `total` with `msLeft` to go (negative: not known, left out).
QString ProgressBarText(int64_t done, int64_t total, int64_t msLeft);
// The time left guessed from the pace so far: the elapsed time spread over what is done;
// -1 until something is done.
int64_t TimeLeftFromPace(int64_t done, int64_t total, int64_t elapsedMs);

class ProgressLine {
public:
    ProgressLine(FILE *stream, bool enabled);
    bool Enabled() const { return m_enabled; }
    // `msLeft` negative: guessed from the pace since the first Update.
    void Update(int64_t done, int64_t total, int64_t msLeft = -1);
    // Wipes the line, so the next text starts on a clean one; drawn again at the next Update.
    void Clear();

private:
    FILE *m_stream;
    bool m_enabled;
    bool m_shown = false;
    int m_width = 0;
    QElapsedTimer m_clock;
};
