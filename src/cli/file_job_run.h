#pragma once
// One file-manager command (files, firmware) run to its end: progress while it transfers,
// a signal stops it (a transfer is broken off; a download leaves no file), the port lost
// ends it. The exit code follows from how it ended.
#include <functional>

#include "file_job.h"

class CliContext;

struct FileJobOutcome {
    int code = 0;
    bool stopped = false; // by a signal
};

// `start` starts the command on `job` (List, Get, Put ...) and says whether it did. Not
// started: exit 2 with the job's reason (a local file or a name the device cannot take);
// done: 0; a signal: 130; no reply or the port lost: 4; the device refused: 1. Failures
// are said on stderr.
FileJobOutcome RunFileJob(CliContext &ctx, FileJob &job, const std::function<bool()> &start);
