/*
 * Turns a device's ERROR_ reply into Russian words by cutting out the leading code and looking it
 * up in a fixed table by exact match. An unknown code is shown in full after a fixed prefix,
 * decoded as a listing with its whitespace collapsed.
 */
#include "device_error_text.h"

#include <cstring>

#include "device_file_name.h"

namespace {
struct Reason {
    const char *code;
    const char *text;
};

// Longest codes first where one begins another ("ERROR_UPLOAD" begins them all).
constexpr Reason kReasons[] = {
    {"ERROR_UPLOAD_FILE_NAME", "недопустимое имя файла"},
    {"ERROR_UPLOAD_FILE_SIZE", "устройство не приняло размер файла"},
    {"ERROR_UPLOAD_TIMEOUT", "устройство не дождалось следующей части"},
    {"ERROR_UPLOAD_OPEN_FILE", "устройство не может создать файл"},
    {"ERROR_UPLOAD_WRITE_FILE", "ошибка записи на диск устройства"},
    {"ERROR_UPLOAD_CRC_FILE", "контрольная сумма не совпала"},
    {"ERROR_UPLOAD", "устройство прервало приём файла"},
    {"ERROR_DOWNLOAD_TIMEOUT", "устройство прервало передачу по тайм-ауту"},
    {"ERROR_DOWNLOAD", "устройство прервало передачу файла"},
    {"ERROR_FATFS", "ошибка файловой системы устройства"},
    {"ERROR_FILE_NAME", "недопустимое имя файла"},
    {"ERROR_OPEN_FILE", "файл не найден на устройстве"},
    {"ERROR_READ_FILE", "ошибка чтения файла на устройстве"},
};
} // namespace

QString DeviceErrorReason(const QByteArray &reply) {
    // The code ends at the first blank or control byte; anything behind it is detail.
    qsizetype end = 0;
    // The unsigned cast keeps bytes above 127 inside the code instead of ending it; for
    // "ERROR_OPEN_FILE x.txt", end stops at 15.
    while (end < reply.size() && static_cast<unsigned char>(reply[end]) > ' ')
        ++end;
    const QByteArray code = reply.left(end);
    for (const Reason &r : kReasons)
        if (code == r.code)
            return QString::fromUtf8(r.text);
    // The whole reply, detail included, is shown here, not just the code.
    const QString shown = ListingFromWire(reinterpret_cast<const uint8_t *>(reply.constData()),
                                          static_cast<int>(reply.size()))
                              .simplified();
    return QStringLiteral("устройство ответило ") + shown;
}
