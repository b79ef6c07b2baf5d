/*
 * Reads the values behind reply keywords and builds and checks scanner list lines: numbers after
 * colons, a leading integer, and Windows-1251 device text turned into a QString. Each function
 * stands alone and keeps no state.
 */
#include "reply_values.h"

#include <cstring>
#include <string_view>

#include "cp1251.h"
#include "protocol_texts.h"
#include "text_utils.h"

ColonValues ValuesBehindColons(const char *rest, int wanted) {
    ColonValues out;
    const char *from = rest;
    // At most three values are read, whatever `wanted` asks, and each search starts just past the
    // previous colon found, so the values come out in the order of their colons.
    while (from && out.found < wanted && out.found < 3) {
        const char *colon = std::strchr(from, ':');
        if (!colon)
            break;
        out.value[out.found++] = TextToFloat(colon + 1);
        from = colon + 1;
    }
    return out;
}

int32_t LeadingInteger(const char *rest) {
    if (!rest)
        return 0;
    const char *p = rest;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // Unsigned accumulation wraps instead of overflowing on an absurdly long number.
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10u + static_cast<uint32_t>(*p++ - '0');
    // Negation happens in unsigned arithmetic before the cast: "-5" gives 0u - 5, which casts back
    // to -5.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

QString ScannerLine(uint8_t source, const QString &description) {
    return QString::fromUtf8(ProtocolText::kScanAddress) + QString::number(source) +
           QString::fromUtf8(ProtocolText::kScanDevice) + description;
}

bool ScannerHasEntry(const QStringList &lines, uint8_t source) {
    const QString key = QString::fromUtf8(ProtocolText::kScanAddress);
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(key);
        if (at < 0)
            continue;
        // The whole number behind the key: "Адрес:240" must not count as 24 being listed.
        qsizetype end = at + key.size();
        uint32_t listed = 0;
        bool digits = false;
        // The bound stops the sum long before it could wrap, and any listed number above 255 can
        // never match a uint8_t source.
        for (; end < line.size() && line[end] >= u'0' && line[end] <= u'9' && listed <= 0xFFFFu; ++end) {
            listed = listed * 10u + static_cast<uint32_t>(line[end].unicode() - u'0');
            digits = true;
        }
        if (digits && listed == source)
            return true;
    }
    return false;
}

QString DeviceTextFromWire(const char *bytes, int length) {
    // A null pointer or a non-positive length yields an empty text.
    if (!bytes || length <= 0)
        return {};
    return QString::fromStdString(Cp1251ToUtf8(std::string_view(bytes, static_cast<size_t>(length))));
}
