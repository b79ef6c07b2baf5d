/*
 * Gives the core's Dialogs interface real message boxes, file dialogs and the shared TfrInputVal,
 * each parented on owner(). owner() takes the widget that Owner() names and falls back to the main
 * window when that object is not a widget. The three input questions lend the one input window to
 * that owner only for the length of Execute. Without an input window they answer kInputCancel at
 * once.
 */
#include "Dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "TfrInputVal.h"
#include "app_texts.h"

QWidget *QtDialogs::owner() const {
    // qobject_cast yields null both for a non-widget and for a null Owner(), so either case falls
    // back to m_owner.
    if (auto *w = qobject_cast<QWidget *>(Owner()))
        return w;
    return m_owner;
}

bool QtDialogs::askYesNo(const QString &caption, const QString &text) {
    return QMessageBox::question(owner(), caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtDialogs::information(const QString &caption, const QString &text) {
    QMessageBox::information(owner(), caption, text);
}

void QtDialogs::error(const QString &caption, const QString &text) {
    QMessageBox::critical(owner(), caption, text);
}

namespace {
// The one input window, lent to the window that asks for the time of the question: it is
// centred on that window and the user returns there when it closes.
class LentInput {
public:
    // Remembers the window's own parent before anything moves it, so the destructor knows where to
    // send it back; a null or same asker leaves it in place.
    LentInput(TfrInputVal *input, QWidget *asker) : m_input(input), m_home(input->parentWidget()) {
        // Passing windowFlags() keeps it a top-level window: setParent with a parent alone would
        // drop the window type and embed it as a child widget.
        if (asker && asker != m_home)
            m_input->setParent(asker, m_input->windowFlags());
    }
    ~LentInput() {
        // Restores only what the constructor moved.
        if (m_input->parentWidget() != m_home)
            m_input->setParent(m_home, m_input->windowFlags());
    }

private:
    TfrInputVal *m_input;
    QWidget *m_home;
};
} // namespace

QString QtDialogs::inputValue(const QString &prompt, const QString &defaultText) {
    // A missing input window answers as a cancel instead of dereferencing null.
    if (!m_input)
        return QString::fromUtf8(kInputCancel);
    // Named and const so it lives until Execute has returned; the input window then goes home.
    const LentInput lent(m_input, owner());
    return m_input->Execute(prompt, defaultText);
}

QString QtDialogs::inputName(const QString &prompt, const QString &defaultText, int fieldSize) {
    if (!m_input)
        return QString::fromUtf8(kInputCancel);
    const LentInput lent(m_input, owner());
    return m_input->Execute(prompt, defaultText, fieldSize);
}

QString QtDialogs::openFileName(const QString &filter) {
    return QFileDialog::getOpenFileName(owner(), QString(), QString(), filter);
}

QString QtDialogs::saveFileName(const QString &filter) {
    return QFileDialog::getSaveFileName(owner(), QString(), QString(), filter);
}

QString QtDialogs::inputValueCaptioned(const QString &caption, const QString &prompt, const QString &defaultText) {
    if (!m_input)
        return QString::fromUtf8(kInputCancel);
    const LentInput lent(m_input, owner());
    return m_input->Execute(caption, prompt, defaultText);
}

QString QtDialogs::saveFileNameSuggesting(const QString &filter, const QString &suggestedName) {
    // The suggestion goes in as the starting directory argument, which the file dialog also takes
    // as a preselected file name.
    return QFileDialog::getSaveFileName(owner(), QString(), suggestedName, filter);
}

bool QtDialogs::execDialog(QDialog &dialog) {
    // No owner here: the dialog runs on whatever parent it was built with.
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::askWarningYesNo(const QString &caption, const QString &text) {
    return QMessageBox::warning(owner(), caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtDialogs::askOkCancel(const QString &caption, const QString &text) {
    return QMessageBox::question(owner(), caption, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}
