// What talvikctl prints: the progress line, the JSON objects with the keys scripts read,
// the one-line result texts, and which stream each kind of text goes to.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

#include "cli_json.h"
#include "cli_output.h"
#include "cli_text.h"
#include "progress_bar.h"

namespace {

// Parses a literal into a QJsonObject so the checks compare parsed values, and key order or
// whitespace in the expected text never matters; a malformed literal fails the test and prints
// itself, and the caller then gets an empty object.
QJsonObject Json(const char *text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

// A FILE* whose bytes the test reads back.
class MemoryStream {
public:
    // open_memstream makes a growing buffer; m_data and m_size are only brought up to date by
    // fflush or fclose.
    MemoryStream() { m_file = open_memstream(&m_data, &m_size); }
    // The stream must be closed before its buffer is freed, because the stream still writes into
    // that buffer until it is closed.
    ~MemoryStream() {
        std::fclose(m_file);
        std::free(m_data);
    }
    FILE *file() { return m_file; }
    // Returns everything written since construction, not just the latest bytes, which is why a
    // later check slices off what it has already seen.
    std::string text() {
        std::fflush(m_file);
        return std::string(m_data, m_size);
    }

private:
    char *m_data = nullptr;
    size_t m_size = 0;
    FILE *m_file;
};

TEST(CliProgress, BarPercentAndTimeLeft) {
    // 45 of 100 fills 9 of the 20 cells, and 83000 ms is 83 s, shown as 1:23; the percent is
    // right-aligned in three places.
    EXPECT_EQ(ProgressBarText(45, 100, 83000), "[#########...........]  45 %  осталось 1:23");
    // A time left of -1 leaves out the whole "осталось" part.
    EXPECT_EQ(ProgressBarText(0, 35, -1), "[....................]   0 %");
    EXPECT_EQ(ProgressBarText(35, 35, 0), "[####################] 100 %  осталось 0:00");
    // Never past full, never below empty; an empty job is not a division by zero.
    EXPECT_EQ(ProgressBarText(50, 35, -1), "[####################] 100 %");
    // A total of 0 gives 0 % rather than dividing by it.
    EXPECT_EQ(ProgressBarText(-3, 0, -1), "[....................]   0 %");
    // 1 of 3 is 6.67 cells, drawn as 6 and shown as 33 %; 61500 ms shows as 1:02, not 1:01.
    EXPECT_EQ(ProgressBarText(1, 3, 61500), "[######..............]  33 %  осталось 1:02");

    // With nothing done yet there is no pace, so the result is -1 (unknown).
    EXPECT_EQ(TimeLeftFromPace(0, 10, 5000), -1);
    // 10 done in 5000 ms is 500 ms each, and the 30 left take 15000 ms.
    EXPECT_EQ(TimeLeftFromPace(10, 40, 5000), 15000);
    EXPECT_EQ(TimeLeftFromPace(40, 40, 5000), 0);
}

TEST(CliProgress, RedrawsInPlaceAndWipesItself) {
    MemoryStream err;
    // When drawing is on, each Update begins with '\r' and ends with no newline, so every frame
    // overwrites the one before on the same terminal line.
    ProgressLine line(err.file(), true);
    // 1 of 4 fills 5 cells (25 %), and 3000 ms shows as 0:03.
    line.Update(1, 4, 3000);
    line.Update(2, 4, 2000);
    const std::string drawn = err.text();
    EXPECT_EQ(drawn, "\r[#####...............]  25 %  осталось 0:03\r[##########..........]  50 %  осталось 0:02");
    line.Clear();
    // text() is cumulative, so cutting off the frames already drawn leaves only what Clear wrote:
    // spaces between two carriage returns, which blank the old bar and put the cursor back at the
    // start.
    const std::string wiped = err.text().substr(drawn.size());
    EXPECT_EQ(wiped.front(), '\r');
    EXPECT_EQ(wiped.back(), '\r');
    EXPECT_EQ(wiped.find_first_not_of(" \r"), std::string::npos);

    MemoryStream quiet;
    // With drawing off, neither Update nor Clear writes a single byte.
    ProgressLine off(quiet.file(), false);
    off.Update(1, 2);
    off.Clear();
    EXPECT_EQ(quiet.text(), "");
}

TEST(CliOutputStreams, ResultNotesErrorsAndJsonGoWhereTheyBelong) {
    {
        MemoryStream out, err;
        // stdout and stderr are given as FILE*, so both memory streams capture exactly what each
        // kind of text writes.
        CliOutput o(false, false, false, out.file(), err.file());
        o.Result("Адрес:250");
        o.Note("Устройства не найдены");
        o.Error("файл «x» не найден");
        o.UsageError("неизвестная команда «y»", "Подробнее: talvikctl --help");
        // Only Result reaches stdout. Note goes to stderr with no prefix, Error and UsageError get
        // the "talvikctl: " prefix, and the usage hint follows on its own line.
        EXPECT_EQ(out.text(), "Адрес:250\n");
        EXPECT_EQ(err.text(), "Устройства не найдены\ntalvikctl: файл «x» не найден\n"
                              "talvikctl: неизвестная команда «y»\nПодробнее: talvikctl --help\n");
    }
    {
        // -q: errors only, but the bytes asked for still come.
        MemoryStream out, err;
        CliOutput o(false, true, true, out.file(), err.file());
        o.Note("note");
        o.Progress().Update(1, 2);
        // Bytes are written as given, keeping the CRLF and adding no newline, even while Note and
        // the progress line are held back.
        o.Bytes("setting:{}\r\n");
        o.Error("bad");
        EXPECT_EQ(out.text(), "setting:{}\r\n");
        EXPECT_EQ(err.text(), "talvikctl: bad\n");
    }
    {
        // --json: one object on stdout, no plain lines, no progress.
        MemoryStream out, err;
        CliOutput o(true, false, true, out.file(), err.file());
        o.Result("plain");
        o.Progress().Update(1, 2);
        // The object is printed compact with a single trailing newline; in this mode the plain
        // Result before it never appears.
        o.Object(QJsonObject{{"command", "scan"}});
        EXPECT_EQ(out.text(), "{\"command\":\"scan\"}\n");
        EXPECT_EQ(err.text(), "");
    }
}

TEST(CliJson, ScanVoltagesAndReadShapes) {
    const QList<ScanDevice> devices = {{238, "TALVIK-BC-16/1.0 adr:238"}, {250, "TALVIK-PD/1.0 adr:250"}};
    // The expected "kind" of each device follows its device text.
    EXPECT_EQ(ScanJson(1, 255, devices, false),
              Json(R"({"command":"scan","from":1,"to":255,"devices":[
                  {"address":238,"device":"TALVIK-BC-16/1.0 adr:238","kind":"bc"},
                  {"address":250,"device":"TALVIK-PD/1.0 adr:250","kind":"pd"}]})"));
    // "stopped" is present only when it is true; the call above leaves it out.
    EXPECT_EQ(ScanJson(5, 6, {}, true), Json(R"({"command":"scan","from":5,"to":6,"devices":[],"stopped":true})"));

    // A default reading gives kind "pd" and a null port, and only values[0] is reported, as "ub".
    VoltageReading pd;
    pd.address = 250;
    pd.values[0] = 12.1f;
    EXPECT_EQ(VoltagesJson(pd), Json(R"({"command":"voltages","address":250,"kind":"pd","port":null,"ub":12.1})"));
    VoltageReading bc;
    bc.address = 240;
    bc.kind = VoltageReading::Kind::Bc;
    bc.values[0] = 12.0f;
    bc.values[1] = 11.9f;
    EXPECT_EQ(VoltagesJson(bc),
              Json(R"({"command":"voltages","address":240,"kind":"bc","port":null,"east":12.0,"west":11.9})"));
    // The copy keeps the bc values, which for an al reading are nested under "disconnected" as uk,
    // utk and uspk from values[0..2].
    VoltageReading al = bc;
    al.kind = VoltageReading::Kind::Al;
    al.port = 5;
    al.values[2] = 3.3f;
    EXPECT_EQ(VoltagesJson(al), Json(R"({"command":"voltages","address":240,"kind":"al","port":5,
                                         "disconnected":{"uk":12.0,"utk":11.9,"uspk":3.3}})"));
    // A stopped reading has no kind, so "kind" is null.
    EXPECT_EQ(VoltagesStoppedJson(240, 0),
              Json(R"({"command":"voltages","address":240,"kind":null,"port":null,"stopped":true})"));

    ReadSummary read;
    read.notRead = {"БС:240 АЛ:5"};
    read.bcs = {238, 240};
    read.lines = 6;
    // An unset file and pd come out as null, scenarios defaults to 0, and "project" is left out
    // until it is set.
    EXPECT_EQ(ReadJson(read), Json(R"({"command":"read","file":null,"pd":null,"bcs":[238,240],"lines":6,
                                       "scenarios":0,"not_read":["БС:240 АЛ:5"],"stopped":false})"));
    read.file = "net.cfg";
    read.pd = 250;
    read.project = QStringLiteral("setting:{}\r\n");
    const QJsonObject withProject = ReadJson(read);
    EXPECT_EQ(withProject.value("file"), "net.cfg");
    EXPECT_EQ(withProject.value("pd"), 250);
    EXPECT_EQ(withProject.value("project"), "setting:{}\r\n");
}

TEST(CliJson, CheckRowsWithTheirKinds) {
    CheckReport report;
    report.rows.push_back({"ПД:250", RowKind::Differs, {{"ubs", "13.0", "12.0"}}, ""});
    report.rows.push_back({"БС:240", RowKind::NoAnswer, {}, ""});
    report.rows.push_back({"БС:238 АЛ:4", RowKind::OnlyInDevice, {}, "зона 104"});
    // OnlyInDevice is written as "only_in_network", and each differing field lists the project
    // value next to the network value.
    EXPECT_EQ(CheckJson("net.cfg", report, false),
              Json(R"({"command":"check","file":"net.cfg","matches":false,"complete":true,"rows":[
                  {"record":"ПД:250","kind":"differs","fields":[{"key":"ubs","project":"13.0","network":"12.0"}],"detail":""},
                  {"record":"БС:240","kind":"no_answer","fields":[],"detail":""},
                  {"record":"БС:238 АЛ:4","kind":"only_in_network","fields":[],"detail":"зона 104"}]})"));
    const RowKind kinds[] = {RowKind::Differs,       RowKind::NoAnswer,     RowKind::Refused,
                             RowKind::OnlyInProject, RowKind::OnlyInDevice, RowKind::NotChecked};
    const char *names[] = {"differs", "no_answer", "refused", "only_in_project", "only_in_network", "not_checked"};
    // The table covers all six row kinds, so a new or renamed kind shows up here.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CheckRowKind(kinds[i]), names[i]);
    // An empty report matches, while an incomplete one does not match, whatever its rows.
    EXPECT_EQ(CheckJson("a.cfg", CheckReport{}, false).value("matches"), true);
    CheckReport stopped;
    stopped.complete = false;
    const QJsonObject s = CheckJson("a.cfg", stopped, true);
    EXPECT_EQ(s.value("matches"), false);
    EXPECT_EQ(s.value("complete"), false);
    EXPECT_EQ(s.value("stopped"), true);
}

