// talvikctl's command line: what each invocation asks for, and every bad one refused with
// its message and the help it points to.
#include <gtest/gtest.h>

#include "cli_args.h"

namespace {

// Converts each UTF-8 C string to a QString, in order, and hands the whole list to
// ParseCliArguments; the list holds only the arguments, with no program name in front.
CliRequest Parse(std::initializer_list<const char *> args) {
    QStringList list;
    for (const char *a : args)
        list << QString::fromUtf8(a);
    return ParseCliArguments(list);
}

// Global options are taken on either side of the command: --com and --json come before "scan",
// while -q, --baud=9600 and --addr 0 come after it, and all five still land in globals. Both the
// "--baud=9600" form and the separate-value form are accepted.
TEST(CliArgs, GlobalOptionsBeforeOrAfterTheCommand) {
    const CliRequest a = Parse({"--com", "3", "--json", "scan", "-q", "--baud=9600", "--addr", "0"});
    ASSERT_EQ(a.kind, CliRequest::Kind::Run) << a.error.toStdString();
    EXPECT_EQ(a.command, CliCommand::Scan);
    EXPECT_EQ(a.globals.com, 3);
    EXPECT_EQ(a.globals.baud, 9600);
    EXPECT_EQ(a.globals.addr, 0);
    EXPECT_TRUE(a.globals.json);
    EXPECT_TRUE(a.globals.quiet);
    // A scan with no range argument leaves hasRange false.
    EXPECT_FALSE(a.hasRange);

    // Globals that are not given keep their defaults: com -1, baud 0 and addr -1. The two bare
    // numbers after "voltages" become address 240 and port 5.
    const CliRequest b = Parse({"voltages", "240", "5", "--device=/dev/ttyUSB0"});
    ASSERT_EQ(b.kind, CliRequest::Kind::Run);
    EXPECT_EQ(b.globals.device, "/dev/ttyUSB0");
    EXPECT_EQ(b.globals.com, -1);
    EXPECT_EQ(b.globals.baud, 0);
    EXPECT_EQ(b.globals.addr, -1);
    EXPECT_EQ(b.address, 240);
    EXPECT_EQ(b.port, 5);
}

TEST(CliArgs, EachCommandTakesItsArguments) {
    // A bare "10-20" after scan is its range, so hasRange is set with from 10 and to 20.
    const CliRequest scan = Parse({"scan", "10-20"});
    EXPECT_TRUE(scan.hasRange);
    EXPECT_EQ(scan.from, 10);
    EXPECT_EQ(scan.to, 20);

    // read takes its range through --range rather than as a bare argument, and -o names the output
    // file.
    const CliRequest read = Parse({"read", "--range", "0-255", "-o", "net.cfg"});
    ASSERT_EQ(read.kind, CliRequest::Kind::Run) << read.error.toStdString();
    EXPECT_TRUE(read.hasRange);
    EXPECT_EQ(read.to, 255);
    EXPECT_EQ(read.output, "net.cfg");

    // write takes the project file as its one bare argument. --yes is accepted, and --confirmed
    // sets confirmed.
    const CliRequest write = Parse({"write", "net.cfg", "--yes", "--confirmed"});
    ASSERT_EQ(write.kind, CliRequest::Kind::Run) << write.error.toStdString();
    EXPECT_EQ(write.file, "net.cfg");
    EXPECT_TRUE(write.confirmed);

    // The form is files ADDRESS ACTION NAME. For get, the device-side name goes to name and -o
    // goes to output.
    const CliRequest get = Parse({"files", "250", "get", "pd.cfg", "-o", "/tmp/x"});
    ASSERT_EQ(get.kind, CliRequest::Kind::Run) << get.error.toStdString();
    EXPECT_EQ(get.filesAction, FilesAction::Get);
    EXPECT_EQ(get.name, "pd.cfg");
    EXPECT_EQ(get.output, "/tmp/x");

    // put: the device name defaults to the file's own name, without its folder.
    const CliRequest put = Parse({"files", "1", "put", "/a/b/образ.bin"});
    EXPECT_EQ(put.file, "/a/b/образ.bin");
    EXPECT_EQ(put.name, "образ.bin");
    // When put is given two bare files, the second becomes the device name in place of the default
    // taken from the first.
    EXPECT_EQ(Parse({"files", "254", "put", "a.bin", "b.bin"}).name, "b.bin");
    // After "--" a name may start with a dash.
    const CliRequest dashed = Parse({"files", "250", "rm", "--", "-odd"});
    // "--" ends option parsing, so "-odd" becomes the rm target instead of being refused as an
    // unknown option.
    ASSERT_EQ(dashed.kind, CliRequest::Kind::Run) << dashed.error.toStdString();
    EXPECT_EQ(dashed.name, "-odd");
    EXPECT_EQ(Parse({"files", "250", "format", "--yes"}).filesAction, FilesAction::Format);

    // The form is firmware TARGET FILE ADDRESS, and "bc" maps to FirmwareTarget::Bc.
    const CliRequest fw = Parse({"firmware", "bc", "img.bin", "240"});
    ASSERT_EQ(fw.kind, CliRequest::Kind::Run);
    EXPECT_EQ(fw.target, FirmwareTarget::Bc);
    EXPECT_EQ(fw.file, "img.bin");
    EXPECT_EQ(fw.address, 240);
    // voltages given only an address leaves port at 0.
    EXPECT_EQ(Parse({"voltages", "250"}).port, 0);
}

// A help or version request decides the kind even when the other arguments would be errors: "write
// --bogus -h" is Help, and "--version frob" is Version although frob is no command. command
// records whose help was asked for, None for the general help.
TEST(CliArgs, HelpAndVersionWinOverEverythingElse) {
    struct Case {
        std::initializer_list<const char *> args;
        CliRequest::Kind kind;
        CliCommand command;
    };
    const Case cases[] = {
        {{"--help"}, CliRequest::Kind::Help, CliCommand::None},
        {{"-h"}, CliRequest::Kind::Help, CliCommand::None},
        {{"help"}, CliRequest::Kind::Help, CliCommand::None},
        {{"scan", "--help"}, CliRequest::Kind::Help, CliCommand::Scan},
        {{"help", "files"}, CliRequest::Kind::Help, CliCommand::Files},
        {{"write", "--bogus", "-h"}, CliRequest::Kind::Help, CliCommand::Write},
        {{"-V"}, CliRequest::Kind::Version, CliCommand::None},
        {{"--version", "frob"}, CliRequest::Kind::Version, CliCommand::None},
    };
    for (const Case &c : cases) {
        // The argument list is built in a lambda that is called at once, so the QStringList exists
        // only for this one call.
        const CliRequest r = ParseCliArguments([&] {
            QStringList l;
            for (const char *a : c.args)
                l << a;
            return l;
        }());
        // Dereferencing args.begin() needs a non-empty list; every case here has at least one
        // argument.
        EXPECT_EQ(r.kind, c.kind) << *c.args.begin();
        EXPECT_EQ(r.command, c.command) << *c.args.begin();
    }
}

// Every bad invocation: the message (a part of it) and the help its hint names.
TEST(CliArgs, BadInvocationsAreRefusedWithTheirMessage) {
    // Each case holds an argument list, a piece of text the error must contain, and the command
    // whose help the error points to.
    struct Case {
        std::initializer_list<const char *> args;
        const char *message;
        CliCommand hint;
    };
    // The hint is None for errors found before a command is known, in global options, or for an
    // unknown command. Once the command is known, the hint is that command, so "scan 5-3" points
    // to scan. An option that belongs to another command gets its own message, distinct from an
    // unknown option.
    const Case cases[] = {
        {{}, "не указана команда", CliCommand::None},
        {{"frob"}, "неизвестная команда «frob»", CliCommand::None},
        {{"help", "frob"}, "нет такой команды «frob»", CliCommand::None},
        {{"scan", "--frob"}, "неизвестный параметр «--frob»", CliCommand::None},
        {{"scan", "-x"}, "неизвестный параметр «-x»", CliCommand::None},
        {{"scan", "--com"}, "у параметра --com нет значения", CliCommand::None},
        {{"--json=1", "scan"}, "параметр --json не принимает значения", CliCommand::None},
        {{"scan", "--com", "x"}, "неверный номер COM порта «x»", CliCommand::None},
        {{"scan", "--com", "0"}, "неверный номер COM порта «0»", CliCommand::None},
        {{"scan", "--com=-3"}, "неверный номер COM порта «-3»", CliCommand::None},
        {{"--baud", "12345", "scan"}, "неверная скорость «12345»: допустимы 110, 300,", CliCommand::None},
        {{"--addr", "256", "scan"}, "неверный адрес ПК «256»", CliCommand::None},
        {{"--com", "3", "--device", "/dev/x", "scan"}, "либо --com, либо --device", CliCommand::None},
        {{"--device=", "scan"}, "пустой путь в --device", CliCommand::None},
        {{"scan", "5-3"}, "неверный диапазон «5-3»", CliCommand::Scan},
        {{"scan", "1-256"}, "неверный диапазон «1-256»", CliCommand::Scan},
        {{"scan", "7"}, "неверный диапазон «7»", CliCommand::Scan},
        {{"scan", "a-b"}, "неверный диапазон «a-b»", CliCommand::Scan},
        {{"scan", "1-2", "x"}, "лишний аргумент «x»", CliCommand::Scan},
        {{"read", "--range", "1-2-3"}, "неверный диапазон «1-2-3»", CliCommand::Read},
        {{"read", "extra"}, "лишний аргумент «extra»", CliCommand::Read},
        {{"scan", "-o", "x"}, "параметр -o не относится к команде scan", CliCommand::Scan},
        {{"check", "f.cfg", "--yes"}, "параметр --yes не относится к команде check", CliCommand::Check},
        {{"read", "--confirmed"}, "параметр --confirmed не относится к команде read", CliCommand::Read},
        {{"scan", "--range", "1-2"}, "параметр --range не относится к команде scan", CliCommand::Scan},
        {{"write"}, "не указан файл проекта", CliCommand::Write},
        {{"write", "f.cfg"}, "добавьте --yes", CliCommand::Write},
        {{"write", "a.cfg", "b.cfg", "--yes"}, "лишний аргумент «b.cfg»", CliCommand::Write},
        {{"check"}, "не указан файл проекта", CliCommand::Check},
        {{"files"}, "не указан адрес устройства", CliCommand::Files},
        {{"files", "0", "ls"}, "неверный адрес устройства «0»", CliCommand::Files},
        {{"files", "255", "ls"}, "неверный адрес устройства «255»", CliCommand::Files},
        {{"files", "250"}, "не указано действие", CliCommand::Files},
        {{"files", "250", "cat"}, "неизвестное действие «cat»", CliCommand::Files},
        {{"files", "250", "format"}, "добавьте --yes", CliCommand::Files},
        {{"files", "250", "get"}, "не указано имя файла на устройстве", CliCommand::Files},
        {{"files", "250", "rm", "a", "b"}, "лишний аргумент «b»", CliCommand::Files},
        {{"files", "250", "put"}, "не указан файл для отправки", CliCommand::Files},
        {{"files", "250", "ls", "-o", "x"}, "-o относится только к files ... get", CliCommand::Files},
        {{"files", "250", "rm", "x", "--yes"}, "--yes относится только к files ... format", CliCommand::Files},
        {{"firmware", "xx", "img.bin", "240"}, "неизвестное устройство «xx»: нужно pd или bc", CliCommand::Firmware},
        {{"firmware", "pd", "img.bin"}, "нужно: firmware pd|bc ФАЙЛ АДРЕС", CliCommand::Firmware},
        {{"firmware", "pd", "img.bin", "300"}, "неверный адрес устройства «300»", CliCommand::Firmware},
        {{"voltages"}, "не указан адрес устройства", CliCommand::Voltages},
        {{"voltages", "240", "17"}, "неверный порт АЛ «17»", CliCommand::Voltages},
        {{"voltages", "240", "1", "2"}, "лишний аргумент «2»", CliCommand::Voltages},
    };
    for (const Case &c : cases) {
        QStringList l;
        for (const char *a : c.args)
            l << a;
        const CliRequest r = ParseCliArguments(l);
        const std::string call = l.join(' ').toStdString();
        // ASSERT_EQ inside the loop returns from the whole test, so a call that is not refused
        // ends the test without checking the remaining cases.
        ASSERT_EQ(r.kind, CliRequest::Kind::Error) << call;
        // contains rather than equality: a case may hold only the start of the message, as with
        // the list of speeds cut off after "300,".
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.message))) << call << " -> " << r.error.toStdString();
        EXPECT_EQ(r.command, c.hint) << call;
    }
    // UsageHint gives the line a refused call points to: the general help for None, and the
    // command's own help otherwise.
    EXPECT_EQ(UsageHint(CliCommand::None), "Подробнее: talvikctl --help");
    EXPECT_EQ(UsageHint(CliCommand::Files), "Подробнее: talvikctl files --help");
}

