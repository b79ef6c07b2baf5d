// The main window's question before it closes under a running write into the network or a
// file transfer: quitting then would leave devices with half a configuration or half a file.
// A signal that closes the window (quit_on_signal.h) asks the same.
#include <QAction>

#include "TfrMain.h"
#include "app_texts.h"
#include "file_manager_api.h"
#include "network_write/network_write_tool.h"
#include "session.h"

bool TfrMain::ConfirmedWritePace() const {
    return m_session.ConfirmedWritePace();
}

void TfrMain::SetConfirmedWritePace(bool on) {
    m_session.SetConfirmedWritePace(on);
    if (miConfirmedWrite)
        miConfirmedWrite->setChecked(on);
}

bool TfrMain::askStopRunningJobs() {
    const QString caption = QString::fromUtf8(kAppTitle);
    if (m_networkWrite && m_networkWrite->IsRunning()) {
        if (!dialogs().askYesNo(caption, m_networkWrite->QuitQuestion()))
            return false;
        m_networkWrite->StopForQuit();
    }
    if (m_fileManager) {
        const QString transfer = m_fileManager->RunningTransfer();
        if (!transfer.isEmpty()) {
            if (!dialogs().askYesNo(caption, QStringLiteral("Идёт %1. Остановить и выйти?").arg(transfer)))
                return false;
            m_fileManager->StopTransfer();
        }
    }
    return true;
}
