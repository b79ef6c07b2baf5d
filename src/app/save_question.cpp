#include "save_question.h"

#include <QString>

#include "session.h"
#include "session_texts.h"

SaveAnswer AskSaveQuestion(Session &session, const std::function<bool()> &save) {
    if (!session.IsModified())
        return SaveAnswer::NotModified;
    session.SetModified(false);
    if (!session.dialogs().askYesNo(QString::fromUtf8(kAppTitle), QStringLiteral("Сохранить изменения ?")))
        return SaveAnswer::Discarded;
    if (save && save())
        return SaveAnswer::Saved;
    // The user wanted the work kept and it was not written: nothing may be dropped.
    session.SetModified(true);
    return SaveAnswer::NotSaved;
}
