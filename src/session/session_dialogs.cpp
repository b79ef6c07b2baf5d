/*
 * Default answers: a name input is the plain input mended by the name rules, no dialog is run, and
 * NoDialogs cancels every input.
 */
#include "session_dialogs.h"

#include "name_rules.h"
#include "session_texts.h"

QString Dialogs::inputName(const QString &prompt, const QString &defaultText, int fieldSize) {
    const QString text = inputValue(prompt, defaultText);
    // The cancel text is passed back unmended, so callers can still recognise it.
    return text == QString::fromUtf8(kInputCancel) ? text : MendName(text, fieldSize - 1);
}

bool Dialogs::execDialog(QDialog &) {
    return false;
}

QString NoDialogs::inputValue(const QString &, const QString &) {
    return QString::fromUtf8(kInputCancel);
}
