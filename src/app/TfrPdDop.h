#pragma once
// The PD's additional parameters: software gain control, speech detector and echo
// cancellation. Modeless; every change goes straight into the project's PD settings.
#include "main_view_services.h"
#include "window_dialogs.h"
#include <QDialog>

#include "records.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class Session;

class TfrPdDop : public QDialog {
    Q_OBJECT
public:
    explicit TfrPdDop(Session &session, MainViewServices &mainView);
    // Shows the record's values; the main window holds its filling flag meanwhile.
    void Fill(const PdSettings &s);

public slots:
    void cbPdAruEnableClick();
    void edPdAruLevelChange();
    void edPdAruTimeOnChange();
    void edPdAruTimeOffChange();
    void cbPdAruSpdEnableClick();
    void cbPdAruSpdLevelChange();
    void cbPdEchoTypeChange();
    void edPdEchoLevel1Change();
    void edPdEchoLevel2Change();
    // Opens the scenario editor with "Сценарий 1" selected.
    void btNotifysClick();

private:
    PdSettings *target();
    void storeNumber(uint16_t &field, QLineEdit *edit);
    void storeEcho(int16_t &field, QLineEdit *edit);
    template <class Field> void guard(QLineEdit *edit, void (TfrPdDop::*handler)(), Field PdSettings::*field, int max);

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    QCheckBox *cbPdAruEnable, *cbPdAruSpdEnable;
    QLineEdit *edPdAruLevel, *edPdAruTimeOn, *edPdAruTimeOff, *cbPdAruSpdLevel;
    QComboBox *cbPdEchoType;
    QLineEdit *edPdEchoLevel1, *edPdEchoLevel2;
    QPushButton *btNotifys;
};
