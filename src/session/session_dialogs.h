#pragma once
// Every modal question the program asks goes through this one interface, so a test
// can answer in order and check the exact caption and text without a blocking dialog.
// No widget here: the core and a command-line front end ask through it too; the real
// dialogs (QtDialogs) live with the windows.
#include <QObject>
#include <QPointer>
#include <QString>

class QDialog;

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Yes/No question; true for Yes.
    virtual bool askYesNo(const QString &caption, const QString &text) = 0;
    virtual void information(const QString &caption, const QString &text) = 0;
    virtual void error(const QString &caption, const QString &text) = 0;
    // The one-value input dialog: the typed text, or "INPUTVAL_CANCEL" when not closed with OK.
    virtual QString inputValue(const QString &prompt, const QString &defaultText) = 0;
    // The same dialog for a name kept in a field of `fieldSize` bytes: its edit follows the
    // name rules (name_rules.h). An answerer without that edit gets the rules applied
    // to its text.
    virtual QString inputName(const QString &prompt, const QString &defaultText, int fieldSize);
    // A file name, or an empty text when the dialog was cancelled.
    virtual QString openFileName(const QString &filter) = 0;
    virtual QString saveFileName(const QString &filter) = 0;
    // Runs a filled dialog modally; true when it was closed with OK. A test fills in
    // the controls and accepts or rejects instead; an answerer that cannot show
    // dialogs cancels, which changes nothing.
    virtual bool execDialog(QDialog &dialog);

    // Writing the network asks a warning (warning icon, Yes and No) and two OK/Cancel
    // questions. True for Yes / OK. Answerers that do not tell them apart ask Yes/No.
    virtual bool askWarningYesNo(const QString &caption, const QString &text) { return askYesNo(caption, text); }
    virtual bool askOkCancel(const QString &caption, const QString &text) { return askYesNo(caption, text); }
    // The one-value dialog under a caption of its own ("Введите название файла").
    virtual QString inputValueCaptioned(const QString & /*caption*/, const QString &prompt,
                                        const QString &defaultText) {
        return inputValue(prompt, defaultText);
    }
    // The save dialog with a file name already filled in.
    virtual QString saveFileNameSuggesting(const QString &filter, const QString & /*suggestedName*/) {
        return saveFileName(filter);
    }

    // The window that asks: a dialog belongs to it, so when the dialog closes the user is
    // back in that window, not in the main one. Null: the answerer's own default owner.
    // Set around each question by WindowDialogs (window_dialogs.h).
    void SetOwner(QObject *owner) { m_owner = owner; }
    QObject *Owner() const { return m_owner.data(); }

private:
    QPointer<QObject> m_owner;
};

// Answers every question with No / Cancel and every input with "INPUTVAL_CANCEL":
// the core's dialogs until a front end puts its own there, so nothing is ever changed
// by a question nobody saw.
class NoDialogs : public Dialogs {
public:
    bool askYesNo(const QString &, const QString &) override { return false; }
    void information(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    QString inputValue(const QString &, const QString &) override;
    QString openFileName(const QString &) override { return {}; }
    QString saveFileName(const QString &) override { return {}; }
};
