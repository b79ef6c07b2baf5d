#pragma once
// The --json objects, one per subcommand. The keys are stable (scripts read them): snake
// case, and every object names its "command". Each is built from a plain summary the
// subcommand fills in, so the shapes are tested without a device.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "network_check/network_compare.h"

struct ScanDevice {
    int address = 0;
    QString device; // the device's own text: "TALVIK-PD/1.0 adr:250"
};
// "pd" for a device text with "PD/", as the scanner reads it; "bc" for any other.
QString ScanDeviceKind(const QString &deviceText);
QJsonObject ScanJson(int from, int to, const QList<ScanDevice> &devices, bool stopped);

QJsonObject CheckJson(const QString &file, const CheckReport &report, bool stopped);
// "differs", "no_answer", "refused", "only_in_project", "only_in_network", "not_checked".
QString CheckRowKind(RowKind kind);

struct VoltageReading {
    enum class Kind { Pd, Bc, Al };
    int address = 0;
    Kind kind = Kind::Pd;
    int port = 0;        // Al: 1..16
    float values[3] = {}; // Pd: ub; Bc: east, west; Al: uk, utk, uspk
};
QJsonObject VoltagesJson(const VoltageReading &reading);
// A measurement a signal stopped before the device told what it is: "kind" null.
QJsonObject VoltagesStoppedJson(int address, int port);

struct ReadSummary {
    QString file;    // empty: written to stdout (null)
    int pd = -1;     // -1: no PD answered (null)
    QList<int> bcs;
    int lines = 0;
    int scenarios = 0;
    QStringList notRead;
    bool stopped = false;
    std::optional<QString> project; // the project text when there is no file
};
QJsonObject ReadJson(const ReadSummary &summary);

struct WriteSummary {
    QString file;
    bool confirmedPace = false;
    int sent = 0;
    int total = 0;
    int confirmed = 0;
    QStringList unconfirmed;
    QString pdCfg; // "copied", "not_copied", "not_sent"
    QString pdCfgReason;
    bool stopped = false;
};
QJsonObject WriteJson(const WriteSummary &summary);

struct FileEntry {
    QString name;
    int64_t size = 0;
};
struct FilesSummary {
    QString action; // "ls", "get", "put", "rm", "format", "reboot"
    int address = 0;
    bool ok = false;
    QString error;
    QList<FileEntry> files;   // ls
    QString name;             // get, put: the device's file name
    QString file;             // get, put: the local file
    int64_t bytes = 0;        // get, put
    bool stopped = false;
};
QJsonObject FilesJson(const FilesSummary &summary);

struct FirmwareSummary {
    QString target; // "pd", "bc"
    int address = 0;
    QString file;
    int64_t bytes = 0;
    bool ok = false;
    QString error;
    bool stopped = false;
};
QJsonObject FirmwareJson(const FirmwareSummary &summary);
