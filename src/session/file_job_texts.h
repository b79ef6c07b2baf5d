#pragma once
// What a file-manager job says when it ends without the device's word, or never starts.

namespace FileJobText {
inline constexpr char kStopped[] = "Команда файлового менеджера остановлена";
// The line was taken from the job: the port went away, or the program is stopping.
inline constexpr char kAborted[] = "Команда файлового менеджера прервана: COM порт закрыт";
inline constexpr char kPortUnavailable[] = "COM порт не доступен";
// The device's reply answered another command, and this one is no longer awaited.
inline constexpr char kOtherReply[] = "Устройство ответило на другую команду";
inline constexpr char kNoDeviceName[] = "Не указано название файла на устройстве";
} // namespace FileJobText
