/*
 * Turns the plain summaries the subcommands fill in into the one JSON object printed with --json.
 * Each builder sets "command" and then the summary's fields, turning std::string texts into
 * QString and rounding voltages to one decimal. Scan, check, files and firmware add "stopped"
 * through MarkStopped only when it is true. Read and write always carry "stopped", and the
 * stopped-voltages object always has it set to true. Nothing here touches a device, so each
 * object's shape depends only on the summary passed in.
 */
#include "cli_json.h"

#include <QJsonArray>
#include <cmath>

namespace {
QString U(const std::string &utf8) {
    return QString::fromStdString(utf8);
}

// A measured voltage as the device reported it, one decimal (no float noise in the text).
double Volts(float v) {
    // Rounds through double to tenths, so the JSON number has one decimal: 12.149 becomes 121.49,
    // then 121, then 12.1. Halves go away from zero as std::round does: 0.25 becomes 2.5, then 3,
    // then 0.3.
    return std::round(double(v) * 10.0) / 10.0;
}

// "stopped" is always there for read and write (the manual page says so), and on every object a signal ended.
void MarkStopped(QJsonObject &o, bool stopped) {
    // Only a true flag adds the key, so an object for an unstopped run has no "stopped" key at all
    // rather than a false one.
    if (stopped)
        o.insert("stopped", true);
}
} // namespace

QString ScanDeviceKind(const QString &deviceText) {
    // The match is case-sensitive. Any other text, an empty one included, gives "bc".
    return deviceText.contains(QStringLiteral("PD/")) ? QStringLiteral("pd") : QStringLiteral("bc");
}

QJsonObject ScanJson(int from, int to, const QList<ScanDevice> &devices, bool stopped) {
    QJsonArray list;
    for (const ScanDevice &d : devices)
        list.append(QJsonObject{{"address", d.address}, {"device", d.device}, {"kind", ScanDeviceKind(d.device)}});
    QJsonObject o{{"command", "scan"}, {"from", from}, {"to", to}, {"devices", list}};
    MarkStopped(o, stopped);
    return o;
}

QString CheckRowKind(RowKind kind) {
    switch (kind) {
    case RowKind::Differs:
        return QStringLiteral("differs");
    case RowKind::NoAnswer:
        return QStringLiteral("no_answer");
    case RowKind::Refused:
        return QStringLiteral("refused");
    case RowKind::OnlyInProject:
        return QStringLiteral("only_in_project");
    case RowKind::OnlyInDevice:
        return QStringLiteral("only_in_network");
    case RowKind::NotChecked:
        return QStringLiteral("not_checked");
    }
    // Reached only for a value outside the listed enumerators, which gives an empty string.
    return {};
}

QJsonObject CheckJson(const QString &file, const CheckReport &report, bool stopped) {
    QJsonArray rows;
    for (const CheckRow &row : report.rows) {
        QJsonArray fields;
        for (const FieldDifference &f : row.fields)
            fields.append(QJsonObject{{"key", U(f.key)}, {"project", U(f.project)}, {"network", U(f.device)}});
        rows.append(QJsonObject{
            {"record", U(row.record)}, {"kind", CheckRowKind(row.kind)}, {"fields", fields}, {"detail", U(row.detail)}});
    }
    // "matches" is whatever CheckReport::matches() decides. "complete" is copied from the report.
    QJsonObject o{{"command", "check"}, {"file", file},         {"matches", report.matches()},
                  {"complete", report.complete}, {"rows", rows}};
    MarkStopped(o, stopped);
    return o;
}

QJsonObject VoltagesJson(const VoltageReading &r) {
    QJsonObject o{{"command", "voltages"}, {"address", r.address}};
    switch (r.kind) {
    case VoltageReading::Kind::Pd:
        o.insert("kind", "pd");
        // PD and BC readings have no port, but "port" is written as null rather than left out, so
        // every kind carries the key.
        o.insert("port", QJsonValue::Null);
        o.insert("ub", Volts(r.values[0]));
        break;
    case VoltageReading::Kind::Bc:
        o.insert("kind", "bc");
        o.insert("port", QJsonValue::Null);
        o.insert("east", Volts(r.values[0]));
        o.insert("west", Volts(r.values[1]));
        break;
    case VoltageReading::Kind::Al:
        o.insert("kind", "al");
        o.insert("port", r.port);
        // An AL reading nests its three voltages under "disconnected", in the order uk, utk, uspk
        // from values[0..2].
        o.insert("disconnected",
                 QJsonObject{{"uk", Volts(r.values[0])}, {"utk", Volts(r.values[1])}, {"uspk", Volts(r.values[2])}});
        break;
    }
    return o;
}

QJsonObject VoltagesStoppedJson(int address, int port) {
    return QJsonObject{{"command", "voltages"},
                       {"address", address},
                       {"kind", QJsonValue::Null},
                       {"port", port > 0 ? QJsonValue(port) : QJsonValue(QJsonValue::Null)},
                       {"stopped", true}};
}

QJsonObject ReadJson(const ReadSummary &s) {
    QJsonArray bcs;
    for (int adr : s.bcs)
        bcs.append(adr);
    QJsonObject o{{"command", "read"},
                  {"file", s.file.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(s.file)},
                  {"pd", s.pd < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(s.pd)},
                  {"bcs", bcs},
                  {"lines", s.lines},
                  {"scenarios", s.scenarios},
                  {"not_read", QJsonArray::fromStringList(s.notRead)},
                  {"stopped", s.stopped}};
    // "project" appears only when the summary holds the text, that is, when there is no output
    // file.
    if (s.project)
        o.insert("project", *s.project);
    return o;
}

QJsonObject WriteJson(const WriteSummary &s) {
    return QJsonObject{{"command", "write"},
                       {"file", s.file},
                       {"pace", s.confirmedPace ? "confirmed" : "one_a_second"},
                       {"sent", s.sent},
                       {"total", s.total},
                       {"confirmed", s.confirmed},
                       {"unconfirmed", QJsonArray::fromStringList(s.unconfirmed)},
                       {"pd_cfg", s.pdCfg},
                       {"pd_cfg_reason", s.pdCfgReason},
                       {"stopped", s.stopped}};
}

QJsonObject FilesJson(const FilesSummary &s) {
    QJsonObject o{{"command", "files"}, {"action", s.action}, {"address", s.address}, {"ok", s.ok},
                  {"error", s.error}};
    // Only ls adds a "files" array, and only get and put add "name", "file" and "bytes". Rm,
    // format and reboot carry just the common keys.
    if (s.action == QLatin1String("ls")) {
        QJsonArray files;
        for (const FileEntry &f : s.files)
            files.append(QJsonObject{{"name", f.name}, {"size", qint64(f.size)}});
        o.insert("files", files);
    } else if (s.action == QLatin1String("get") || s.action == QLatin1String("put")) {
        o.insert("name", s.name);
        o.insert("file", s.file);
        o.insert("bytes", qint64(s.bytes));
    }
    MarkStopped(o, s.stopped);
    return o;
}

QJsonObject FirmwareJson(const FirmwareSummary &s) {
    QJsonObject o{{"command", "firmware"}, {"target", s.target}, {"address", s.address}, {"file", s.file},
                  {"bytes", qint64(s.bytes)}, {"ok", s.ok},           {"error", s.error}};
    MarkStopped(o, s.stopped);
    return o;
}
