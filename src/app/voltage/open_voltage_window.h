#pragma once
// btGetVoltage: the voltage window for the kind of node selected in the tree.
class Session;
class MainViewServices;
struct ScanVoltageWindows;

void OpenVoltageWindow(Session &session, MainViewServices &mainView, const ScanVoltageWindows &windows);