// ParseDecimal accepts only plain decimal digits within [min, max]. Leading zeros pass ("007" is
// 7), but a sign, a leading space, an empty string or trailing letters give nullopt. "-1" is
// refused even though -5..5 would allow it. "99999999999" is refused even with max at the largest
// int, because it does not fit in an int.
TEST(CliArgs, NumbersAndRanges) {
    struct Number {
        const char *text;
        int min, max;
        std::optional<int> value;
    };
    const Number numbers[] = {
        {"0", 0, 255, 0},          {"255", 0, 255, 255},     {"256", 0, 255, std::nullopt},
        {"007", 0, 255, 7},        {"+5", 0, 255, std::nullopt}, {"-1", -5, 5, std::nullopt},
        {" 5", 0, 255, std::nullopt}, {"", 0, 255, std::nullopt}, {"5x", 0, 255, std::nullopt},
        {"99999999999", 0, 2147483647, std::nullopt},
    };
    for (const Number &n : numbers)
        EXPECT_EQ(ParseDecimal(QString::fromUtf8(n.text), n.min, n.max), n.value) << n.text;

    // ParseAddressRange needs exactly FROM-TO, both within [0, 255] here, with FROM not above TO.
    // "7-7" and "0-0" are one-address ranges, while "8-7", a missing side, a second dash, spaces
    // or "1-300" all give nullopt.
    struct Range {
        const char *text;
        std::optional<std::pair<int, int>> value;
    };
    const Range ranges[] = {
        {"1-255", std::make_pair(1, 255)}, {"7-7", std::make_pair(7, 7)}, {"0-0", std::make_pair(0, 0)},
        {"8-7", std::nullopt},             {"1-", std::nullopt},          {"-5", std::nullopt},
        {"1--5", std::nullopt},            {"1 - 5", std::nullopt},       {"1-2-3", std::nullopt},
        {"1-300", std::nullopt},
    };
    for (const Range &r : ranges)
        EXPECT_EQ(ParseAddressRange(QString::fromUtf8(r.text), 0, 255), r.value) << r.text;
}

} // namespace
