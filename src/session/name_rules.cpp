#include "name_rules.h"

QString MendName(const QString &text, int byteCapacity) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (IsRefusedNameChar(c))
            continue;
        out.append(IsControlNameChar(c) ? QChar(u' ') : c);
    }
    // Too long: drop from the end (a surrogate pair together) until it fits.
    while (out.toUtf8().size() > byteCapacity && !out.isEmpty()) {
        int n = 1;
        if (out.size() >= 2 && out.back().isLowSurrogate() && out[out.size() - 2].isHighSurrogate())
            n = 2;
        out.chop(n);
    }
    return out;
}
