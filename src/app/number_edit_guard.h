#pragma once
// What a number edit says back to the user. Every keystroke is still stored as typed
// (limited, or ignored when refused), so while a longer number is typed its prefixes are
// stored first. While the text is refused the edit is marked and its tooltip says what
// was refused and which value stays; when the user leaves the edit or presses Enter, a
// refused text gives the record back the value it held when the editing began (202 typed
// over a free zone 5, with 202 taken, must leave 5, not the prefix 20), and the edit
// shows the stored value again.
#include <QObject>
#include <QString>
#include <functional>
#include <string>

class QLineEdit;

class NumberEditGuard : public QObject {
    Q_OBJECT
public:
    struct Rules {
        // True while the window fills the edit: such changes are not the user's.
        std::function<bool()> filling;
        // The stored value as the edit shows it; a null string while no record is shown.
        std::function<QString()> stored;
        // Why the text as typed is refused; empty when it is taken as it stands.
        std::function<std::string(const std::string &)> refusal;
        // The edit's own change handler: stores its text into the record.
        std::function<void()> store;
        // Takes the record's value now and returns what puts it back exactly. Without one,
        // the value is put back by storing its shown text (exact for whole numbers, and it
        // renames tree nodes and moves lines the way typing it would).
        std::function<std::function<void()>()> remember;
    };

    // The guard becomes the edit's child and calls `store` for every change of its text;
    // the edit's handler must not be connected to textChanged besides.
    static NumberEditGuard *Attach(QLineEdit *edit, Rules rules);
    static NumberEditGuard *Of(const QLineEdit *edit);

    // The tooltip while `typed` is refused for `why`, `kept` staying.
    static QString RefusedTip(const QString &typed, const std::string &why, const QString &kept);

private:
    NumberEditGuard(QLineEdit *edit, Rules rules);
    void onTextChanged(const QString &text);
    void onEditingFinished();
    void mark(const std::string &why);

    QLineEdit *m_edit;
    Rules m_rules;
    bool m_editing = false;   // the user changed the text since it last showed the stored value
    bool m_restoring = false; // the begin value is being put back
    bool m_showing = false;   // the stored value is being shown again
    QString m_begin;          // the stored value as shown when the editing began
    std::function<void()> m_putBack;
};
