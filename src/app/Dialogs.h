#pragma once
// The real dialogs behind the core's one Dialogs interface (session_dialogs.h): message
// boxes, TfrInputVal and the toolkit's file dialogs, each owned by the window that asks.
#include <QString>

#include "session_dialogs.h"

class QDialog;
class QWidget;
class TfrInputVal;

// The real dialogs: message boxes, TfrInputVal, and the toolkit's file dialogs.
class QtDialogs : public Dialogs {
public:
    QtDialogs(QWidget *owner, TfrInputVal *input) : m_owner(owner), m_input(input) {}
    void setInputWindow(TfrInputVal *input) { m_input = input; }

    bool askYesNo(const QString &caption, const QString &text) override;
    void information(const QString &caption, const QString &text) override;
    void error(const QString &caption, const QString &text) override;
    QString inputValue(const QString &prompt, const QString &defaultText) override;
    QString inputName(const QString &prompt, const QString &defaultText, int fieldSize) override;
    QString openFileName(const QString &filter) override;
    QString saveFileName(const QString &filter) override;
    bool execDialog(QDialog &dialog) override;
    bool askWarningYesNo(const QString &caption, const QString &text) override;
    bool askOkCancel(const QString &caption, const QString &text) override;
    QString inputValueCaptioned(const QString &caption, const QString &prompt, const QString &defaultText) override;
    QString saveFileNameSuggesting(const QString &filter, const QString &suggestedName) override;

private:
    // The window that asks (Owner()), else the main window.
    QWidget *owner() const;

    QWidget *m_owner;
    TfrInputVal *m_input;
};
