#pragma once
// The file manager's own texts, letter for letter: its log lines, its questions and its
// message boxes. "Загружен файл c ошибками контрольной суммы" carries a Latin c, as the
// users' manuals print it.

namespace FileManagerText {
// Log lines of the window's own log.
inline constexpr char kNoReply[] = "Нет ответа от устройства";
inline constexpr char kUploadDone[] = "Загрузка файла успешно";
inline constexpr char kDownloadEnded[] = "Загрузка файла закончена";
inline constexpr char kDownloadSumOk[] = "Загрузка файла успешна без ошибок";
inline constexpr char kDownloadSumBad[] = "Загружен файл c ошибками контрольной суммы"; // Latin c
inline constexpr char kFormatDone[] = "Форматирование успешно";
inline constexpr char kDeleteDone[] = "Удаление файла успешно";
inline constexpr char kRebooting[] = "Перезагрузка. Подождите 60 секунд";
inline constexpr char kRebootDone[] = "Перезагрузка успешно. Подождите 60 секунд";
// Our own wording: reading the local file failed half-way, so the device got a cut file.
inline constexpr char kUploadReadError[] = "Ошибка чтения файла, загрузка прервана";
// Our own wording: the complete download could not be put under the chosen name.
inline constexpr char kDownloadSaveError[] = "Ошибка записи файла";
// Our own wording for a download that is not whole. Parts carry no offset, so a lost part
// means starting over; %1 counts the restarts, %2 is how many are allowed.
inline constexpr char kDownloadRestart[] = "Ответ потерян, загрузка начата заново (%1 из %2)";
inline constexpr char kDownloadGaveUp[] =
    "Загрузка файла не удалась: ответы устройства теряются на линии. Файл не сохранён";
inline constexpr char kDownloadNoSize[] = "Устройство не сообщило размер файла. Файл не сохранён";
inline constexpr char kDownloadNotSaved[] = "Файл не сохранён, прежний файл не изменён";
inline constexpr char kNoFiles[] = "Файлов нет";
// What a device's ERROR_ reply ended: %1 is the file's name, %2 the reason.
inline constexpr char kUploadFailed[] = "Файл «%1» не загружен в устройство: %2";
inline constexpr char kDownloadFailed[] = "Файл «%1» не скачан: %2";
inline constexpr char kDeleteFailed[] = "Файл «%1» не удалён: %2";
inline constexpr char kFormatFailed[] = "Диск не отформатирован: %2";
inline constexpr char kListFailed[] = "Список файлов не получен: %2";
inline constexpr char kRebootFailed[] = "Устройство не перезагружено: %2";
// Reasons of an upload that did not arrive whole, besides the device's own errors.
inline constexpr char kReasonNoReply[] = "нет ответа от устройства";
inline constexpr char kReasonStopped[] = "передача прервана";
inline constexpr char kReasonReadError[] = "ошибка чтения файла на компьютере";

// Message boxes.
inline constexpr char kCannotOpenUpload[] = "Не могу открыть файл";
inline constexpr char kCannotCreateDownload[] = "Ошибка открытия файла";
// Our own wording: the device keeps names in Windows-1251, which has no such letters.
inline constexpr char kNameNotCp1251[] =
    "Название файла содержит символы, которых нет в кодировке устройства (Windows-1251). Команда не отправлена: ";
inline constexpr char kFormatCaption[] = "Менеджер устройства";
inline constexpr char kFormatQuestion[] = "Форматировать Flash?";
inline constexpr char kNameCaption[] = "Введите название файла";
inline constexpr char kDeletePrompt[] = "Введите параметр";
// Our own wording for the download dialog's prompt.
inline constexpr char kDownloadPrompt[] = "Введите название файла на устройстве";

// The window.
inline constexpr char kCaption[] = "Файловый менеджер";
inline constexpr char kList[] = "Получить список файлов";
inline constexpr char kDelete[] = "Удалить файл";
inline constexpr char kUpload[] = "Загрузить файл";
inline constexpr char kFormat[] = "Форматировать диск";
inline constexpr char kReboot[] = "Перезагрузить";
inline constexpr char kDownload[] = "Скачать файл";
inline constexpr char kClose[] = "&Закрыть";
inline constexpr char kLeft[] = "Осталось";
inline constexpr char kSeconds[] = "секунд";
} // namespace FileManagerText
