/*
 * Turns the argument list into a CliRequest and never opens a port or a file. Parser::Run walks
 * the list once. It stores flags and the raw texts of value options, and gathers everything else
 * as positionals. It then resolves "help" and takes the command from the first positional. While
 * no error is recorded, it checks the global values, checks that command-only options suit the
 * command, and hands the remaining positionals to one per-command method. Every error goes through
 * fail, which keeps only the first, and a help or version request outranks any error.
 */
#include "cli_args.h"

#include <QFileInfo>

#include "baud_rates.h"

namespace {

// Upper bound for --com in globalValues; the lower bound there is 1, so "--com 0" is refused.
constexpr int kMaxComNumber = 99999; // the COM<N> links stop there
// Device addresses for files, firmware and voltages are checked against these bounds in
// deviceAddress, while --addr and the scan and read ranges allow 0..255.
constexpr int kMinDevice = 1;        // 0 and 255 are not a device's own address
constexpr int kMaxDevice = 254;

// CommandName and CommandNamed search this table linearly, in opposite directions; each word and
// each command appears once, so for these seven entries the two functions undo each other.
struct CommandWord {
    const char *word;
    CliCommand command;
};
constexpr CommandWord kCommands[] = {
    {"scan", CliCommand::Scan},         {"read", CliCommand::Read},   {"write", CliCommand::Write},
    {"check", CliCommand::Check},       {"files", CliCommand::Files}, {"firmware", CliCommand::Firmware},
    {"voltages", CliCommand::Voltages},
};

// Words for the action after a files address; matching is exact and case-sensitive, so "LS" is an
// unknown action.
struct ActionWord {
    const char *word;
    FilesAction action;
};
constexpr ActionWord kActions[] = {
    {"ls", FilesAction::Ls},   {"get", FilesAction::Get},       {"put", FilesAction::Put},
    {"rm", FilesAction::Rm},   {"format", FilesAction::Format}, {"reboot", FilesAction::Reboot},
};

QString Q(const char *utf8) {
    return QString::fromUtf8(utf8);
}

// Lists the accepted speeds for the bad --baud message: the loop asks BitsPerSecondOf for index 0,
// 1, 2 and so on, and stops at the first index for which it gives 0 or less.
QString AllRates() {
    QStringList rates;
    for (int i = 0; BitsPerSecondOf(i) > 0; ++i)
        rates << QString::number(BitsPerSecondOf(i));
    return rates.join(QStringLiteral(", "));
}

// Options that take a value; the rest are flags.
bool TakesValue(const QString &name) {
    // Only these consume a value. A long one may carry it inline ("--com=3"); otherwise the next
    // argument is taken, whatever it looks like. "-o" has no inline form: "-o=x" is not split at
    // '=' and is reported as an unknown option.
    static const QStringList names = {"--com", "--device", "--baud", "--addr", "--range", "-o"};
    return names.contains(name);
}

// Known options without a value; Run refuses any of them written with "=value", such as
// "--json=1".
bool IsKnownFlag(const QString &name) {
    static const QStringList names = {"-h", "--help", "-V", "--version", "-q", "--quiet", "--json", "--yes",
                                      "--confirmed"};
    return names.contains(name);
}

// Reads the command line; keeps the first error, so "--help" anywhere still wins over it.
class Parser {
public:
    // Keeps a reference to the list, so the list must outlive the parser; ParseCliArguments builds
    // the parser and runs it within one call.
    explicit Parser(const QStringList &args) : m_args(args) {}

    CliRequest Run();

private:
    // Records the first error only, together with the command whose help the usage hint should
    // point to; later failures are dropped. None sends the hint to the general help.
    void fail(const QString &message, CliCommand helpFor = CliCommand::None) {
        if (m_error.isEmpty()) {
            m_error = message;
            m_errorCommand = helpFor;
        }
    }
    void option(const QString &name, const QString &value, const QString &spelled);
    void globalValues();
    void commandOptionsFit();
    void commandArguments();
    void scanArguments();
    void filesArguments();
    void firmwareArguments();
    void voltagesArguments();
    bool expectCount(int min, int max, const QString &missing);
    std::optional<int> deviceAddress(const QString &text);

