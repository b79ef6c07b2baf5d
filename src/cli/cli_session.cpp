/*
 * Decides which port, speed and address a run uses, with the command line's values over the
 * settings file's, and sets them on a Session that never writes the settings. CliSession owns that
 * Session and collects its logged lines. It opens the port on request, first registering a device
 * path as COM number 1 in a temporary folder. The session is stopped when the CliSession is
 * destroyed.
 */
#include "cli_session.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include "TCommPort.h"
#include "app_paths.h"
#include "cli_args.h"
#include "port_names.h"
#include "port_texts.h"
#include "session.h"

PortSetup ResolvePortSetup(const CliGlobals &globals, const AppSettings &settings) {
    PortSetup s;
    s.device = globals.device;
    // A device path wins over any COM number and leaves com at -1. Otherwise a command-line COM of
    // 1 or more beats the settings file's value.
    s.com = globals.device.isEmpty() ? (globals.com >= 1 ? globals.com : settings.comNumber) : -1;
    s.baud = globals.baud > 0 ? globals.baud : settings.speed;
    s.addr = globals.addr >= 0 ? globals.addr : settings.addr;
    s.scanStart = settings.scanStart;
    s.scanStop = settings.scanStop;
    s.confirmedWrite = settings.confirmedWrite;
    return s;
}

std::optional<std::pair<int, int>> SettingsScanRange(const PortSetup &setup) {
    // The two texts are trimmed and joined as "FROM-TO" so the command line's range parser judges
    // them; for example, " 1" and "20 " become "1-20".
    return ParseAddressRange(setup.scanStart.trimmed() + u'-' + setup.scanStop.trimmed(), 0, 255);
}

CliSession::CliSession(const CliGlobals &globals, const ProtocolTimings &timings) {
    m_settingsPath = SettingsFilePath();
    m_setup = ResolvePortSetup(globals, ReadAppSettings(m_settingsPath));
    SessionOptions options;
    options.settingsPath = m_settingsPath;
    options.timings = timings;
    options.writeSettings = false;
    m_session = std::make_unique<Session>(options);
    QObject::connect(m_session.get(), &Session::logged, m_session.get(),
                     [this](const QString &line) { m_log << line; });
    m_session->SetBitRate(m_setup.baud);
    m_session->SetAddr(m_setup.addr);
    m_session->SetScanRange(m_setup.scanStart, m_setup.scanStop);
    m_session->SetConfirmedWritePace(m_setup.confirmedWrite);
}

CliSession::~CliSession() {
    m_session->Stop();
}

bool CliSession::OpenPort(QString &error) {
    int com = m_setup.com;
    if (!m_setup.device.isEmpty()) {
        // The temporary directory is owned by this object, so the registered link lasts as long as
        // the session.
        m_linkDir = std::make_unique<QTemporaryDir>();
        if (!m_linkDir->isValid()) {
            error = QStringLiteral("не удалось создать временную папку для порта %1").arg(m_setup.device);
            return false;
        }
        // The settings folder is pointed at the temporary directory before the link is registered.
        // The device path is made absolute so it does not depend on the current folder.
        SetSettingsDirOverride(QFile::encodeName(m_linkDir->path()).toStdString());
        const std::string target = QFile::encodeName(QFileInfo(m_setup.device).absoluteFilePath()).toStdString();
        com = RegisterComLink(PortsDir(), target, 1);
    } else if (com < 1) {
        error = QStringLiteral("COM порт не выбран: укажите --com N или --device ПУТЬ "
                               "(или выберите порт в настройках talvikcfg)");
        return false;
    }
    m_session->SetComNumber(com);
    if (m_session->SetPortOpen(true))
        return true;
    TCommPort &port = m_session->ComPort();
    // The failure text comes from the port's last open attempt, worded for the device path or the
    // COM number, whichever one was used.
    error = m_setup.device.isEmpty() ? OpenFailureText(com, port.LastOpenFailure(), port.LastOpenPath())
                                     : DeviceOpenFailureText(m_setup.device, port.LastOpenFailure());
    return false;
}
