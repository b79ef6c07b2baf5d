/*
 * Builds the program's windows around one Session core and tears them down again. CreateAppWindows
 * makes the session, then the main window, then each tool window with the main window or its view
 * services as owner, and wires them into the main window with its Attach calls. Destruction and
 * move assignment drop the main window, and the windows it owns, before the session they hold
 * references to. InstallRussianTranslations is separate: it loads Qt's own Russian texts into the
 * application.
 */
#include "app_windows.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "TfrAlDop.h"
#include "TfrInputVal.h"
#include "TfrMain.h"
#include "TfrPdDop.h"
#include "filemanager/tfr_file_manager.h"
#include "main_window_view.h"
#include "network_check/tfr_network_check.h"
#include "network_read/network_read_tool.h"
#include "network_write/network_write_tool.h"
#include "network_write/tfr_inpu_file.h"
#include "network_write/tfr_select.h"
#include "notify/tfr_notifys.h"
#include "progress_window.h"
#include "scanner/tfr_scan.h"
#include "session.h"
#include "tfr_com_setting.h"
#include "tfr_read_params.h"
#include "tfr_read_params_bc.h"
#include "tfr_read_params_notify.h"
#include "tfr_read_params_zone.h"
#include "voltage/tfr_voltage.h"
#include "voltage/tfr_voltage_al.h"
#include "voltage/tfr_voltage_bc.h"

// The tool windows that come later (file manager, scanner, voltages, scenario editor,
// file selection) take their places in this order between the ones made here.
AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows &&) noexcept = default;
// The windows go first (the main window deletes its children), then the core they used.
AppWindows::~AppWindows() {
    main.reset();
    session.reset();
}
AppWindows &AppWindows::operator=(AppWindows &&other) noexcept {
    if (this == &other)
        return *this;
    // Our own windows and core go first, in the destructor's order, before the other's are taken
    // over. The raw pointers are then copied as they are, since they point into the main window
    // just moved in.
    main.reset();
    session.reset();
    session = std::move(other.session);
    main = std::move(other.main);
    inputVal = other.inputVal;
    comSetting = other.comSetting;
    readParams = other.readParams;
    fileManager = other.fileManager;
    inpuFile = other.inpuFile;
    pdDop = other.pdDop;
    alDop = other.alDop;
    readParamsBc = other.readParamsBc;
    readParamsZone = other.readParamsZone;
    notifys = other.notifys;
    readParamsNotify = other.readParamsNotify;
    scan = other.scan;
    voltage = other.voltage;
    voltageBc = other.voltageBc;
    voltageAl = other.voltageAl;
    select = other.select;
    saveProgress = other.saveProgress;
    networkWrite = other.networkWrite;
    networkCheck = other.networkCheck;
    networkRead = other.networkRead;
    return *this;
}

AppWindows CreateAppWindows(const ProtocolTimings &timings) {
    AppWindows w;
    SessionOptions options;
    options.timings = timings;
    // The session comes before the main window, whose constructor takes a reference to it.
    w.session = std::make_unique<Session>(options);
    Session &session = *w.session;
    w.main = std::make_unique<TfrMain>(session);
    TfrMain *owner = w.main.get();
    // Tool windows built from (session, view) find their parent through view.mainWidget(), as
    // TfrFileManager does, so they are placed over the main window.
    MainViewServices &view = owner->services();
    w.inputVal = new TfrInputVal(owner);
    w.comSetting = new TfrComSetting(owner);
    w.readParams = new TfrReadParams(owner);
    w.fileManager = new TfrFileManager(session, view, timings);
    owner->AttachFileManager(w.fileManager);
    w.scan = new TfrScan(session, view);
    w.voltage = new TfrVoltage(session, view);
    w.inpuFile = new TfrInpuFile(owner);
    w.pdDop = new TfrPdDop(session, view);
    w.alDop = new TfrAlDop(session, view);
    w.readParamsBc = new TfrReadParamsBc(owner);
    w.readParamsZone = new TfrReadParamsZone(owner);
    w.voltageBc = new TfrVoltageBc(session, view);
    w.voltageAl = new TfrVoltageAl(session, view);
    w.notifys = new TfrNotifys(session, view);
    w.main->AttachNotifyEditor(w.notifys);
    w.readParamsNotify = new TfrReadParamsNotify(owner);
    w.select = new TfrSelect(owner);
    // Writing the network into the devices: its progress window and the tool itself.
    w.saveProgress = new TfrProgress(owner);
    // The file picker asks through the main window's dialogs; the lambda keeps a raw pointer to
    // the main window.
    w.inpuFile->SetPickFile([owner](const QString &filter) { return owner->dialogs().openFileName(filter); });
    // Needs the input-file, selection and progress windows, so those are made above it.
    w.networkWrite = new NetworkWriteTool(session, view, w.inpuFile, w.select, w.saveProgress);
    w.main->AttachNetworkWrite(w.networkWrite);
    // Not a window of the original set: it comes after all of them.
    w.networkCheck = new TfrNetworkCheck(session, view);
    w.main->AttachNetworkCheck(w.networkCheck);
    w.networkRead = new NetworkReadTool(session, view);
    w.main->AttachNetworkRead(w.networkRead);
    // The remaining Attach calls come after every window exists, so each list handed over is
    // complete.
    w.main->AttachWindows(w.inputVal, w.pdDop, w.alDop);
    w.main->AttachReadBackWindows({w.readParams, w.readParamsBc, w.readParamsZone, w.readParamsNotify}, w.comSetting);
    w.main->AttachScanVoltageWindows({w.scan, w.voltage, w.voltageBc, w.voltageAl});
    return w;
}

bool InstallRussianTranslations(QCoreApplication &app) {
    // Parented to the application, so a loaded translator lives as long as the app does.
    auto *translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's own translations directory is tried first, then the system Qt 6 path; if both fail, the
    // translator is deleted and nothing is installed.
    if (!translator->load(QStringLiteral("qtbase_ru"), dir) &&
        !translator->load(QStringLiteral("qtbase_ru"), QStringLiteral("/usr/share/qt6/translations"))) {
        delete translator;
        return false;
    }
    // A loaded file can still be refused here, and that refusal is what the caller gets.
    return app.installTranslator(translator);
}