    const QStringList &m_args;
    // The request being filled; Run returns it in every case, with kind set to Help, Version or
    // Error where those apply.
    CliRequest m_r;
    // Every non-option argument, in order. After Run drops the command word, it holds only that
    // command's arguments, and filesArguments consumes it from the front.
    QStringList m_positionals;
    QString m_error;
    CliCommand m_errorCommand = CliCommand::None;
    bool m_help = false;
    bool m_version = false;
    // The command options as given, for "not an option of this command".
    QString m_comText, m_baudText, m_addrText, m_rangeText;
    // Kept apart from the texts because an empty value still counts as given: "--com=" sets
    // m_hasCom with an empty text, which ParseDecimal then refuses.
    bool m_hasCom = false, m_hasBaud = false, m_hasAddr = false, m_hasDevice = false;
    bool m_hasRangeOption = false, m_hasOutput = false;
};

// Stores one recognised option. Numeric options keep only their text here, since they are checked
// once the command is known; --device and -o are checked for emptiness at once. A repeated option
// overwrites the earlier value, but an empty-value error already recorded stays.
void Parser::option(const QString &name, const QString &value, const QString &spelled) {
    if (name == "-h" || name == "--help")
        m_help = true;
    else if (name == "-V" || name == "--version")
        m_version = true;
    else if (name == "-q" || name == "--quiet")
        m_r.globals.quiet = true;
    else if (name == "--json")
        m_r.globals.json = true;
    else if (name == "--yes")
        m_r.yes = true;
    else if (name == "--confirmed")
        m_r.confirmed = true;
    else if (name == "--com") {
        m_hasCom = true;
        m_comText = value;
    } else if (name == "--device") {
        m_hasDevice = true;
        m_r.globals.device = value;
        if (value.isEmpty())
            fail(QStringLiteral("пустой путь в %1").arg(spelled));
    } else if (name == "--baud") {
        m_hasBaud = true;
        m_baudText = value;
    } else if (name == "--addr") {
        m_hasAddr = true;
        m_addrText = value;
    } else if (name == "--range") {
        m_hasRangeOption = true;
        m_rangeText = value;
    } else if (name == "-o") {
        m_hasOutput = true;
        m_r.output = value;
        if (value.isEmpty())
            fail(QStringLiteral("пустое имя файла в %1").arg(spelled));
    }
}

CliRequest Parser::Run() {
    // Set by "--"; from then on every argument is positional, so a file named "-x" can be given as
    // "-- -x", and a lone "-" is positional anyway.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < m_args.size(); ++i) {
        const QString &a = m_args[i];
        if (optionsEnded || !a.startsWith('-') || a.size() == 1) {
            m_positionals << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = a;
        QString value;
        bool inlineValue = false;
        // Only arguments starting with "--" are split, at the first '='; "--baud=9600" gives the
        // name "--baud" and the value "9600".
        if (a.startsWith(QLatin1String("--"))) {
            const qsizetype eq = a.indexOf('=');
            if (eq > 0) {
                name = a.left(eq);
                value = a.mid(eq + 1);
                inlineValue = true;
            }
        }
        if (TakesValue(name)) {
            if (!inlineValue) {
                // A value option as the last argument has nothing to take; the error is recorded,
                // and the loop ends at its next check.
                if (i + 1 >= m_args.size()) {
                    fail(QStringLiteral("у параметра %1 нет значения").arg(name));
                    continue;
                }
                // The next argument is consumed even if it starts with '-': "--com -q" takes "-q"
                // as the COM text, which globalValues later refuses, and quiet is not set.
                value = m_args[++i];
            }
            option(name, value, name);
        } else if (IsKnownFlag(name)) {
            if (inlineValue)
                fail(QStringLiteral("параметр %1 не принимает значения («%2»)").arg(name, a));
            else
                option(name, value, name);
        } else {
            fail(QStringLiteral("неизвестный параметр «%1»").arg(a));
        }
    }

    // "help [КОМАНДА]" is the same as "[КОМАНДА] --help".
    QString commandWord = m_positionals.value(0);
    // "help" acts as a command only when --help was not given; "help read" becomes a Help request
    // for read. An unknown word after it is an error returned at once, with the command left None.
    if (commandWord == QLatin1String("help") && !m_help) {
        m_help = true;
        m_positionals.removeFirst();
        commandWord = m_positionals.value(0);
        if (!commandWord.isEmpty() && CommandNamed(commandWord) == CliCommand::None) {
            m_r.kind = CliRequest::Kind::Error;
            m_r.error = QStringLiteral("нет такой команды «%1»").arg(commandWord);
            return m_r;
        }
    }
    // Set before the help check, so "read --help" yields help for read; with no word or an unknown
    // one, the command is None and the general help applies.
    m_r.command = CommandNamed(commandWord);
    // Help, and then version, is answered before any recorded error, so "--bogus --help" still
    // shows help.
    if (m_help) {
        m_r.kind = CliRequest::Kind::Help;
        return m_r;
    }
    if (m_version) {
        m_r.kind = CliRequest::Kind::Version;
        return m_r;
    }
    // Checked only when the options parsed cleanly, so an option error is reported in preference
    // to a missing command.
    if (m_error.isEmpty()) {
        if (commandWord.isEmpty())
            fail(QStringLiteral("не указана команда"));
        else if (m_r.command == CliCommand::None)
            fail(QStringLiteral("неизвестная команда «%1»").arg(commandWord));
    }
    // Each stage runs only while no error is recorded, so a later stage never sees values that an
    // earlier one refused.
    if (m_error.isEmpty())
        globalValues();
    if (m_error.isEmpty())
        commandOptionsFit();
    if (m_error.isEmpty()) {
        // Drops the command word; it is non-empty here, since an empty one failed above.
        m_positionals.removeFirst();
        commandArguments();
    }
    // On error the command becomes the one fail recorded: None for option and global-value errors.
    // This command is what selects the usage hint.
    if (!m_error.isEmpty()) {
        m_r.kind = CliRequest::Kind::Error;
        m_r.error = m_error;
        m_r.command = m_errorCommand;
    }
    return m_r;
}

void Parser::globalValues() {
    // The two ways of naming the port exclude each other. Each check returns at its first failure,
    // so only one bad global value is reported.
    if (m_hasCom && m_hasDevice)
        return fail(QStringLiteral("укажите либо --com, либо --device, но не оба"));
    if (m_hasCom) {
        const auto n = ParseDecimal(m_comText, 1, kMaxComNumber);
        if (!n)
            return fail(QStringLiteral("неверный номер COM порта «%1»: нужно целое число от 1 до %2")
                            .arg(m_comText)
                            .arg(kMaxComNumber));
        m_r.globals.com = *n;
    }
    if (m_hasBaud) {
        // Any positive number of up to ten digits passes ParseDecimal here; the speed is then
        // accepted only if BaudRateIndexOf finds it, a negative index meaning it is not in the
        // table.
        const auto n = ParseDecimal(m_baudText, 1, 1000000000);
        if (!n || BaudRateIndexOf(*n) < 0)
            return fail(QStringLiteral("неверная скорость «%1»: допустимы %2").arg(m_baudText, AllRates()));
        m_r.globals.baud = *n;
    }
    if (m_hasAddr) {
        // The computer's own bus address may be 0..255, wider than the 1..254 that deviceAddress
        // allows.
        const auto n = ParseDecimal(m_addrText, 0, 255);
        if (!n)
            return fail(QStringLiteral("неверный адрес ПК «%1»: нужно целое число от 0 до 255").arg(m_addrText));
        m_r.globals.addr = *n;
    }
}

// The options that belong to one command only, given to another.
void Parser::commandOptionsFit() {
    // A coarse check: filesArguments later narrows -o to get and --yes to format. Each refusal
    // carries the command, so the hint points to its help; "scan --range 1-5" is refused, because
    // scan takes its range as a positional.
    const CliCommand c = m_r.command;
    auto refuse = [&](const char *option) {
        fail(QStringLiteral("параметр %1 не относится к команде %2").arg(Q(option), CommandName(c)), c);
    };
    if (m_hasRangeOption && c != CliCommand::Read)
        return refuse("--range");
    if (m_hasOutput && c != CliCommand::Read && c != CliCommand::Files)
        return refuse("-o");
    if (m_r.yes && c != CliCommand::Write && c != CliCommand::Files)
        return refuse("--yes");
    if (m_r.confirmed && c != CliCommand::Write)
        return refuse("--confirmed");
}

// Counts the positionals left after the command word (for files, after the address and action).
// With max 1, "check a b" reports m_positionals[1], "b", as the extra argument.
bool Parser::expectCount(int min, int max, const QString &missing) {
    if (m_positionals.size() < min) {
        fail(missing, m_r.command);
        return false;
    }
    if (m_positionals.size() > max) {
        fail(QStringLiteral("лишний аргумент «%1»").arg(m_positionals[max]), m_r.command);
        return false;
    }
    return true;
}

std::optional<int> Parser::deviceAddress(const QString &text) {
    const auto n = ParseDecimal(text, kMinDevice, kMaxDevice);
    if (!n)
        fail(QStringLiteral("неверный адрес устройства «%1»: нужно целое число от %2 до %3")
                 .arg(text)
                 .arg(kMinDevice)
                 .arg(kMaxDevice),
             m_r.command);
    return n;
}

void Parser::commandArguments() {
    switch (m_r.command) {
    // Run calls this only while no error is recorded, and that rules out None.
    case CliCommand::None:
        return;
    case CliCommand::Scan:
        return scanArguments();
    case CliCommand::Read:
        if (!expectCount(0, 0, {}))
            return;
        // Without --range, hasRange stays false and CliContext::AddressRange falls back to the
        // settings' scan range.
        if (m_hasRangeOption) {
            const auto range = ParseAddressRange(m_rangeText, 0, 255);
            if (!range)
                return fail(BadRangeText(m_rangeText, 0, 255), m_r.command);
            m_r.hasRange = true;
            std::tie(m_r.from, m_r.to) = *range;
        }
        return;
    case CliCommand::Write:
        if (!expectCount(1, 1, QStringLiteral("не указан файл проекта")))
            return;
        m_r.file = m_positionals[0];
        // The write is refused without --yes even when everything else is valid; the file has
        // already been stored in the request.
        if (!m_r.yes)
            fail(QStringLiteral("запись меняет настройки всех устройств сети; чтобы записать, добавьте --yes"),
                 m_r.command);
        return;
    case CliCommand::Check:
        if (expectCount(1, 1, QStringLiteral("не указан файл проекта")))
            m_r.file = m_positionals[0];
        return;
    case CliCommand::Files:
        return filesArguments();
    case CliCommand::Firmware:
        return firmwareArguments();
    case CliCommand::Voltages:
        return voltagesArguments();
    }
}

void Parser::scanArguments() {
    // Zero or one positional; with none, hasRange stays false and CliContext::AddressRange uses
    // the settings.
    if (!expectCount(0, 1, {}) || m_positionals.isEmpty())
        return;
    const auto range = ParseAddressRange(m_positionals[0], 0, 255);
    if (!range)
        return fail(BadRangeText(m_positionals[0], 0, 255), m_r.command);
    m_r.hasRange = true;
    std::tie(m_r.from, m_r.to) = *range;
}

// Positionals are taken in order: address, then action word, then the action's own arguments, so
// the expectCount calls below count only what follows the action.
void Parser::filesArguments() {
    const QString actions = QStringLiteral("ls, get, put, rm, format или reboot");
    if (m_positionals.isEmpty())
        return fail(QStringLiteral("не указан адрес устройства"), m_r.command);
    const auto address = deviceAddress(m_positionals.takeFirst());
    if (!address)
        return;
    m_r.address = *address;
    if (m_positionals.isEmpty())
        return fail(QStringLiteral("не указано действие: %1").arg(actions), m_r.command);
    const QString word = m_positionals.takeFirst();
    bool known = false;
    // There is no break: the words are distinct, so at most one entry matches.
    for (const ActionWord &a : kActions) {
        if (word == QLatin1String(a.word)) {
            m_r.filesAction = a.action;
            known = true;
        }
    }
    if (!known)
        return fail(QStringLiteral("неизвестное действие «%1»: нужно %2").arg(word, actions), m_r.command);
    const FilesAction action = m_r.filesAction;
    // Narrower than commandOptionsFit, which allows -o and --yes for files as a whole.
    if (m_hasOutput && action != FilesAction::Get)
        return fail(QStringLiteral("параметр -o относится только к files ... get"), m_r.command);
    if (m_r.yes && action != FilesAction::Format)
        return fail(QStringLiteral("параметр --yes относится только к files ... format"), m_r.command);
    switch (action) {
    case FilesAction::Ls:
    case FilesAction::Reboot:
        // The result needs no check: on failure the error is already recorded.
        expectCount(0, 0, {});
        return;
    case FilesAction::Format:
        // The --yes demand is made only when no extra argument was given, so an extra argument is
        // reported first.
        if (expectCount(0, 0, {}) && !m_r.yes)
            fail(QStringLiteral("форматирование стирает все файлы устройства; чтобы стереть, добавьте --yes"),
                 m_r.command);
        return;
    case FilesAction::Get:
    case FilesAction::Rm:
        if (!expectCount(1, 1, QStringLiteral("не указано имя файла на устройстве")))
            return;
        m_r.name = m_positionals[0];
        if (m_r.name.isEmpty())
            fail(QStringLiteral("пустое имя файла на устройстве"), m_r.command);
        return;
    case FilesAction::Put:
        if (!expectCount(1, 2, QStringLiteral("не указан файл для отправки")))
            return;
        m_r.file = m_positionals[0];
        // Without a second argument, the name on the device is the file's last path component:
        // "put dir/a.bin" sends the file as "a.bin".
        m_r.name = m_positionals.size() > 1 ? m_positionals[1] : QFileInfo(m_r.file).fileName();
        if (m_r.file.isEmpty() || m_r.name.isEmpty())
            fail(QStringLiteral("пустое имя файла"), m_r.command);
        return;
    }
}

void Parser::firmwareArguments() {
    // Exactly three arguments in a fixed order: target word, file, device address.
    if (!expectCount(3, 3, QStringLiteral("нужно: firmware pd|bc ФАЙЛ АДРЕС")))
        return;
    const QString target = m_positionals[0];
    if (target == QLatin1String("pd"))
        m_r.target = FirmwareTarget::Pd;
    else if (target == QLatin1String("bc"))
        m_r.target = FirmwareTarget::Bc;
    else
        return fail(QStringLiteral("неизвестное устройство «%1»: нужно pd или bc").arg(target), m_r.command);
    m_r.file = m_positionals[1];
    if (m_r.file.isEmpty())
        return fail(QStringLiteral("пустое имя файла"), m_r.command);
    // deviceAddress records its own error, so a bad address needs no else branch.
    if (const auto address = deviceAddress(m_positionals[2]))
        m_r.address = *address;
}

void Parser::voltagesArguments() {
    if (!expectCount(1, 2, QStringLiteral("не указан адрес устройства")))
        return;
    const auto address = deviceAddress(m_positionals[0]);
    if (!address)
        return;
    m_r.address = *address;
    // Without a port, the request's port is left as it was.
    if (m_positionals.size() < 2)
        return;
    const auto port = ParseDecimal(m_positionals[1], 1, 16);
    if (!port)
        return fail(QStringLiteral("неверный порт АЛ «%1»: нужно целое число от 1 до 16").arg(m_positionals[1]),
                    m_r.command);
    m_r.port = *port;
}

} // namespace

