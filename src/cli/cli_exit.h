#pragma once
// talvikctl's exit codes: what a script calling it can tell apart.
namespace CliExit {
inline constexpr int kDone = 0;
// A difference, a device that answered with an error, a write command left unconfirmed.
inline constexpr int kDiffers = 1;
// A bad invocation or a file that cannot be used.
inline constexpr int kUsage = 2;
// The port would not open (not found, busy, no rights).
inline constexpr int kPort = 3;
inline constexpr int kNoAnswer = 4;
// Stopped by SIGINT or SIGTERM between two commands: 128 + SIGINT, as a shell reports it.
inline constexpr int kStopped = 130;
} // namespace CliExit
