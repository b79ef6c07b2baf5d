// The built talvikctl against the built simulator: what each subcommand prints and exits
// with, its JSON parsed, and the network changed (or not) as the command says.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <csignal>
#include <thread>

#include "cli_e2e_fixture.h"
#include "project_file.h"

namespace {

// A file that cannot be opened reads as an empty array, which then differs from any expected
// bytes.
QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on.
void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// With a key, takes that field of each object; without one, takes each element as a number. Values
// that are not numbers become 0.
QList<int> Addresses(const QJsonArray &array, const char *key = nullptr) {
    QList<int> out;
    for (const QJsonValue &v : array)
        out << (key ? v.toObject().value(key).toInt() : v.toInt());
    return out;
}

// In 236-251 the demo network answers at 238, 240 and 250. The plain output is one line per device
// in address order, with nothing on stderr.
TEST(CliScan, ListsTheDemoDevicesAsTheScannerDoes) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const CtlRun plain = net.Run({"scan", "236-251"});
    EXPECT_EQ(plain.code, 0) << plain.errText().toStdString();
    EXPECT_EQ(plain.outLines(), QStringList({"Адрес:238 Устройство:TALVIK-BC-16/1.0 adr:238",
                                             "Адрес:240 Устройство:TALVIK-BC-16/1.0 adr:240",
                                             "Адрес:250 Устройство:TALVIK-PD/1.0 adr:250"}));
    EXPECT_EQ(plain.err, "");

    // The JSON echoes the range and lists each device with its address, its kind ("bc" or "pd")
    // and its device text.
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
    // An empty scan still exits 0; -q removes only the stderr note.
    const CtlRun quiet = net.Run({"-q", "scan", "1-3"});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.err, "");
}

// A read written to a file, to stdout and as JSON must give the same records as the start dump.
// RecordTexts sorts the table records, so the order in which they were read does not matter.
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

    // file is null because there is no -o; the project text is embedded as a JSON string. The demo
    // network gives a PD at 250, BCs 238 and 240, six lines and ten scenarios.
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

// Checking against the unchanged start dump gives exit 0, empty stdout and a note on stderr.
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
    // The device holds 12.0 and the project now holds 13.0, and the row shows both values with one
    // decimal each. Each changed record is one stdout row, and any row makes the exit code 1.
    project->settings.ubs = 13.0f;
    AlLine *line = FindAlLine(*project, 240, 2);
    ASSERT_NE(line, nullptr);
    // snprintf cuts the name to the field's size and always ends it with a NUL.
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

    // In JSON each row has its record, the kind "differs" and the changed fields with their
    // project and network values. complete is true because every device answered.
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
    // With only BC 238 muted, that device is a "not answering" row and the exit is 1. With all
    // three devices muted, the exit is 4 with a message on stderr.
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

// The port's device gone under a running job: it ends at once with exit 4 and says so.
TEST(CliCheck, PortLostEndsItWithExit4) {
    // After 500 ms the tool is inside its job. Stopping the simulator then hangs up the port, and
    // the tool must end within 10 s with exit 4, naming the port.
    SimNet net;
    ASSERT_TRUE(net.ok());
    auto process = net.Start({"check", net.StartDump()});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    net.StopSimulator();
    const CtlRun run = Finish(*process, 10000);
    EXPECT_EQ(run.code, 4);
    EXPECT_TRUE(run.errText().contains("talvikctl: порт " + net.device() + " закрыт: устройство отключено"))
        << run.errText().toStdString();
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

    // Plain output is one line naming the BC and the line, with each voltage given to one decimal.
    const CtlRun text = net.Run({"voltages", "238", "3"});
    EXPECT_EQ(text.code, 0);
    EXPECT_TRUE(QRegularExpression("^БС:238 АЛ:3 Uk \\d+\\.\\d В, Utk \\d+\\.\\d В, Usp \\d+\\.\\d В\n$")
                    .match(text.outText())
                    .hasMatch())
        << text.outText().toStdString();

    // A port given with a PD's address is refused with exit 2 and empty stdout.
    const CtlRun pdPort = net.Run({"voltages", "250", "3"});
    EXPECT_EQ(pdPort.code, 2);
    EXPECT_EQ(pdPort.out, "");

    // Address 17 has no device, so the exit is 4 with a no-reply message.
    const CtlRun silent = net.Run({"voltages", "17"});
    EXPECT_EQ(silent.code, 4);
    EXPECT_EQ(silent.out, "");
    EXPECT_TRUE(silent.errText().contains("нет ответа от устройства 17")) << silent.errText().toStdString();
}

