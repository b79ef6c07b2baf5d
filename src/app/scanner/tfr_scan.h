#pragma once
// The bus scanner: probes a range of addresses one a second and lists every device that
// answers, one line per address. A listed device can be read into the compare windows
// (a BC read this way joins the project by its address) or opened in the file manager.
#include "main_view_services.h"
#include "window_dialogs.h"
#include <QWidget>

#include "scanner/scan_line.h"

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class BusScan;
class Session;

class TfrScan : public QWidget {
    Q_OBJECT
public:
    explicit TfrScan(Session &session, MainViewServices &mainView);
    ~TfrScan() override;

    // miScaner: opens the port (nothing when it will not open), takes the range from the
    // main window's scan settings and shows the window.
    void Open();
    // The list as the reply dispatcher reads and extends it.
    QStringList Lines() const;
    void AppendLine(const QString &line);
    bool IsScanning() const;
    // The probing itself, for whoever follows the scan's progress.
    BusScan &Scan() { return *m_scan; }

public slots:
    void bbStartClick();
    void bbStopClick();
    void lbScanClick();
    void miReadDeviceClick();
    void miFileManagerClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setLineActionsEnabled(bool enabled);
    void onScanFinished();
    void storeRange();

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    BusScan *m_scan = nullptr;
    ScanLineSelection m_selected;
    bool m_lineActions = false;

    QListWidget *lbScan;
    QMenu *pmScan;
    QAction *miReadDevice, *miFileManager;
    QLineEdit *edAddrStart, *edAddrStop;
    QPushButton *bbStart, *bbStop, *btReadCom, *btFileManager, *btClose;
    QLabel *lbAddr;
};
