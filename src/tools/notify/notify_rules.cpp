/*
 * Turns the scenario editor's texts into NotifyScenario fields and back, and builds the PD's
 * GETNOTIFY and SETNOTIFY commands. StoreNotifyField routes each edit through its field's rule:
 * numbers are clamped, file names cleaned, and dates parsed by ReadNotifyDateTime. It reports a
 * change only when the stored value differs. NotifyShownTexts is the reverse path, used to show a
 * scenario. The date reader accepts two forms and returns a Russian message when it refuses a
 * text.
 */
#include "notify_rules.h"

#include <algorithm>
#include <cstring>

#include "text_utils.h"

namespace {
constexpr int kZoneMin = 1; // zone 0 would mean "no zone" to the PD
constexpr int kZoneMax = 65535;
constexpr int kRepeatMax = 255;

int ClampNumberText(const std::string &text, int min, int max) {
    // Out-of-range numbers land on the nearest bound: 70000 typed as a zone stores 65535.
    return std::clamp<int32_t>(TextToInt(text.c_str()), min, max);
}

template <class T> bool Store(T &field, T value) {
    // Returns false when the value is already there, so an unchanged edit does not mark the
    // project modified.
    if (field == value)
        return false;
    field = value;
    return true;
}

bool SameDateTime(const PackedDateTime &a, const PackedDateTime &b) {
    // Seconds are compared too, so a stored date with nonzero seconds differs from a freshly read
    // one, whose seconds are 0.
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

bool StoreFileName(char (&wav)[kNotifyWavSize], const std::string &utf8) {
    char cut[kNotifyWavSize];
    // The name is first copied into a buffer of the field's own size, so the comparison below sees
    // exactly what would be stored.
    CopyTextUtf8(cut, sizeof cut, utf8.c_str());
    // A line end would split the record's line in the project file.
    for (char *c = cut; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x20)
            *c = ' ';
    if (std::strcmp(cut, wav) == 0)
        return false;
    // The terminating zero is copied too; field bytes after it keep their old content.
    std::memcpy(wav, cut, std::strlen(cut) + 1);
    return true;
}
} // namespace

bool StoreNotifyField(NotifyScenario &s, NotifyField field, const std::string &text) {
    switch (field) {
    case NotifyField::Zone:
        return Store(s.zon, uint16_t(ClampNumberText(text, kZoneMin, kZoneMax)));
    case NotifyField::FileName:
        return StoreFileName(s.wav, text);
    case NotifyField::DateTime: {
        // Neither the record text nor the edit carries seconds: kept, they would make the
        // project differ from what the PD holds after a write, invisibly.
        PackedDateTime dt;
        // A refused text (a non-empty message) stores nothing and leaves the old date in place.
        if (!ReadNotifyDateTime(text, dt).empty() || SameDateTime(s.dtm, dt))
            return false;
        s.dtm = dt;
        return true;
    }
    case NotifyField::Period:
        // Clamped before the narrowing cast, so 300 becomes 255 rather than wrapping to 44.
        return Store(s.per, uint8_t(ClampNumberText(text, 0, kRepeatMax)));
    case NotifyField::Count:
        return Store(s.cnt, uint8_t(ClampNumberText(text, 0, kRepeatMax)));
    }
    // Reached only for a value outside the enum's listed fields.
    return false;
}

namespace {
// A run of `min`..`max` digits at `i`, read into `value`; `i` moves behind it.
bool Digits(const std::string &t, size_t &i, size_t min, size_t max, int &value) {
    size_t n = 0;
    value = 0;
    // One digit past `max` is read, so an overlong run fails instead of stopping early: "123" for
    // a 1..2 digit field gives n = 3.
    while (i < t.size() && n < max + 1 && t[i] >= '0' && t[i] <= '9') {
        value = value * 10 + (t[i] - '0');
        ++i;
        ++n;
    }
    return n >= min && n <= max;
}

bool Char(const std::string &t, size_t &i, char c) {
    if (i >= t.size() || t[i] != c)
        return false;
    ++i;
    return true;
}

int DaysIn(int month, int year) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Leap rule: 2024 and 2000 give February 29 days, 1900 gives 28. `month` must be 1..12, which
    // the caller checks first.
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string TwoDigits(int v) {
    // Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on "0" + std::string.
    std::string text = v < 10 ? "0" : "";
    text += std::to_string(v);
    return text;
}
} // namespace

std::string ReadNotifyDateTime(const std::string &text, PackedDateTime &out) {
    static const std::string kForm = "Введите дату и время как ДД.ММ.ГГГГ чч:мм или ГГГГ-ММ-ДД чч:мм";
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return kForm;
    // Blanks and tabs are cut at both ends; `first` exists here, so find_last_not_of finds a
    // position too.
    const std::string t = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    size_t i = 0;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
    // Any dot picks the day-first form, so "2025.03.15 08:30" is read day-first and refused.
    const bool russian = t.find('.') != std::string::npos;
    if (russian) {
        if (!Digits(t, i, 1, 2, day) || !Char(t, i, '.') || !Digits(t, i, 1, 2, month) || !Char(t, i, '.') ||
            !Digits(t, i, 4, 4, year))
            return kForm;
    } else if (!Digits(t, i, 4, 4, year) || !Char(t, i, '-') || !Digits(t, i, 1, 2, month) || !Char(t, i, '-') ||
               !Digits(t, i, 1, 2, day)) {
        return kForm;
    }
    // At least one blank must separate the date from the time; further blanks and tabs are
    // skipped.
    if (!Char(t, i, ' '))
        return kForm;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t'))
        ++i;
    // Minutes need two digits and nothing may follow them: "08:3" and "08:30x" are refused.
    if (!Digits(t, i, 1, 2, hour) || !Char(t, i, ':') || !Digits(t, i, 2, 2, minute) || i != t.size())
        return kForm;
    // Example: 29.02.2023 parses but fails here, returning "Нет такой даты: 29.02.2023".
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(month, year))
        return "Нет такой даты: " + TwoDigits(day) + "." + TwoDigits(month) + "." + std::to_string(year);
    if (hour > 23 || minute > 59)
        return "Время от 00:00 до 23:59";
    // `out` is reset first, so its seconds are 0, and it is written only after every check has
    // passed.
    out = PackedDateTime{};
    out.year = uint16_t(year);
    out.month = uint8_t(month);
    out.day = uint8_t(day);
    out.hour = uint8_t(hour);
    out.minute = uint8_t(minute);
    return {};
}

bool StoreNotifyEnabled(NotifyScenario &s, bool checked) {
    return Store(s.nte, checked);
}

NotifyTexts NotifyShownTexts(const NotifyScenario &s) {
    NotifyTexts t;
    t.enabled = s.nte;
    t.zone = IntToText(s.zon);
    // strnlen keeps the text within the field even when the field holds no terminating zero.
    t.fileName = std::string(s.wav, strnlen(s.wav, sizeof s.wav));
    t.dateTime = DateTimeToText(s.dtm);
    t.period = IntToText(s.per);
    t.count = IntToText(s.cnt);
    return t;
}

QByteArray ReadNotifyCommand(int number) {
    return QByteArray("GETNOTIFY") + QByteArray::number(number);
}

QByteArray WriteNotifyCommand(const NotifyScenario &s, int number) {
    NotifyScenario slot = s;
    // Only the copy gets the slot number; the caller's scenario keeps its own num.
    slot.num = static_cast<uint8_t>(number);
    char record[kRecordBufferSize];
    const int length = BuildNotifyRecord(slot, record, sizeof record);
    // Exactly the `length` bytes BuildNotifyRecord reported are appended.
    return QByteArray("SETNOTIFY") + QByteArray(record, length);
}
