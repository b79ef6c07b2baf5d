// talvikctl voltages ADR [PORT]: one measurement. SERVICE first tells a PD from a BC; then
// UBVOLT (PD), ELWLVOLTS (BC) or ALVOLTS<PORT> (a BC's AL line), each sent with the usual
// repeats until the device answers.
#include <QTimer>

#include "cli_context.h"
#include "cli_exit.h"
#include "cli_json.h"
#include "cli_text.h"
#include "cli_view.h"
#include "command_exchange.h"
#include "commands.h"
#include "job_loop.h"
#include "scanner/scan_line.h"
#include "session.h"

namespace {
// Measuring never holds the line against anybody (line.h); the command takes it in the
// same way the voltage windows do, through the session's repeated job.
constexpr LineJob kJob = LineJob::VoltagePoll;

enum class Step { Identify, Measure };
} // namespace

int RunVoltages(CliContext &ctx) {
    const CliRequest &r = ctx.request();
    CliOutput &out = ctx.out();
    if (!ctx.OpenPort())
        return CliExit::kPort;
    Session &session = ctx.session();
    const auto address = uint8_t(r.address);

    QObject guard;
    JobLoop loop;
    CliView view;
    Step step = Step::Identify;
    QString deviceText;
    bool identified = false;
    bool measured = false;
    VoltageReading reading;
    reading.address = r.address;
    reading.port = r.port;
    qsizetype logMark = ctx.Log().size();

    view.onScanLine = [&](const QString &line) {
        const ScanLineSelection s = ParseScanLine(line);
        if (step == Step::Identify && s.address == address) {
            deviceText = s.deviceText;
            identified = true;
        }
    };
    auto keep = [&](VoltageReading::Kind kind, float a, float b, float c) {
        if (step != Step::Measure || reading.kind != kind)
            return;
        reading.values[0] = a;
        reading.values[1] = b;
        reading.values[2] = c;
        measured = true;
    };
    view.onPdVoltage = [&](float ub) { keep(VoltageReading::Kind::Pd, ub, 0, 0); };
    view.onBcVoltages = [&](float east, float west) { keep(VoltageReading::Kind::Bc, east, west, 0); };
    view.onAlVoltages = [&](float uk, float utk, float uspk) { keep(VoltageReading::Kind::Al, uk, utk, uspk); };
    session.SetProtocolView(&view);

    auto send = [&](const QByteArray &command) {
        logMark = ctx.Log().size();
        session.RunRepeatedJob(kJob, [&session, address, command] { session.exchange().SendCommand(address, command); });
    };
    // The device answered, but not what was asked: an error reply, in the log by now.
    auto refused = [&] {
        const QStringList said = ctx.LogFrom(logMark);
        out.Error(said.isEmpty() ? QStringLiteral("устройство %1 ответило не на запрос").arg(r.address)
                                 : said.join(QStringLiteral("; ")));
        loop.Finish(CliExit::kDiffers);
    };
    auto measure = [&] {
        const bool pd = ScanDeviceKind(deviceText) == QLatin1String("pd");
        if (pd && r.port > 0) {
            out.Error(QStringLiteral("устройство %1 — ПД (%2): порт АЛ указывают только для БС").arg(r.address).arg(deviceText));
            loop.Finish(CliExit::kUsage);
            return;
        }
        step = Step::Measure;
        if (pd) {
            reading.kind = VoltageReading::Kind::Pd;
            send(QByteArrayLiteral("UBVOLT"));
        } else if (r.port > 0) {
            reading.kind = VoltageReading::Kind::Al;
            send(QByteArrayLiteral("ALVOLTS") + QByteArray::number(r.port));
        } else {
            reading.kind = VoltageReading::Kind::Bc;
            send(QByteArrayLiteral("ELWLVOLTS"));
        }
    };
    QObject::connect(&session, &Session::readFinished, &guard, [&](LineJob job, bool answered) {
        if (job != kJob)
            return;
        if (!answered) {
            out.Error(QStringLiteral("нет ответа от устройства %1").arg(r.address));
            loop.Finish(CliExit::kNoAnswer);
            return;
        }
        // The repeats end as the reply is accepted, before it is shown: look once it has been.
        QTimer::singleShot(0, &guard, [&] {
            if (step == Step::Identify)
                identified ? measure() : refused();
            else
                measured ? loop.Finish(CliExit::kDone) : refused();
        });
    });
    bool stopped = false;
    ctx.OnStop(&guard, [&] {
        stopped = true;
        loop.Finish(CliExit::kStopped);
    });
    ctx.OnPortLost(&guard, [&] {
        ctx.ReportPortLost();
        loop.Finish(CliExit::kNoAnswer);
    });
    send(QByteArrayLiteral("SERVICE"));
    const int code = loop.Exec();
    QObject::disconnect(&session, nullptr, &guard, nullptr);
    session.exchange().StopRepeats();
    session.line().Release(kJob);
    session.SetProtocolView(nullptr);

    if (stopped) {
        out.Note(QStringLiteral("Остановлено: измерение не закончено"));
        if (out.Json())
            out.Object(VoltagesStoppedJson(r.address, r.port));
    }
    if (code == CliExit::kDone) {
        out.Result(VoltagesLine(reading));
        if (out.Json())
            out.Object(VoltagesJson(reading));
    }
    return code;
}
