/*
 * Builds the help and version texts of the command-line tool. GeneralHelp lists every command and
 * appends the shared global options and the exit codes. CommandHelp gives one command's usage
 * followed by the global options only, and for None it falls back to the general text. The texts
 * describe rules that the parser enforces, such as options being accepted before or after the
 * command and "--" ending them, so a change to those rules needs a matching change here.
 */
#include "cli_help.h"

namespace {

// Shared by the general help and every per-command help; kept as a UTF-8 char array and converted
// with QString::fromUtf8 at each use.
const char kGlobalOptions[] = "Общие параметры (до или после команды):\n"
                              "  --com N         номер COM порта (ссылка ports/COM<N>); по умолчанию из настроек\n"
                              "  --device ПУТЬ   последовательное устройство вместо номера COM\n"
                              "  --baud СКОРОСТЬ скорость, бит/с; по умолчанию из настроек\n"
                              "  --addr N        собственный адрес ПК на шине, 0..255; по умолчанию из настроек\n"
                              "  --json          результат одним объектом JSON на стандартный вывод\n"
                              "  -q, --quiet     только ошибки\n"
                              "  -h, --help      эта справка; talvikctl КОМАНДА --help — справка команды\n"
                              "  -V, --version   версия программы\n"
                              "Значения можно писать и так: --com=3. После -- параметров нет.\n";

// Shown only in the general help; the values listed match the CliExit constants 0, 1, 2, 3, 4 and
// 130.
const char kExitCodes[] = "Коды завершения: 0 — готово; 1 — расхождение, ошибка устройства или\n"
                          "неподтверждённая команда; 2 — ошибка вызова или файла; 3 — порт не открылся;\n"
                          "4 — устройство не ответило; 130 — остановлено сигналом (Ctrl+C, SIGTERM).\n";

} // namespace

// The command list, then a blank line, the global options, another blank line and the exit codes.
QString GeneralHelp() {
    return QStringLiteral("Использование: talvikctl [ПАРАМЕТРЫ] КОМАНДА [АРГУМЕНТЫ]\n"
                          "\n"
                          "Работа с сетью TALVIK (ПД, БС, АЛ) через COM порт без окна программы.\n"
                          "Настройки порта и ссылки COM<N> — те же, что у talvikcfg.\n"
                          "\n"
                          "Команды:\n"
                          "  scan [ОТ-ДО]                     найти устройства на шине\n"
                          "  read [--range ОТ-ДО] [-o ФАЙЛ]   прочитать сеть в новый проект\n"
                          "  write ФАЙЛ --yes [--confirmed]   записать проект в сеть и pd.cfg на ПД\n"
                          "  check ФАЙЛ                       сверить сеть с проектом\n"
                          "  files АДРЕС ДЕЙСТВИЕ ...         файлы устройства: ls, get, put, rm, format, reboot\n"
                          "  firmware pd|bc ФАЙЛ АДРЕС        загрузить ПО в устройство\n"
                          "  voltages АДРЕС [ПОРТ]            измерить напряжения\n"
                          "  help [КОМАНДА]                   справка\n"
                          "\n") +
           QString::fromUtf8(kGlobalOptions) + QStringLiteral("\n") + QString::fromUtf8(kExitCodes);
}

