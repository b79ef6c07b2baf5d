#pragma once
// The session under a one-shot command: the port, its speed and the PC's address from
// the command line over the settings file (which is read, never written), and the port
// opened with the reason it would not open.
//
// The session is not Start()ed from the settings file: that would open the file's port
// before the command line could name another. Its values are read here and put into the
// session one by one instead.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

#include "app_settings.h"
#include "cli_request.h"
#include "protocol_timings.h"

class QTemporaryDir;
class Session;

// The port and the session values a run uses.
struct PortSetup {
    int com = -1;   // -1: no port chosen
    QString device; // a device path given instead of a COM number
    int baud = 19200;
    int addr = 254;
    QString scanStart;
    QString scanStop;
    bool confirmedWrite = false;
};
// The command line's values over the settings file's.
PortSetup ResolvePortSetup(const CliGlobals &globals, const AppSettings &settings);
// The scanner's range from the settings file, when its texts make one talvikctl takes
// (0..255, FROM not above TO); the default of scan and read.
std::optional<std::pair<int, int>> SettingsScanRange(const PortSetup &setup);

class CliSession {
public:
    CliSession(const CliGlobals &globals, const ProtocolTimings &timings);
    ~CliSession();

    const PortSetup &Setup() const { return m_setup; }
    Session &session() { return *m_session; }
    // Puts the port into the session and opens it. False with the reason in `error`: none
    // chosen, not found, busy, no rights (with how to get them).
    bool OpenPort(QString &error);
    // The main log's lines so far (the front end shows the ones that explain a failure).
    const QStringList &Log() const { return m_log; }

private:
    PortSetup m_setup;
    QString m_settingsPath;
    // A device path is opened as COM1 of a ports folder of the run's own.
    std::unique_ptr<QTemporaryDir> m_linkDir;
    std::unique_ptr<Session> m_session;
    QStringList m_log;
};