TEST(CliJson, WriteFilesAndFirmwareShapes) {
    WriteSummary w;
    w.file = "net.cfg";
    w.sent = 35;
    w.total = 35;
    w.confirmed = 34;
    w.unconfirmed = {"БС:240 АЛ:5"};
    w.pdCfg = "copied";
    // Without confirmedPace the pace is "one_a_second", and an empty pd_cfg_reason is still
    // written.
    EXPECT_EQ(WriteJson(w), Json(R"({"command":"write","file":"net.cfg","pace":"one_a_second","sent":35,"total":35,
                                     "confirmed":34,"unconfirmed":["БС:240 АЛ:5"],"pd_cfg":"copied",
                                     "pd_cfg_reason":"","stopped":false})"));
    w.confirmedPace = true;
    EXPECT_EQ(WriteJson(w).value("pace"), "confirmed");

    FilesSummary ls;
    ls.action = "ls";
    ls.address = 250;
    ls.ok = true;
    ls.files = {{"pd.cfg", 1234}, {"звук.wav", 0}};
    // Only "ls" adds "files"; "get" adds name, file and bytes, and "rm" keeps just the common
    // keys.
    EXPECT_EQ(FilesJson(ls), Json(R"({"command":"files","action":"ls","address":250,"ok":true,"error":"",
                                      "files":[{"name":"pd.cfg","size":1234},{"name":"звук.wav","size":0}]})"));
    FilesSummary get;
    get.action = "get";
    get.address = 240;
    get.name = "a.bin";
    get.file = "/tmp/a.bin";
    get.bytes = 77;
    get.error = "нет ответа";
    // ok is taken from the field, which is false by default here, so a partial byte count does not
    // make the result ok.
    EXPECT_EQ(FilesJson(get), Json(R"({"command":"files","action":"get","address":240,"ok":false,
                                       "error":"нет ответа","name":"a.bin","file":"/tmp/a.bin","bytes":77})"));
    FilesSummary rm;
    rm.action = "rm";
    rm.address = 240;
    rm.ok = true;
    EXPECT_EQ(FilesJson(rm), Json(R"({"command":"files","action":"rm","address":240,"ok":true,"error":""})"));

    FirmwareSummary fw;
    fw.target = "bc";
    fw.address = 240;
    fw.file = "img.bin";
    fw.bytes = 123456;
    fw.ok = true;
    EXPECT_EQ(FirmwareJson(fw), Json(R"({"command":"firmware","target":"bc","address":240,"file":"img.bin",
                                         "bytes":123456,"ok":true,"error":""})"));
}

