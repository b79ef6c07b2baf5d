#include "open_voltage_window.h"

#include "main_window_view.h"
#include "session.h"
#include "tfr_voltage.h"
#include "tfr_voltage_al.h"
#include "tfr_voltage_bc.h"

// Opens the port first and stops if it will not open. Then it opens the voltage window that
// matches the kind of node selected; if that window is absent or nothing is selected, nothing
// happens.
void OpenVoltageWindow(Session &session, MainViewServices &mainView, const ScanVoltageWindows &windows) {
    if (!session.SetPortOpen(true))
        return;
    switch (mainView.SelectedNodeKind()) {
    case NodeKind::Pd:
        if (windows.pd)
            windows.pd->Open();
        break;
    case NodeKind::Bc:
        if (windows.bc)
            windows.bc->Open();
        break;
    case NodeKind::Al:
        if (windows.al)
            windows.al->Open();
        break;
    case NodeKind::None:
        break;
    }
}
