#pragma once
// TALVIKCTL_TIME_DIVISOR=N divides every interval of ProtocolTimings by N, so the tests
// run the real program against the simulator in a fraction of the real time. The counts
// (repeats, resends, part sizes) stay as they are.
#include <QString>
#include <optional>

#include "protocol_timings.h"

ProtocolTimings DividedTimings(const ProtocolTimings &timings, int divisor);
// The divisor the environment asks for: 1 when unset; nullopt (with `error`) when it is
// not a whole number from 1 up.
std::optional<int> TimeDivisorFromEnvironment(QString &error);
