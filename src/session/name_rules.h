#pragma once
// What a name field keeps of a text (BC and AL descriptions, the project name, a
// scenario's file name): control characters become blanks (they would end the record's
// line in the project file), "," and "}" are dropped (every reader of the record text
// ends the name there), and characters stop at the field's byte capacity (UTF-8).
#include <QString>

inline bool IsRefusedNameChar(QChar c) {
    return c == u',' || c == u'}';
}
inline bool IsControlNameChar(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// The whole text mended by those rules; `byteCapacity` is without the field's NUL.
QString MendName(const QString &text, int byteCapacity);
