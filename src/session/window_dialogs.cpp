/*
 * Wraps the session's own dialogs so that every question is asked with one window as its owner.
 * Each override passes its call through asked, which puts this window in as owner, runs the same
 * call on the session's dialogs, and puts the previous owner back on the way out.
 */
#include "window_dialogs.h"

#include "session.h"

// Every question is asked with this window as its owner, and the owner is put back
// afterwards (a question may be asked from inside another window's question).
template <class F> auto WindowDialogs::asked(F f) {
    Dialogs &d = m_session.dialogs();
    QObject *before = d.Owner();
    // Once the window is destroyed, QPointer gives null here, which the answerer reads as its own
    // default owner.
    d.SetOwner(m_window.data());
    // Restoring in a destructor puts the owner back after the return value is built, and also when
    // the call throws.
    struct Restore {
        Dialogs &d;
        QObject *before;
        ~Restore() { d.SetOwner(before); }
    } restore{d, before};
    return f(d);
}

bool WindowDialogs::askYesNo(const QString &caption, const QString &text) {
    return asked([&](Dialogs &d) { return d.askYesNo(caption, text); });
}
void WindowDialogs::information(const QString &caption, const QString &text) {
    asked([&](Dialogs &d) {
        d.information(caption, text);
        // Returns 0 only because asked deduces its return type from the lambda; the value is
        // dropped.
        return 0;
    });
}
void WindowDialogs::error(const QString &caption, const QString &text) {
    asked([&](Dialogs &d) {
        d.error(caption, text);
        return 0;
    });
}
QString WindowDialogs::inputValue(const QString &prompt, const QString &defaultText) {
    return asked([&](Dialogs &d) { return d.inputValue(prompt, defaultText); });
}
QString WindowDialogs::inputName(const QString &prompt, const QString &defaultText, int fieldSize) {
    // Forwarded whole rather than left to the base version, so the session's dialogs can use their
    // own name edit instead of mending typed text.
    return asked([&](Dialogs &d) { return d.inputName(prompt, defaultText, fieldSize); });
}
QString WindowDialogs::openFileName(const QString &filter) {
    return asked([&](Dialogs &d) { return d.openFileName(filter); });
}
QString WindowDialogs::saveFileName(const QString &filter) {
    return asked([&](Dialogs &d) { return d.saveFileName(filter); });
}
bool WindowDialogs::execDialog(QDialog &dialog) {
    return asked([&](Dialogs &d) { return d.execDialog(dialog); });
}
bool WindowDialogs::askWarningYesNo(const QString &caption, const QString &text) {
    return asked([&](Dialogs &d) { return d.askWarningYesNo(caption, text); });
}
bool WindowDialogs::askOkCancel(const QString &caption, const QString &text) {
    return asked([&](Dialogs &d) { return d.askOkCancel(caption, text); });
}
QString WindowDialogs::inputValueCaptioned(const QString &caption, const QString &prompt, const QString &defaultText) {
    return asked([&](Dialogs &d) { return d.inputValueCaptioned(caption, prompt, defaultText); });
}
QString WindowDialogs::saveFileNameSuggesting(const QString &filter, const QString &suggestedName) {
    return asked([&](Dialogs &d) { return d.saveFileNameSuggesting(filter, suggestedName); });
}
