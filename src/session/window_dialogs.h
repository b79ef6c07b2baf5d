#pragma once
// The session's dialogs as one window asks them: every question, input and file dialog
// is owned by that window, so when it closes the user is back in that window (a file
// chosen for an upload must not bring the main window over the file manager).
#include <QPointer>

#include "session_dialogs.h"

class Session;

class WindowDialogs : public Dialogs {
public:
    WindowDialogs(Session &session, QObject *window) : m_session(session), m_window(window) {}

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
    template <class F> auto asked(F f);

    Session &m_session;
    QPointer<QObject> m_window;
};
