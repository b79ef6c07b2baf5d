/*
 * Watches one QLineEdit, calls the owner's store handler on every text change, and marks a refused
 * text; when editing finishes, it puts back the value from the start of editing and shows again
 * what the record holds. Three states separate the sources of textChanged: m_showing for its own
 * redisplay (nothing stored), m_restoring for the put-back (stored but not marked), and the
 * owner's filling() for loads. The first user keystroke of an editing captures m_begin and the
 * put-back closure, and onEditingFinished clears both.
 */
#include "number_edit_guard.h"

#include <QLineEdit>

NumberEditGuard *NumberEditGuard::Attach(QLineEdit *edit, Rules rules) {
    return new NumberEditGuard(edit, std::move(rules));
}

NumberEditGuard *NumberEditGuard::Of(const QLineEdit *edit) {
    // Only direct children are searched; a null edit gives null.
    return edit ? edit->findChild<NumberEditGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

NumberEditGuard::NumberEditGuard(QLineEdit *edit, Rules rules)
    : QObject(edit), m_edit(edit), m_rules(std::move(rules)) {
    connect(edit, &QLineEdit::textChanged, this, &NumberEditGuard::onTextChanged);
    connect(edit, &QLineEdit::editingFinished, this, &NumberEditGuard::onEditingFinished);
}

QString NumberEditGuard::RefusedTip(const QString &typed, const std::string &why, const QString &kept) {
    return QStringLiteral("Не принято «%1»: %2\nОстаётся прежнее значение: %3")
        .arg(typed, QString::fromStdString(why), kept);
}

void NumberEditGuard::mark(const std::string &why) {
    const bool refused = !why.empty();
    // An accepted text on an edit that was never marked leaves its tooltip and style untouched.
    if (!refused && !m_edit->property("refused").toBool())
        return;
    m_edit->setProperty("refused", refused);
    m_edit->setToolTip(refused ? RefusedTip(m_edit->text(), why, m_begin) : QString());
    m_edit->setAccessibleDescription(refused ? QString::fromStdString(why) : QString());
    m_edit->setStyleSheet(refused ? QStringLiteral("QLineEdit { background: #ffd8d8; }") : QString());
}

void NumberEditGuard::onTextChanged(const QString &text) {
    if (m_showing)
        return;
    // The put-back may set the edit's text (the default one does), and that change is stored so
    // the record follows, without marking or starting a new editing.
    if (m_restoring) {
        m_rules.store();
        return;
    }
    if (m_rules.filling()) {
        // The window shows a record anew: whatever was being typed belonged to the last one.
        m_editing = false;
        m_rules.store();
        mark({});
        return;
    }
    const QString before = m_rules.stored();
    if (before.isNull()) {
        m_rules.store();
        mark({});
        return;
    }
    // The first keystroke of an editing: what the record holds now is what a refused
    // text gives back.
    if (!m_editing) {
        m_editing = true;
        m_begin = before;
        if (m_rules.remember) {
            m_putBack = m_rules.remember();
        } else {
            m_putBack = [this, shown = before] { m_edit->setText(shown); };
        }
    }
    // The text is stored before it is checked; the refusal only decides the mark.
    m_rules.store();
    mark(m_rules.refusal(text.toStdString()));
}

void NumberEditGuard::onEditingFinished() {
    if (m_rules.filling())
        return;
    // The value is restored only when the user edited, a record is shown, and the final text is
    // still refused; for example, "202" refused over 5 puts 5 back.
    if (m_editing && !m_rules.stored().isNull() && !m_rules.refusal(m_edit->text().toStdString()).empty()) {
        m_restoring = true;
        m_putBack();
        m_restoring = false;
    }
    m_editing = false;
    m_putBack = nullptr;
    const QString kept = m_rules.stored();
    // m_showing keeps this redisplay from storing; for example, the record holds 5 again while the
    // edit still shows "202", so "5" is shown.
    if (!kept.isNull() && m_edit->text() != kept) {
        m_showing = true;
        m_edit->setText(kept);
        m_showing = false;
    }
    mark({});
}
