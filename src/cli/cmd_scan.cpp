// talvikctl scan [FROM-TO]: the scanner's SERVICE probes over the range, one a scan interval.
#include <QTimer>

#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "cli_view.h"
#include "commands.h"
#include "job_loop.h"
#include "scanner/bus_scan.h"
#include "scanner/scan_line.h"
#include "session.h"

// Ends early with the usage code for a bad range, the port code when the port will not open, and
// the differs code when another job holds the line; none of these runs the loop.
int RunScan(CliContext &ctx) {
    CliOutput &out = ctx.out();
    const auto range = ctx.AddressRange(QStringLiteral("scan ОТ-ДО"));
    if (!range)
        return CliExit::kUsage;
    const auto [from, to] = *range;
    if (!ctx.OpenPort())
        return CliExit::kPort;
    Session &session = ctx.session();
    if (!session.line().Take(LineJob::Scan)) {
        out.Error(session.line().BusyText());
        return CliExit::kDiffers;
    }

    // Every connection and timer below is tied to guard, so they are cut when it is destroyed at
    // return and no lambda outlives the locals it captures by reference.
    QObject guard;
    JobLoop loop;
    QList<ScanDevice> found;
    CliView view;
    view.onScanLine = [&](const QString &line) {
        const ScanLineSelection s = ParseScanLine(line);
        found << ScanDevice{s.address, s.deviceText};
        out.Result(line);
    };
    session.SetProtocolView(&view);

    // The range is inclusive: 5-9 gives 5, the count that each probing signal moves toward.
    const int total = to - from + 1;
    int probed = 0;
    bool stopped = false;
    bool portLost = false;
    BusScan scan(session.exchange(), ctx.timings().scanIntervalMs, [to] { return QString::number(to); });
    QObject::connect(&scan, &BusScan::probing, &guard, [&](int32_t) { out.Progress().Update(++probed, total); });
    // The last address probed may still answer: its device gets the same interval as the rest.
    QObject::connect(&scan, &BusScan::finished, &guard, [&] {
        // The timer belongs to guard, so it cannot fire after the function has returned.
        QTimer::singleShot(ctx.timings().scanIntervalMs, &guard, [&] { loop.Finish(CliExit::kDone); });
    });
    // Finish keeps only the first code, so whichever of done, stop or port lost comes first
    // decides the exit code.
    ctx.OnStop(&guard, [&] {
        stopped = true;
        loop.Finish(CliExit::kStopped);
    });
    ctx.OnPortLost(&guard, [&] {
        portLost = true;
        loop.Finish(CliExit::kNoAnswer);
    });
    QString error;
    scan.Start(QString::number(from), QString::number(to), error);
    const int code = loop.Exec();
    scan.Stop();
    // The line is given back and the view detached before the view goes out of scope.
    session.line().Release(LineJob::Scan);
    session.SetProtocolView(nullptr);
    out.Progress().Clear();

    if (portLost)
        ctx.ReportPortLost();
    if (stopped)
        out.Note(QStringLiteral("Остановлено: опрошено адресов %1 из %2").arg(probed).arg(total));
    if (out.Json())
        out.Object(ScanJson(from, to, found, stopped));
    if (found.isEmpty() && !stopped && !portLost)
        out.Note(QStringLiteral("Устройства не найдены"));
    return code;
}
