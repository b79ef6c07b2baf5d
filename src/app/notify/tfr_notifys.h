#pragma once
// The notification scenario editor: the project's ten scenarios, one at a time, edited
// in place; the selected one is read from the PD for comparison or written into it.
// Modeless, created once; what a control stores and what is sent lives in notify_rules.
#include "main_view_services.h"
#include "window_dialogs.h"
#include <QDialog>
#include <functional>
#include <string>

#include "notify/notify_rules.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Session;

class TfrNotifys : public QDialog {
    Q_OBJECT
public:
    static constexpr int kScenarios = 10;

    explicit TfrNotifys(Session &session, MainViewServices &mainView);

    // Shows the window with "Сценарий 1" selected; the read and write buttons follow
    // the port as it is at this moment.
    void ShowEditor();
    // Closes and shows the window again after a scenario was copied into the project,
    // with that scenario selected so the copied values are what the user sees.
    void Reshow(int number);
    // The scenario number of the selected item, 0 when nothing is selected.
    int SelectedNumber() const;

public slots:
    void lbNotifyClick();
    void cbNotifyEnableClick();
    void edZoneNumChange();
    void edFileNameChange();
    void edDateTimeChange();
    void edPeriodChange();
    void edCountChange();
    void btReadNotifyClick();
    void btWriteNotifyClick();

private:
    void showWindow(int number);
    // The read and write buttons: enabled while the line is free and the port open,
    // their tooltip says what runs otherwise.
    void followLine();
    void display();
    // The scenario the edits store into; null while displaying, with nothing selected or
    // with no project open (a closed project's defaults are nobody's to modify).
    NotifyScenario *target();
    void store(NotifyField field, QLineEdit *edit);
    void markIf(bool changed);
    // Puts back one field of a scenario from its earlier copy; true when that changed it.
    using PutBack = std::function<bool(NotifyScenario &to, const NotifyScenario &from)>;
    void guard(QLineEdit *edit, void (TfrNotifys::*handler)(), std::function<std::string(const NotifyTexts &)> shown,
               std::function<std::string(const std::string &)> refusal, PutBack putBack);

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    bool m_displaying = false;
    // The project the shown scenarios belong to (Session::ProjectEpoch when shown).
    uint64_t m_epoch = 0;
    QListWidget *lbNotify;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QCheckBox *cbNotifyEnable;
    QLineEdit *edZoneNum, *edFileName, *edDateTime, *edPeriod, *edCount;
    QPushButton *btReadNotify, *btWriteNotify;
};