TEST(CliText, OneLinePerRecordAndMeasurement) {
    CheckRow differs{"БС:240 АЛ:2", RowKind::Differs, {{"nam", "Склад2", "Склад"}, {"spk", "90", "100"}}, ""};
    const QString line = CheckRowLine(differs);
    // A differing record stays on one line, with its fields joined by "; ".
    EXPECT_TRUE(line.startsWith("БС:240 АЛ:2: отличается: nam")) << line.toStdString();
    EXPECT_TRUE(line.contains("в проекте \"Склад2\", в устройстве \"Склад\"; spk")) << line.toStdString();
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_EQ(CheckRowLine({"БС:238", RowKind::NoAnswer, {}, ""}), "БС:238: не отвечает");

    VoltageReading al;
    al.address = 240;
    al.kind = VoltageReading::Kind::Al;
    al.port = 5;
    al.values[0] = 9.6f;
    al.values[1] = 11.84f;
    al.values[2] = 3.3f;
    // Values are shown to one decimal (11.84 becomes 11.8), and the third one is labelled Usp here
    // but uspk in JSON.
    EXPECT_EQ(VoltagesLine(al), "БС:240 АЛ:5 Uk 9.6 В, Utk 11.8 В, Usp 3.3 В");
    // A file entry is its name, a space and its size in bytes.
    EXPECT_EQ(FileEntryLine({"pd.cfg", 1234}), "pd.cfg 1234");
}

} // namespace