// Gives an empty string for a command without a word, None included.
QString CommandName(CliCommand command) {
    for (const CommandWord &c : kCommands)
        if (c.command == command)
            return QString::fromLatin1(c.word);
    return {};
}

// Exact, case-sensitive match; "Scan" and "help" both yield None.
CliCommand CommandNamed(const QString &word) {
    for (const CommandWord &c : kCommands)
        if (word == QLatin1String(c.word))
            return c.command;
    return CliCommand::None;
}

CliRequest ParseCliArguments(const QStringList &arguments) {
    return Parser(arguments).Run();
}

// Accepts ASCII digits only, with no sign or space: "+5", " 5" and "-1" are refused, while "007"
// gives 7. At most ten characters means at most 9999999999, which fits in long long; the cast to
// int comes only after the range check.
std::optional<int> ParseDecimal(const QString &text, int min, int max) {
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return int(value);
}

std::optional<std::pair<int, int>> ParseAddressRange(const QString &text, int min, int max) {
    // Splits at every '-', so exactly one dash is required: "5" and "1-2-3" are refused, and "-5"
    // fails because its first part is empty.
    const QStringList parts = text.split('-');
    if (parts.size() != 2)
        return std::nullopt;
    const auto from = ParseDecimal(parts[0], min, max);
    const auto to = ParseDecimal(parts[1], min, max);
    // A single address is a range of one: "7-7" gives (7, 7), while "10-3" is refused.
    if (!from || !to || *from > *to)
        return std::nullopt;
    return std::make_pair(*from, *to);
}

QString BadRangeText(const QString &text, int min, int max) {
    return QStringLiteral("неверный диапазон «%1»: нужно ОТ-ДО, адреса от %2 до %3, ОТ не больше ДО")
        .arg(text)
        .arg(min)
        .arg(max);
}

// None points to the general help, and any other command to its own help.
QString UsageHint(CliCommand command) {
    if (command == CliCommand::None)
        return QStringLiteral("Подробнее: talvikctl --help");
    return QStringLiteral("Подробнее: talvikctl %1 --help").arg(CommandName(command));
}
