#pragma once
// A widget-free read of the network (the check, the read into a new project) on the line
// its caller has taken: its replies come through the protocol's reply tap before the
// dispatcher sees them, its progress goes to the progress line, and a stop signal or a lost
// port ends it between two requests. The line is given back when it is over.
#include <QObject>

#include "cli_context.h"
#include "cli_exit.h"
#include "device_protocol.h"
#include "job_loop.h"
#include "session.h"

struct TappedRunEnd {
    bool bySignal = false;
    bool portLost = false;
};

// One frame sent once on the session's exchange, as the runs want their sender.
inline auto SessionFrameSender(Session &session) {
    return [&session](uint8_t address, const QByteArray &payload) {
        return session.exchange().SendFrame(address, payload);
    };
}

template <class Run, class Start>
TappedRunEnd RunTapped(CliContext &ctx, LineJob job, Run &run, Start start) {
    Session &session = ctx.session();
    CliOutput &out = ctx.out();
    QObject guard;
    JobLoop loop;
    TappedRunEnd end;
    session.protocol().SetReplyTap([&](const uint8_t *payload, int length, uint8_t source) {
        return session.line().Holds(job) && run.TakeReply(payload, length, source);
    });
    QObject::connect(&run, &Run::progress, &guard, [&](int done, int total) { out.Progress().Update(done, total); });
    QObject::connect(&run, &Run::finished, &guard, [&] { loop.Finish(CliExit::kDone); });
    ctx.OnStop(&guard, [&] {
        end.bySignal = true;
        run.Stop();
    });
    ctx.OnPortLost(&guard, [&] {
        end.portLost = true;
        run.Stop();
    });
    start();
    loop.Exec();
    session.protocol().SetReplyTap({});
    session.line().Release(job);
    out.Progress().Clear();
    return end;
}