// The project written, then checked: nothing differs, the devices hold it, FILE untouched.
TEST(CliWrite, WrittenProjectChecksClean) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const auto project = LoadProject(net.StartDump());
    AlLine *line = FindAlLine(*project, 238, 3);
    ASSERT_NE(line, nullptr);
    line->spk = 77;
    std::snprintf(project->bcUnits[1].nam, sizeof project->bcUnits[1].nam, "%s", "Корпус В");
    const QString file = net.path("new.cfg");
    std::string error;
    ASSERT_TRUE(SaveProjectFile(*project, file.toStdString(), error)) << error;
    const QByteArray fileBefore = ReadBytes(file);

    const CtlRun before = net.Run({"check", file});
    EXPECT_EQ(before.code, 1);
    EXPECT_EQ(before.outLines().size(), 2) << before.outText().toStdString();

    // The default pace is "one_a_second". All 35 commands are sent and confirmed, and pd_cfg
    // "copied" means the project text reached the PD as pd.cfg.
    const CtlRun write = net.Run({"write", file, "--yes", "--json"});
    EXPECT_EQ(write.code, 0) << write.errText().toStdString();
    const QJsonObject o = write.json();
    EXPECT_EQ(o.value("command"), "write");
    EXPECT_EQ(o.value("file"), file);
    EXPECT_EQ(o.value("pace"), "one_a_second");
    EXPECT_EQ(o.value("total"), 35);
    EXPECT_EQ(o.value("sent"), 35);
    EXPECT_EQ(o.value("confirmed"), 35);
    EXPECT_EQ(o.value("unconfirmed").toArray(), QJsonArray());
    EXPECT_EQ(o.value("pd_cfg"), "copied");
    EXPECT_EQ(o.value("stopped"), false);
    EXPECT_TRUE(write.errText().contains("Запись в TALVIK: подтверждено 35 из 35\n")) << write.errText().toStdString();

    const CtlRun after = net.Run({"check", file});
    EXPECT_EQ(after.code, 0) << after.outText().toStdString();
    EXPECT_EQ(after.out, "");
    // After the write, the simulator's dump equals the edited project and the source file's bytes
    // are unchanged.
    EXPECT_EQ(RecordTexts(*net.Dump()), RecordTexts(*project));
    EXPECT_EQ(ReadBytes(file), fileBefore);
    // The PD got the project's text as "pd.cfg".
    EXPECT_EQ(ReadBytes(net.path("files/PD250/pd.cfg")), fileBefore);

    // At the confirmed pace, with nothing left to change.
    const CtlRun confirmed = net.Run({"-q", "write", file, "--yes", "--confirmed"});
    // A second write at the confirmed pace with -q must print nothing and exit 0.
    EXPECT_EQ(confirmed.code, 0) << confirmed.errText().toStdString();
    EXPECT_EQ(confirmed.out, "");
    EXPECT_EQ(confirmed.err, "");
}

// Commands that never arrive: named, exit 1; a network that never answers: exit 4.
TEST(CliWrite, UnconfirmedCommandsExit1AndSilenceExit4) {
    SimNet lossy({"--drop-command", "SETZONE:9"});
    ASSERT_TRUE(lossy.ok());
    const CtlRun run = lossy.Run({"write", lossy.StartDump(), "--yes", "--json"});
    EXPECT_EQ(run.code, 1) << run.errText().toStdString();
    const QJsonObject o = run.json();
    EXPECT_EQ(o.value("confirmed").toInt(), 35 - 9);
    EXPECT_EQ(o.value("unconfirmed").toArray().size(), 9);
    EXPECT_TRUE(run.errText().contains("Не подтверждено: БС:238 АЛ:1")) << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains("talvikctl: не подтверждено команд: 9 из 35")) << run.errText().toStdString();

    // With every device muted, the exit is 4 and the JSON object is still printed, with confirmed
    // 0.
    SimNet silent({"--mute", "238", "--mute", "240", "--mute", "250"});
    ASSERT_TRUE(silent.ok());
    const CtlRun none = silent.Run({"write", silent.StartDump(), "--yes", "--json"});
    EXPECT_EQ(none.code, 4) << none.errText().toStdString();
    EXPECT_EQ(none.json().value("confirmed"), 0);
}

