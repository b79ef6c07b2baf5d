// The built talvikctl against the built simulator: what each subcommand prints and exits
// with, its JSON parsed, and the network changed (or not) as the command says.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <csignal>
#include <thread>

#include "cli_e2e_fixture.h"
#include "project_file.h"

namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QList<int> Addresses(const QJsonArray &array, const char *key = nullptr) {
    QList<int> out;
    for (const QJsonValue &v : array)
        out << (key ? v.toObject().value(key).toInt() : v.toInt());
    return out;
}

TEST(CliScan, ListsTheDemoDevicesAsTheScannerDoes) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const CtlRun plain = net.Run({"scan", "236-251"});
    EXPECT_EQ(plain.code, 0) << plain.errText().toStdString();
    EXPECT_EQ(plain.outLines(), QStringList({"Адрес:238 Устройство:TALVIK-BC-16/1.0 adr:238",
                                             "Адрес:240 Устройство:TALVIK-BC-16/1.0 adr:240",
                                             "Адрес:250 Устройство:TALVIK-PD/1.0 adr:250"}));
    EXPECT_EQ(plain.err, "");

    const CtlRun json = net.Run({"--json", "scan", "238-250"});
    EXPECT_EQ(json.code, 0);
    const QJsonObject o = json.json();
    EXPECT_EQ(o.value("command"), "scan");
    EXPECT_EQ(o.value("from"), 238);
    EXPECT_EQ(o.value("to"), 250);
    const QJsonArray devices = o.value("devices").toArray();
    EXPECT_EQ(Addresses(devices, "address"), QList<int>({238, 240, 250}));
    ASSERT_EQ(devices.size(), 3);
    EXPECT_EQ(devices[0].toObject().value("kind"), "bc");
    EXPECT_EQ(devices[2].toObject().value("kind"), "pd");
    EXPECT_EQ(devices[2].toObject().value("device"), "TALVIK-PD/1.0 adr:250");

    // Nothing there: still done, and said so on stderr (not with -q).
    const CtlRun none = net.Run({"scan", "1-3"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.errText(), "Устройства не найдены\n");
    const CtlRun quiet = net.Run({"-q", "scan", "1-3"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
}

TEST(CliRead, GivesTheSimulatorsProjectRecordByRecord) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const auto network = LoadProject(net.StartDump());
    const QString file = net.path("read.cfg");
    const CtlRun toFile = net.Run({"read", "--range", "236-251", "-o", file});
    EXPECT_EQ(toFile.code, 0) << toFile.errText().toStdString();
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(RecordTexts(*LoadProject(file)), RecordTexts(*network));
    // Written through a temporary file: nothing else is left in the folder.
    EXPECT_EQ(QDir(net.path("")).entryList({".talvik-*"}, QDir::Files | QDir::Hidden), QStringList());

    const CtlRun toStdout = net.Run({"read", "--range", "236-251"});
    EXPECT_EQ(toStdout.code, 0);
    EXPECT_EQ(RecordTexts(*LoadProjectFromText(toStdout.out)), RecordTexts(*network));

    const CtlRun json = net.Run({"read", "--range=236-251", "--json"});
    EXPECT_EQ(json.code, 0);
    const QJsonObject o = json.json();
    EXPECT_EQ(o.value("command"), "read");
    EXPECT_TRUE(o.value("file").isNull());
    EXPECT_EQ(o.value("pd"), 250);
    EXPECT_EQ(Addresses(o.value("bcs").toArray()), QList<int>({238, 240}));
    EXPECT_EQ(o.value("lines"), 6);
    EXPECT_EQ(o.value("scenarios"), 10);
    EXPECT_EQ(o.value("not_read").toArray(), QJsonArray());
    EXPECT_EQ(o.value("stopped"), false);
    EXPECT_EQ(RecordTexts(*LoadProjectFromText(o.value("project").toString().toUtf8())), RecordTexts(*network));
}

// A line that never answers: exit 4, the file written with what came, the gap named.
TEST(CliRead, UnansweredRecordExits4AndStillWritesTheFile) {
    SimNet net({"--drop-reply", "OK_GETZONE:3"});
    ASSERT_TRUE(net.ok());
    const QString file = net.path("partial.cfg");
    const CtlRun run = net.Run({"read", "--range", "238-250", "-o", file, "--json"});
    EXPECT_EQ(run.code, 4);
    EXPECT_TRUE(run.errText().contains("не прочитано: БС:238 АЛ:1")) << run.errText().toStdString();
    const QJsonObject o = run.json();
    EXPECT_EQ(o.value("file"), file);
    EXPECT_EQ(o.value("not_read").toArray(), QJsonArray({"БС:238 АЛ:1"}));
    EXPECT_EQ(o.value("lines"), 5);
    const auto read = LoadProject(file);
    EXPECT_EQ(read->alCount, 5);
    EXPECT_EQ(FindAlLine(*read, 238, 1), nullptr);
    EXPECT_NE(FindAlLine(*read, 238, 2), nullptr);
}

TEST(CliCheck, ReportsExactlyTheChangedRows) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const std::vector<std::string> network = RecordTexts(*LoadProject(net.StartDump()));
    const CtlRun same = net.Run({"check", net.StartDump()});
    EXPECT_EQ(same.code, 0) << same.errText().toStdString();
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.errText(), "Сеть совпадает с проектом\n");

    // Two records changed in the project: the PD's supply voltage and one line's name.
    const auto project = LoadProject(net.StartDump());
    project->settings.ubs = 13.0f;
    AlLine *line = FindAlLine(*project, 240, 2);
    ASSERT_NE(line, nullptr);
    std::snprintf(line->nam, sizeof line->nam, "%s", "Склад 2");
    const QString changed = net.path("changed.cfg");
    std::string error;
    ASSERT_TRUE(SaveProjectFile(*project, changed.toStdString(), error)) << error;

    const CtlRun rows = net.Run({"check", changed});
    EXPECT_EQ(rows.code, 1);
    const QStringList lines = rows.outLines();
    ASSERT_EQ(lines.size(), 2) << rows.outText().toStdString();
    EXPECT_TRUE(lines[0].startsWith("ПД:250: отличается: ubs")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("в проекте \"13.0\", в устройстве \"12.0\"")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("БС:240 АЛ:2: отличается: nam")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains("\"Склад 2\"")) << lines[1].toStdString();

    const QJsonObject o = net.Run({"--json", "check", changed}).json();
    EXPECT_EQ(o.value("command"), "check");
    EXPECT_EQ(o.value("file"), changed);
    EXPECT_EQ(o.value("matches"), false);
    EXPECT_EQ(o.value("complete"), true);
    const QJsonArray jsonRows = o.value("rows").toArray();
    ASSERT_EQ(jsonRows.size(), 2);
    EXPECT_EQ(jsonRows[1].toObject().value("record"), "БС:240 АЛ:2");
    EXPECT_EQ(jsonRows[1].toObject().value("kind"), "differs");
    EXPECT_EQ(jsonRows[1].toObject().value("fields").toArray(),
              QJsonArray({QJsonObject{{"key", "nam"}, {"project", "Склад 2"}, {"network", "Склад"}}}));
    // The network was only read.
    EXPECT_EQ(RecordTexts(*net.Dump()), network);
}

