#pragma once
// An AL line's echo cancellation. Modeless: it stays open while the user moves in the
// tree. It keeps the line it was filled for, by BC address and port, and stores into that
// line whatever the tree shows meanwhile; a click on another AL node refills it with that
// line. When its line is gone (deleted, the project closed or replaced) it closes.
#include "main_view_services.h"
#include "window_dialogs.h"
#include <QDialog>
#include <cstdint>

#include "records.h"

class QComboBox;
class QLineEdit;
class Session;

class TfrAlDop : public QDialog {
    Q_OBJECT
public:
    explicit TfrAlDop(Session &session, MainViewServices &mainView);
    void Fill(const AlLine &al);
    // The AL page renumbered a line, or moved a BC's lines to its new address: the window
    // keeps following its own line.
    void LineMoved(uint8_t oldBc, uint16_t oldPrt, uint8_t newBc, uint16_t newPrt);
    void BcMoved(uint8_t oldBc, uint8_t newBc);
    // The line the window edits, null when it has none or that line is gone.
    AlLine *Line();

public slots:
    void cbAlEchoTypeChange();
    void edAlEchoLevel1Change();
    void edAlEchoLevel2Change();

private:
    AlLine *target();
    void storeEcho(int16_t &field, QLineEdit *edit);
    // Closes the window when its line is no longer in the project.
    void checkLine();

    Session &m_session;
    MainViewServices &m_mainView;
    // Questions asked from this window belong to it.
    WindowDialogs m_dialogs;
    bool m_hasLine = false;
    uint8_t m_bc = 0;
    uint16_t m_prt = 0;
    uint64_t m_epoch = 0;
    QComboBox *cbAlEchoType;
    QLineEdit *edAlEchoLevel1, *edAlEchoLevel2;
};