// A signal stops the write between two commands: exit 130, the count sent said, nothing
// uploaded, the JSON object still printed.
TEST(CliWrite, SignalStopsItBetweenCommands) {
    // Each signal gets a fresh network. The count in the stop message must be strictly between 0
    // and 35 and must equal sent in the JSON. pd_cfg "not_sent" and the missing pd.cfg show that
    // the upload step never ran.
    for (const int sig : {SIGINT, SIGTERM}) {
        SimNet net;
        ASSERT_TRUE(net.ok());
        auto process = net.Start({"write", net.StartDump(), "--yes", "--json"});
        // A tenth of a second a command: a few are out by now, most are not.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        ::kill(pid_t(process->processId()), sig);
        const CtlRun run = Finish(*process);
        EXPECT_EQ(run.code, 130) << sig << " " << run.errText().toStdString();
        const QRegularExpressionMatch said =
            QRegularExpression("Остановлено: отправлено (\\d+) из 35\n").match(run.errText());
        ASSERT_TRUE(said.hasMatch()) << run.errText().toStdString();
        const int sent = said.captured(1).toInt();
        EXPECT_GT(sent, 0);
        EXPECT_LT(sent, 35);
        const QJsonObject o = run.json();
        EXPECT_EQ(o.value("stopped"), true);
        EXPECT_EQ(o.value("sent"), sent);
        EXPECT_EQ(o.value("pd_cfg"), "not_sent");
        EXPECT_FALSE(QFile::exists(net.path("files/PD250/pd.cfg")));
    }
}