// A device that never answers is a row of its own (exit 1); nothing answering at all is 4.
TEST(CliCheck, SilentDevicesAreRowsAndSilenceEverywhereIsExit4) {
    SimNet net({"--mute", "238"});
    ASSERT_TRUE(net.ok());
    const CtlRun run = net.Run({"check", net.StartDump()});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.outLines(), QStringList({"БС:238: не отвечает"}));

    SimNet silent({"--mute", "238", "--mute", "240", "--mute", "250"});
    ASSERT_TRUE(silent.ok());
    const CtlRun none = silent.Run({"check", silent.StartDump()});
    EXPECT_EQ(none.code, 4);
    EXPECT_TRUE(none.errText().contains("ни одно устройство не ответило")) << none.errText().toStdString();
}

TEST(CliVoltages, EachKindOfDeviceAndLine) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const QJsonObject pd = net.Run({"--json", "voltages", "250"}).json();
    EXPECT_EQ(pd.value("kind"), "pd");
    EXPECT_TRUE(pd.value("port").isNull());
    EXPECT_NEAR(pd.value("ub").toDouble(), 12.0, 0.31);

    const QJsonObject bc = net.Run({"--json", "voltages", "240"}).json();
    EXPECT_EQ(bc.value("kind"), "bc");
    EXPECT_NEAR(bc.value("east").toDouble(), 12.0, 0.31);
    EXPECT_NEAR(bc.value("west").toDouble(), 12.0, 0.31);

    const QJsonObject al = net.Run({"--json", "voltages", "238", "3"}).json();
    EXPECT_EQ(al.value("kind"), "al");
    EXPECT_EQ(al.value("port"), 3);
    const QJsonObject u = al.value("disconnected").toObject();
    EXPECT_NEAR(u.value("uk").toDouble(), 9.6, 0.31);
    EXPECT_NEAR(u.value("utk").toDouble(), 11.8, 0.31);
    EXPECT_NEAR(u.value("uspk").toDouble(), 3.3, 0.31);

    const CtlRun text = net.Run({"voltages", "238", "3"});
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(QRegularExpression("^БС:238 АЛ:3 Uk \\d+\\.\\d В, Utk \\d+\\.\\d В, Usp \\d+\\.\\d В\n$")
                    .match(text.outText())
                    .hasMatch())
        << text.outText().toStdString();

    const CtlRun pdPort = net.Run({"voltages", "250", "3"});
    EXPECT_EQ(pdPort.code, 2);
    EXPECT_EQ(pdPort.out, "");

    const CtlRun silent = net.Run({"voltages", "17"});
    EXPECT_EQ(silent.code, 4);
    EXPECT_EQ(silent.out, "");
    EXPECT_TRUE(silent.errText().contains("нет ответа от устройства 17")) << silent.errText().toStdString();
}

