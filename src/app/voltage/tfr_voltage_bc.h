#pragma once
// A BC's two line sides, asked once a second while the window is open.
#include "main_view_services.h"
#include "voltage_window.h"

class Session;
class QLineEdit;
class QPushButton;

class TfrVoltageBc : public VoltageWindow {
    Q_OBJECT
public:
    explicit TfrVoltageBc(Session &session, MainViewServices &mainView);
    void Open();
    // OK_ELWLVOLTS: the device reports EAST first.
    void ShowLineVoltages(float east, float west);

public slots:
    void btOkClick();

private:
    QLineEdit *edUbw, *edUbe;
    QPushButton *btOk;
};