// A stopped read writes nothing: a project cut short is not one to keep.
TEST(CliRead, SignalStopsItAndNothingIsWritten) {
    // 200-251 is a wide enough range that the read is still running after 600 ms. SIGINT then
    // gives exit 130 and leaves no output file.
    SimNet net;
    ASSERT_TRUE(net.ok());
    const QString file = net.path("read.cfg");
    auto process = net.Start({"read", "--range", "200-251", "-o", file});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ::kill(pid_t(process->processId()), SIGINT);
    const CtlRun run = Finish(*process);
    EXPECT_EQ(run.code, 130);
    EXPECT_TRUE(run.errText().contains("Остановлено: прочитано запросов")) << run.errText().toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

// The 3000 bytes are sent under the explicit device name data.bin, from a local name that has a
// space and non-ASCII letters. ls lists each file as "name size".
TEST(CliFiles, PutGetRoundTripListAndRemove) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    // More than one part each way, with every byte value in it.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes.append(char((i * 7 + i / 256) & 0xFF));
    const QString local = net.path("образ данных.bin");
    WriteBytes(local, bytes);

    const CtlRun put = net.Run({"--json", "files", "240", "put", local, "data.bin"});
    EXPECT_EQ(put.code, 0) << put.errText().toStdString();
    const QJsonObject p = put.json();
    EXPECT_EQ(p.value("action"), "put");
    EXPECT_EQ(p.value("name"), "data.bin");
    EXPECT_EQ(p.value("file"), local);
    EXPECT_EQ(p.value("bytes"), 3000);
    EXPECT_EQ(p.value("ok"), true);

    const CtlRun ls = net.Run({"files", "240", "ls"});
    EXPECT_EQ(ls.code, 0);
    EXPECT_TRUE(ls.outLines().contains("data.bin 3000")) << ls.outText().toStdString();
    const QJsonObject list = net.Run({"--json", "files", "240", "ls"}).json();
    EXPECT_TRUE(list.value("files").toArray().contains(QJsonObject{{"name", "data.bin"}, {"size", 3000}}));

    const QString back = net.path("back.bin");
    const CtlRun get = net.Run({"files", "240", "get", "data.bin", "-o", back});
    EXPECT_EQ(get.code, 0) << get.errText().toStdString();
    EXPECT_EQ(ReadBytes(back), bytes);
    // Without -o: the device's name in the current folder.
    const CtlRun here = RunCtl({"--device", net.device(), "files", "240", "get", "data.bin"}, 60000);
    EXPECT_EQ(here.code, 0) << here.errText().toStdString();
    EXPECT_EQ(ReadBytes(QDir::current().filePath("data.bin")), bytes);
    QFile::remove(QDir::current().filePath("data.bin"));

    // A file the device does not have: its error, exit 1, and no local file at all.
    const QString missing = net.path("missing.bin");
    // A missing device file gives exit 1, a message with the tool's prefix and no local file.
    const CtlRun absent = net.Run({"files", "240", "get", "nothing.bin", "-o", missing});
    EXPECT_EQ(absent.code, 1);
    EXPECT_TRUE(absent.errText().startsWith("talvikctl: ")) << absent.errText().toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    EXPECT_EQ(net.Run({"files", "240", "rm", "data.bin"}).code, 0);
    EXPECT_FALSE(net.Run({"files", "240", "ls"}).outLines().contains("data.bin 3000"));
    // Removing the same file again fails: exit 1 and ok false.
    const CtlRun again = net.Run({"--json", "files", "240", "rm", "data.bin"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.json().value("ok"), false);

    const CtlRun silent = net.Run({"files", "17", "ls"});
    EXPECT_EQ(silent.code, 4);
    EXPECT_TRUE(silent.errText().contains("нет ответа от устройства 17")) << silent.errText().toStdString();
}

// put without a device name stores the file as "a.txt", ls shows its 3 bytes, and after format the
// listing is empty.
TEST(CliFiles, FormatWithYesAndReboot) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    const QString local = net.path("a.txt");
    WriteBytes(local, "abc");
    ASSERT_EQ(net.Run({"files", "238", "put", local}).code, 0);
    EXPECT_EQ(net.Run({"files", "238", "ls"}).outLines(), QStringList({"a.txt 3"}));
    const CtlRun format = net.Run({"--json", "files", "238", "format", "--yes"});
    EXPECT_EQ(format.code, 0) << format.errText().toStdString();
    EXPECT_EQ(format.json().value("action"), "format");
    const CtlRun empty = net.Run({"files", "238", "ls"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out, "");

    // The reboot is sent and acknowledged; the minute's wait is not talvikctl's.
    QElapsedTimer clock;
    clock.start();
    // The reboot must return within 3 s, because the tool does not wait for the device to come
    // back.
    const CtlRun reboot = net.Run({"--json", "files", "238", "reboot"});
    EXPECT_EQ(reboot.code, 0) << reboot.errText().toStdString();
    EXPECT_EQ(reboot.json().value("action"), "reboot");
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST(CliFirmware, ImageLandsUnderTheWindowsName) {
    SimNet net;
    ASSERT_TRUE(net.ok());
    // char(i * 31) keeps only the low byte of each product.
    QByteArray image(1500, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 31);
    const QString file = net.path("fw-2.3.bin");
    WriteBytes(file, image);
    const CtlRun bc = net.Run({"--json", "firmware", "bc", file, "240"});
    EXPECT_EQ(bc.code, 0) << bc.errText().toStdString();
    // The whole object is compared, so any extra or missing key fails the test.
    EXPECT_EQ(bc.json(), QJsonObject({{"command", "firmware"}, {"target", "bc"}, {"address", 240}, {"file", file},
                                      {"bytes", 1500}, {"ok", true}, {"error", ""}}));
    EXPECT_EQ(ReadBytes(net.path("files/BC240/bc.bin")), image);

    const CtlRun pd = net.Run({"firmware", "pd", file, "250"});
    EXPECT_EQ(pd.code, 0) << pd.errText().toStdString();
    // A PD image also prints a reminder on stderr to reboot the PD.
    EXPECT_EQ(pd.errText(), "После загрузки файла обновления на ПД, перезагрузите ПД\n");
    EXPECT_EQ(ReadBytes(net.path("files/PD250/pd.bin")), image);

    const CtlRun silent = net.Run({"firmware", "bc", file, "17"});
    EXPECT_EQ(silent.code, 4);
}

// Bad invocations and unusable files: the exit code, the message, nothing on stdout, no
// output file left behind. A device path that does not exist shows that files are
// refused before the port is opened (2, not 3).
TEST(CliBadInput, ExitCodesAndMessages) {
    // The file checks run before the port is opened: the device path does not exist, yet file
    // errors exit 2. The last two cases get that far and exit 3.
    TempDir dir;
    const QString folder = QString::fromStdString(dir.path().string());
    const QString empty = folder + "/empty.cfg";
    const QString blank = folder + "/blank.cfg";
    const QString binary = folder + "/image.bin";
    const QString project = folder + "/net.cfg";
    WriteBytes(empty, "");
    WriteBytes(blank, "\r\n  \r\n");
    // The explicit length of 24 keeps the zero bytes that a plain C string would cut off.
    WriteBytes(binary, QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0 binary image", 24));
    // A minimal valid project, used where a case must pass the file checks.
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
    // A message ending in a newline must equal stderr exactly. Any other message must appear in
    // stderr, which must start with the tool's prefix. stdout must be empty in every case.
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
    // The read into a missing folder created neither the folder nor the file.
    EXPECT_FALSE(QFile::exists(noFolder));
    // The refused write left its file alone.
    EXPECT_EQ(ReadBytes(project), "setting:{adr:250, nam:Сеть}\r\n");

    // Help is printed on stdout with exit 0.
    const CtlRun help = RunCtl({"help", "files"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.outText().startsWith("Использование: talvikctl files АДРЕС ДЕЙСТВИЕ")) << help.outText().toStdString();
    const CtlRun version = RunCtl({"--version"});
    EXPECT_EQ(version.code, 0);
    // The version is four dot-separated numbers on one line.
    EXPECT_TRUE(QRegularExpression("^talvikctl \\d+\\.\\d+\\.\\d+\\.\\d+\n$").match(version.outText()).hasMatch())
        << version.outText().toStdString();
}

} // namespace