// Bad invocations and unusable files: the exit code, the message, nothing on stdout, no
// output file left behind. A device path that does not exist shows that files are
// refused before the port is opened (2, not 3).
TEST(CliBadInput, ExitCodesAndMessages) {
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    const QString empty = folder + "/empty.cfg";
    const QString blank = folder + "/blank.cfg";
    const QString binary = folder + "/image.bin";
    const QString project = folder + "/net.cfg";
    WriteBytes(empty, "");
    WriteBytes(blank, "\r\n  \r\n");
    WriteBytes(binary, QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0 binary image", 24));
    WriteBytes(project, "setting:{adr:250, nam:Сеть}\r\n");
    const QString noDevice = "/dev/talvik-no-such-device";
    const QString noFolder = folder + "/no/such/folder/out.cfg";

    struct Case {
        QStringList args;
        int code;
        const char *message;
    };
    const Case cases[] = {
        {{"frob"}, 2, "talvikctl: неизвестная команда «frob»\nПодробнее: talvikctl --help\n"},
        {{"scan", "--frob"}, 2, "неизвестный параметр «--frob»"},
        {{"--com", "x", "scan"}, 2, "неверный номер COM порта «x»"},
        {{"--baud", "1000", "scan"}, 2, "неверная скорость «1000»"},
        {{"scan", "9-1"}, 2, "talvikctl: неверный диапазон «9-1»: нужно ОТ-ДО, адреса от 0 до 255, ОТ не больше ДО\n"
                             "Подробнее: talvikctl scan --help\n"},
        {{"files", "300", "ls"}, 2, "неверный адрес устройства «300»"},
        {{"write", project}, 2, "добавьте --yes"},
        {{"files", "250", "format"}, 2, "добавьте --yes"},
        {{"--device", noDevice, "check", folder + "/missing.cfg"}, 2, "не найден"},
        {{"--device", noDevice, "check", empty}, 2, "пуст"},
        {{"--device", noDevice, "check", blank}, 2, "пуст"},
        {{"--device", noDevice, "check", binary}, 2, "не является проектом"},
        {{"--device", noDevice, "check", folder}, 2, "папка"},
        {{"--device", noDevice, "write", "--yes", binary}, 2, "не является проектом"},
        {{"--device", noDevice, "read", "--range", "1-2", "-o", noFolder}, 2, "папки"},
        {{"--device", noDevice, "read", "--range", "1-2", "-o", folder}, 2, "папка"},
        {{"--device", noDevice, "files", "250", "get", "pd.cfg", "-o", noFolder}, 2, "папки"},
        {{"--device", noDevice, "files", "250", "put", folder + "/missing.bin"}, 2, "не найден"},
        {{"--device", noDevice, "firmware", "pd", folder + "/missing.bin", "250"}, 2, "не найден"},
        {{"--device", noDevice, "scan", "1-2"}, 3,
         "talvikctl: Не удалось открыть порт /dev/talvik-no-such-device: устройство не найдено\n"},
        {{"--device", noDevice, "check", project}, 3, "устройство не найдено"},
    };
    for (const Case &c : cases) {
        const CtlRun run = RunCtl(c.args);
        const std::string call = c.args.join(' ').toStdString();
        EXPECT_EQ(run.code, c.code) << call << "\n" << run.errText().toStdString();
        const QString message = QString::fromUtf8(c.message);
        if (message.endsWith('\n'))
            EXPECT_EQ(run.errText(), message) << call;
        else
            EXPECT_TRUE(run.errText().startsWith("talvikctl: ") && run.errText().contains(message))
                << call << "\n" << run.errText().toStdString();
        EXPECT_EQ(run.out, "") << call;
    }
    EXPECT_FALSE(QFile::exists(noFolder));
    // The refused write left its file alone.
    EXPECT_EQ(ReadBytes(project), "setting:{adr:250, nam:Сеть}\r\n");

    const CtlRun help = RunCtl({"help", "files"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.outText().startsWith("Использование: talvikctl files АДРЕС ДЕЙСТВИЕ")) << help.outText().toStdString();
    const CtlRun version = RunCtl({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(QRegularExpression("^talvikctl \\d+\\.\\d+\\.\\d+\\.\\d+\n$").match(version.outText()).hasMatch())
        << version.outText().toStdString();
}

} // namespace