QString CommandHelp(CliCommand command) {
    QString text;
    // Each case sets text and breaks, so the global options are appended once, at the end; None
    // returns early because the general help already contains them.
    switch (command) {
    case CliCommand::None:
        return GeneralHelp();
    case CliCommand::Scan:
        // The range rule stated here, 0..255 and the settings' scanner range when none is given,
        // follows scanArguments and CliContext::AddressRange.
        text = QStringLiteral("Использование: talvikctl scan [ОТ-ДО]\n"
                              "\n"
                              "Опрашивает адреса ОТ..ДО (0..255) запросом SERVICE, один адрес за интервал\n"
                              "сканирования; без диапазона — диапазон сканера из настроек. Выводит по строке\n"
                              "на найденное устройство: «Адрес:250 Устройство:TALVIK-PD/1.0 adr:250».\n"
                              "Если ничего не найдено, код 0 и «Устройства не найдены» в stderr.\n");
        break;
    case CliCommand::Read:
        // --range and -o are described here rather than among the global options because
        // commandOptionsFit refuses them for other commands; the same holds for --yes and
        // --confirmed under write.
        text = QStringLiteral("Использование: talvikctl read [--range ОТ-ДО] [-o ФАЙЛ]\n"
                              "\n"
                              "Читает сеть в новый проект: настройки ПД, БС, их АЛ и сценарии.\n"
                              "  --range ОТ-ДО  адреса, на которых искать БС (0..255)\n"
                              "  -o ФАЙЛ        записать проект в ФАЙЛ (через временный файл);\n"
                              "                 без -o текст проекта выводится на стандартный вывод\n"
                              "Код 4, если ПД или часть записей не ответили: файл всё равно записывается\n"
                              "с тем, что прочитано, и называется то, что не прочитано.\n");
        break;
    case CliCommand::Write:
        text = QStringLiteral("Использование: talvikctl write ФАЙЛ --yes [--confirmed]\n"
                              "\n"
                              "Записывает проект из ФАЙЛА в сеть, как «Сохранить проект В TALVIK»: команды\n"
                              "по одной в секунду (--confirmed: по подтверждению устройства), затем pd.cfg\n"
                              "на ПД проекта. ФАЙЛ не изменяется. Без --yes запись не начинается (код 2).\n"
                              "Код 1 — команда не подтверждена или pd.cfg не записан; 4 — сеть не ответила.\n");
        break;
    case CliCommand::Check:
        text = QStringLiteral("Использование: talvikctl check ФАЙЛ\n"
                              "\n"
                              "Читает ПД, БС и АЛ проекта из сети и сравнивает с ФАЙЛОМ; выводит по строке\n"
                              "на каждую запись с расхождением. Код 0 — совпадает, 1 — есть расхождения\n"
                              "(и когда часть устройств не ответила), 4 — не ответило ни одно устройство.\n");
        break;
    case CliCommand::Files:
        // The rules stated here match the ones filesArguments enforces: addresses 1..254, -o only
        // with get, and --yes required for format.
        text = QStringLiteral("Использование: talvikctl files АДРЕС ДЕЙСТВИЕ ...\n"
                              "\n"
                              "Файлы устройства с адресом АДРЕС (1..254):\n"
                              "  ls                  список файлов\n"
                              "  get ИМЯ [-o ФАЙЛ]   скачать в ФАЙЛ (по умолчанию ИМЯ в текущей папке)\n"
                              "  put ФАЙЛ [ИМЯ]      загрузить; ИМЯ по умолчанию — имя ФАЙЛА\n"
                              "  rm ИМЯ              удалить\n"
                              "  format --yes        стереть все файлы (без --yes — отказ, код 2)\n"
                              "  reboot              перезагрузить устройство (не ждёт его возвращения)\n");
        break;
    case CliCommand::Firmware:
        // The pd|bc choice and the argument order follow firmwareArguments: target, file, address.
        text = QStringLiteral("Использование: talvikctl firmware pd|bc ФАЙЛ АДРЕС\n"
                              "\n"
                              "Загружает образ ПО из ФАЙЛА в ПД или БС с адресом АДРЕС (1..254) под тем\n"
                              "именем, под которым его загружает окно «Обновление ПО».\n");
        break;
    case CliCommand::Voltages:
        // Port 1..16 is the range voltagesArguments accepts.
        text = QStringLiteral("Использование: talvikctl voltages АДРЕС [ПОРТ]\n"
                              "\n"
                              "Одно измерение. Сначала запрос SERVICE определяет, ПД это или БС.\n"
                              "ПД: напряжение питания Ub. БС: напряжения на СЛ Ube (EAST) и Ubw (WEST).\n"
                              "БС с ПОРТОМ 1..16: напряжения на АЛ Uk, Utk и на динамике Usp.\n");
        break;
    }
    // Per-command help repeats the global options but omits the exit codes.
    return text + QStringLiteral("\n") + QString::fromUtf8(kGlobalOptions);
}

// TALVIK_VERSION must expand to a string literal, since QStringLiteral accepts only literals; the
// returned line ends with a newline.
QString VersionLine() {
    return QStringLiteral("talvikctl %1\n").arg(QStringLiteral(TALVIK_VERSION));
}
