// Every row of the reply table, in its order, with its exact log texts and effects.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "project.h"
#include "recording_view.h"
#include "reply_dispatcher.h"

namespace {

using Lines = std::vector<std::string>;

// Table-driven tests of how the reply dispatcher handles each device reply. For every case the
// fixture builds a fresh project, recording view, log and dispatcher. It sets the read kind, feeds
// one payload with its source address, and then compares four things: the view's recorded events,
// the log lines, the number of stop calls and the read kind afterwards. Later tests check that the
// file manager is asked only after the dispatcher's own rows, where voltages go, what lands in the
// received records, and how the scanner treats repeated addresses. They also cover a payload cut
// at a zero byte and the merge of AL lines while one BC's ports are swept.
struct ReplyCase {
    const char *name;
    std::string payload;
    uint8_t source;
    ReadKind kindBefore;
    Lines events; // what the window layer was asked to do
    Lines log;
    ReadKind kindAfter;
};

class DispatcherFixture : public ::testing::Test {
protected:
    // SetUp only delegates to Reset, so the table tests can call Reset again for each row and get
    // the same clean state.
    void SetUp() override { Reset(); }
    // The dispatcher is built last, after the project and view it gets pointers to. Its first
    // callback appends each log text, as a UTF-8 std::string, to log, and its second counts calls
    // in stops. The view is replaced here too, so anything set on it, such as fileManagerClaims,
    // must be set again after each Reset.
    void Reset() {
        project = std::make_unique<Project>();
        ResetProject(*project);
        view = std::make_unique<RecordingView>();
        log.clear();
        stops = 0;
        dispatcher = std::make_unique<ReplyDispatcher>(
            project.get(), view.get(), [this](const QString &t) { log.push_back(t.toStdString()); },
            [this] { ++stops; });
    }
    // The string goes in as raw bytes with its full size, embedded zero bytes included, so a test
    // can check how far the dispatcher reads.
    void Dispatch(const std::string &payload, uint8_t source) {
        dispatcher->DispatchReply(reinterpret_cast<const uint8_t *>(payload.data()), static_cast<int>(payload.size()),
                                  source);
    }

    std::unique_ptr<Project> project;
    std::unique_ptr<RecordingView> view;
    std::unique_ptr<ReplyDispatcher> dispatcher;
    Lines log;
    int stops = 0;
};

// Rows are grouped by the numbered comments, one group per reply kind. Where kindAfter differs
// from kindBefore, the reply changed the read kind; only the valid GETNOTIFY row does so, moving
// ReadPd to ReadNotify.
std::vector<ReplyCase> ReplyCases() {
    return {
        // 1
        {"GETSETTING fills the PD compare window",
         "OK_GETSETTINGsetting:{adr:251, nam:Вокзал}",
         251,
         ReadPd,
         {"pd adr=251 nam=Вокзал"},
         {},
         ReadPd},
        {"GETSETTING with a record that does not parse shows nothing",
         "OK_GETSETTINGdevice:{adr:251}",
         251,
         ReadPd,
         {},
         {},
         ReadPd},
        // 2
        {"SETSETTING logs the source without a blank after the colon",
         "OK_SETSETTING",
         250,
         ReadPd,
         {},
         {"Данные настроек ПД:250 записаны"},
         ReadPd},
        // 3
        {"GETDEVICE fills the BC compare window",
         "OK_GETDEVICEdevice:{adr:240, nam:Корпус 2}",
         240,
         ReadBc,
         {"bc adr=240 nam=Корпус 2"},
         {},
         ReadBc},
        {"GETDEVICE with a record that does not parse shows nothing",
         "OK_GETDEVICEzone:{adr:240}",
         240,
         ReadBc,
         {},
         {},
         ReadBc},
        // 4
        {"GETZONE during an AL read fills the AL compare window",
         "OK_GETZONEzone:{num:7, adr:240, prt:3}",
         240,
         ReadAl,
         {"al prt=3 num=7"},
         {},
         ReadAl},
        {"GETZONE after a PD read changes nothing visible",
         "OK_GETZONEzone:{num:7, adr:240, prt:3}",
         240,
         ReadPd,
         {},
         {},
         ReadPd},
        {"GETZONE after a BC read changes nothing visible",
         "OK_GETZONEzone:{num:7, adr:240, prt:3}",
         240,
         ReadBc,
         {},
         {},
         ReadBc},
        {"GETZONE after a scanner BC read changes nothing visible",
         "OK_GETZONEzone:{num:7, adr:240, prt:3}",
         240,
         ReadBcFromScan,
         {},
         {},
         ReadBcFromScan},
        {"GETZONE after a scenario read changes nothing visible",
         "OK_GETZONEzone:{num:7, adr:240, prt:3}",
         240,
         ReadNotify,
         {},
         {},
         ReadNotify},
        // 5
        {"UBVOLT shows the value behind the colon", "OK_UBVOLT:12.5", 250, ReadPd, {"ub 12.5"}, {}, ReadPd},
        {"UBVOLT without a colon shows 0.0", "OK_UBVOLT", 250, ReadPd, {"ub 0.0"}, {}, ReadPd},
        // 6
        {"ALVOLTS shows three values", "OK_ALVOLTS:1.5:22.7:3", 240, ReadAl, {"alvolts uk 1.5 22.7 3.0"}, {}, ReadAl},
        {"ALVOLTS with one value fills the rest with 0.0",
         "OK_ALVOLTS:1.5",
         240,
         ReadAl,
         {"alvolts uk 1.5 0.0 0.0"},
         {},
         ReadAl},
        {"ALVOLTS without a colon shows nothing", "OK_ALVOLTS1.5", 240, ReadAl, {}, {}, ReadAl},
        // 7
        {"ELWLVOLTS shows EAST and WEST", "OK_ELWLVOLTS:12.3:45.6", 240, ReadBc, {"bcvolts 12.3 45.6"}, {}, ReadBc},
        {"ELWLVOLTS with one value shows 0.0 for WEST",
         "OK_ELWLVOLTS:12.3",
         240,
         ReadBc,
         {"bcvolts 12.3 0.0"},
         {},
         ReadBc},
        {"ELWLVOLTS without a colon shows nothing", "OK_ELWLVOLTS", 240, ReadBc, {}, {}, ReadBc},
        // 8
        {"SETDEVICE logs the source", "OK_SETDEVICE", 240, ReadBc, {}, {"Данные настроек БС:240 записаны"}, ReadBc},
        // 9
        {"SETZONE logs the AL number and the BC",
         "OK_SETZONE5",
         240,
         ReadAl,
         {},
         {"Данные настроек АЛ:5 для БС:240 записаны"},
         ReadAl},
        {"SETZONE skips blanks and keeps a sign",
         "OK_SETZONE  -7x",
         241,
         ReadAl,
         {},
         {"Данные настроек АЛ:-7 для БС:241 записаны"},
         ReadAl},
        {"SETZONE without a number logs 0",
         "OK_SETZONE x5",
         242,
         ReadAl,
         {},
         {"Данные настроек АЛ:0 для БС:242 записаны"},
         ReadAl},
        // 10
        {"SERVICE adds a scanner line",
         "OK_SERVICE PD/2.1",
         250,
         ReadPd,
         {"scan Адрес:250 Устройство: PD/2.1"},
         {},
         ReadPd},
        {"SERVICE text arrives in Windows-1251",
         "OK_SERVICE\xC1\xD1",
         240,
         ReadPd,
         {"scan Адрес:240 Устройство:БС"},
         {},
         ReadPd},
        // 11
        {"GETNOTIFY with a scenario 1..10 fills the scenario window",
         "OK_GETNOTIFYnotify:{num:3, zon:7}",
         250,
         ReadPd,
         {"notify num=3"},
         {},
         ReadNotify},
        {"GETNOTIFY with scenario 0 is an error",
         "OK_GETNOTIFYnotify:{num:0}",
         250,
         ReadPd,
         {},
         {"Данные сценария ошибочны"},
         ReadPd},
        {"GETNOTIFY with scenario 11 is an error",
         "OK_GETNOTIFYnotify:{num:11}",
         250,
         ReadPd,
         {},
         {"Данные сценария ошибочны"},
         ReadPd},
        {"GETNOTIFY with a record that does not parse is an error",
         "OK_GETNOTIFYzone:{num:3}",
         250,
         ReadPd,
         {},
         {"Данные сценария ошибочны"},
         ReadPd},
        // 12
        {"SETNOTIFY logs the confirmation", "OK_SETNOTIFY", 250, ReadPd, {}, {"Данные сценария записаны"}, ReadPd},
        // 13
        {"a device error closes the transfer files and is logged",
         "ERROR_PARAMS",
         250,
         ReadPd,
         {"fm close"},
         {"Ошибка: ERROR_PARAMS"},
         ReadPd},
        {"a reply the file manager takes goes nowhere else",
         "ERROR_FILE_NAME",
         250,
         ReadPd,
         {"fm take ERROR_FILE_NAME"},
         {},
         ReadPd},
        {"an unknown reply is dropped without a trace", "OK_HELLO", 250, ReadPd, {}, {}, ReadPd},
        {"a file manager reply is handed to it", "OK_LIST pd.cfg", 250, ReadPd, {"fm take OK_LIST pd.cfg"}, {}, ReadPd},
    };
}

// The file manager claims payloads that begin with OK_LIST or ERROR_FILE. So the ERROR_FILE_NAME
// and OK_LIST rows record "fm take", while ERROR_PARAMS is answered with "fm close" and an error
// line, and OK_HELLO leaves no trace at all.
TEST_F(DispatcherFixture, EveryReplyRow) {
    for (const ReplyCase &c : ReplyCases()) {
        // All rows share one test, so the trace names the failing row in any message.
        SCOPED_TRACE(c.name);
        Reset();
        // Set after Reset, because Reset replaces the view and with it any claims set earlier.
        view->fileManagerClaims = {"OK_LIST", "ERROR_FILE"};
        dispatcher->SetReadKind(c.kindBefore);
        Dispatch(c.payload, c.source);
        // Exactly one stop call is expected for every row, including device errors, unknown
        // replies and rows that show nothing.
        EXPECT_EQ(stops, 1) << "every accepted frame ends the repeats";
        EXPECT_EQ(view->events, c.events);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(dispatcher->readKind(), c.kindAfter);
    }
}

// The file manager is asked only about replies none of the rows above takes: a file manager
// that claims everything must not see a single one of the dispatcher's own OK_ rows.
TEST_F(DispatcherFixture, FileManagerIsAskedOnlyAfterTheDispatchersOwnRows) {
    int rows = 0;
    for (const ReplyCase &c : ReplyCases()) {
        // A row counts as the dispatcher's own when three things hold: its payload starts with
        // OK_, it expects an event or a log line, and its first event is not a file manager take.
        // Rows with no visible effect are skipped.
        const bool ownRow = c.payload.rfind("OK_", 0) == 0 && (!c.events.empty() || !c.log.empty()) &&
                            (c.events.empty() || c.events.front().rfind("fm take", 0) != 0);
        if (!ownRow)
            continue;
        SCOPED_TRACE(c.name);
        ++rows;
        Reset();
        // With an empty prefix the file manager would take any payload it is shown, so a row it
        // saw would gain an "fm take" event and fail the comparison below.
        view->fileManagerClaims = {""}; // every payload starts with ""
        dispatcher->SetReadKind(c.kindBefore);
        Dispatch(c.payload, c.source);
        EXPECT_EQ(view->events, c.events);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(dispatcher->readKind(), c.kindAfter);
    }
    // A floor on the rows checked, so a filter that matched too few rows cannot pass while
    // checking little; the table holds well over ten such rows.
    EXPECT_GE(rows, 10) << "the table's own OK_ rows";
}

// With alTarget set to Connected, the same kind of reply is recorded under "uvp" instead of the
// "uk" the table rows get with alTarget left at its default.
TEST_F(DispatcherFixture, VoltagesGoToTheSetTheAlWindowLastMeasured) {
    view->alTarget = AlVoltageSet::Connected;
    Dispatch("OK_ALVOLTS:1.5:2.5:3.5", 240);
    EXPECT_EQ(view->events, Lines{"alvolts uvp 1.5 2.5 3.5"});
}

// No event is recorded for a GETZONE during a PD read, yet the parsed line still replaces the
// dispatcher's received AL record.
TEST_F(DispatcherFixture, GetZoneOutsideAReadStillOverwritesTheReceivedLine) {
    dispatcher->SetReadKind(ReadPd);
    Dispatch("OK_GETZONEzone:{num:9, adr:241, prt:4, nam:Зал}", 241);
    const AlLine &al = dispatcher->Received().ReceivedAl;
    EXPECT_EQ(al.num, 9);
    EXPECT_EQ(al.prt, 4);
    EXPECT_STREQ(al.nam, "Зал");
}

// Both replies reach the view, and the stored PD record holds only the second. rss appears in
// neither reply and still reads 19200, so each reply starts from a freshly initialised record
// rather than updating the last one.
TEST_F(DispatcherFixture, ASecondSettingsReplyRefillsTheOpenWindow) {
    Dispatch("OK_GETSETTINGsetting:{adr:250, nam:Один}", 250);
    Dispatch("OK_GETSETTINGsetting:{adr:252, nam:Два}", 252);
    EXPECT_EQ(view->events, (Lines{"pd adr=250 nam=Один", "pd adr=252 nam=Два"}));
    EXPECT_STREQ(dispatcher->Received().ReceivedPd.nam, "Два");
    EXPECT_EQ(dispatcher->Received().ReceivedPd.rss, 19200) << "keys missing from the reply are back at defaults";
}

// Only scanLines is cleared between rows while the dispatcher stays, yet row three expects 250
// again, so duplicates are judged against the lines the view holds. Rows two and four keep 24 and
// 240 apart in either order, although "Адрес:24" is a prefix of "Адрес:240".
TEST_F(DispatcherFixture, ScannerKeepsOneLinePerWholeAddress) {
    // Each row: the addresses that answer, in order, and the addresses listed after them.
    struct Row {
        const char *name;
        std::vector<uint8_t> replies;
        std::vector<uint8_t> listed;
    };
    const Row rows[] = {
        {"a second reply adds nothing", {250, 250}, {250}},
        {"24 after 240, as a wrap-around scan lists them", {240, 24}, {240, 24}},
        {"2 and 25 after 250", {250, 2, 25, 25}, {250, 2, 25}},
        {"the longer one after the shorter", {24, 240}, {24, 240}},
    };
    for (const Row &row : rows) {
        view->scanLines.clear();
        QStringList expected;
        // Every reply carries the same text, so the expected lines differ only by address.
        for (uint8_t source : row.replies)
            Dispatch("OK_SERVICE BC/1.0", source);
        for (uint8_t source : row.listed)
            expected << QString::fromUtf8("Адрес:") + QString::number(source) +
                            QString::fromUtf8(" Устройство: BC/1.0");
        EXPECT_EQ(view->scanLines, expected) << row.name;
    }
}

// The payload is 19 bytes: the 11 of OK_SETZONE3, the zero byte and the 7 of garbage. The log
// shows AL 3, so the number is read up to the zero byte and nothing after it reaches the text.
TEST_F(DispatcherFixture, PayloadWithAZeroByteIsReadAsTextUpToIt) {
    const std::string payload("OK_SETZONE3\0garbage", 19);
    Dispatch(payload, 240);
    EXPECT_EQ(log, Lines{"Данные настроек АЛ:3 для БС:240 записаны"});
}

// The AL sweep merge, on a project holding BC 240 with lines on ports 1 and 2.
class SweepMergeFixture : public DispatcherFixture {
protected:
    // Reset comes first so SetUp can be called again per row. BC 240 gets lines on ports 1 and 2
    // with zones 101 and 102, and the dispatcher is then put into the all-AL read of BC 240.
    void SetUp() override {
        Reset();
        BcUnit bc;
        InitDeviceRecord(bc);
        bc.adr = 240;
        AppendBcUnit(*project, bc);
        for (int prt = 1; prt <= 2; ++prt) {
            AlLine al;
            InitZoneRecord(al);
            al.adr = 240;
            al.prt = static_cast<uint8_t>(prt);
            al.num = static_cast<uint16_t>(100 + prt);
            AppendAlLine(*project, al);
        }
        dispatcher->SetReadKind(ReadAllAl);
        dispatcher->SetSweptBc(240);
    }
};

// "modified" and "tree" are recorded only when the project changed. An equal line gets only
// "tree", and rows that change nothing, including a line from another BC, record no event. The
// read kind stays ReadAllAl in every case.
TEST_F(SweepMergeFixture, MergeRows) {
    struct Row {
        const char *name;
        std::string payload;
        Lines events;
        Lines log;
        int alCount;
    };
    const Row rows[] = {
        {"a differing line is copied with its log line",
         "OK_GETZONEzone:{num:555, adr:240, prt:2, nam:Лифт}",
         {"modified", "tree"},
         {"Настройки АЛ в проекте не совпадают с загруженными с устройства. Копирую данные АЛ:2"},
         2},
        {"an equal line is neither copied nor logged", "OK_GETZONEzone:{num:101, adr:240, prt:1}", {"tree"}, {}, 2},
        {"a new line is appended silently", "OK_GETZONEzone:{num:9, adr:240, prt:5}", {"modified", "tree"}, {}, 3},
        {"zone 0 removes the project's line",
         "OK_GETZONEzone:{num:0, adr:240, prt:1}",
         {"modified", "tree"},
         {"Удалена АЛ в проекте (нет номера зоны) AЛ:1"},
         1},
        {"zone 0 without a matching line does nothing", "OK_GETZONEzone:{num:0, adr:240, prt:9}", {}, {}, 2},
        {"a line of another BC is ignored, never merged",
         "OK_GETZONEzone:{num:7, adr:241, prt:1}",
         {},
         {"Ответ АЛ не подходит к чтению портов БС:240, ответ пропущен: ответил БС:241"},
         2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // SetUp rebuilds the project and dispatcher, so no row sees the previous row's changes.
        SetUp();
        Dispatch(r.payload, 240);
        EXPECT_EQ(view->events, r.events);
        EXPECT_EQ(log, r.log);
        // alCount starts at 2; an append makes it 3 and a removal makes it 1.
        EXPECT_EQ(project->alCount, r.alCount);
        EXPECT_EQ(dispatcher->readKind(), ReadAllAl);
    }
}

// The log is UTF-8, so rfind finds the two-byte Cyrillic letter followed by ":2". The byte just
// before it must be the single-byte Latin "A".
TEST_F(SweepMergeFixture, RemovalLineUsesALatinA) {
    Dispatch("OK_GETZONEzone:{num:0, adr:240, prt:2}", 240);
    ASSERT_EQ(log.size(), 1u);
    const std::string &line = log[0];
    const size_t at = line.rfind("Л:2");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(line[at - 1], 'A') << "the second AЛ starts with the Latin letter";
}

// The fixture's lines carry no uvp, so a matching uvp shows that the whole received record was
// copied, not only num and nam.
TEST_F(SweepMergeFixture, CopiedLineEqualsTheReceivedOne) {
    Dispatch("OK_GETZONEzone:{num:555, adr:240, prt:2, nam:Лифт, uvp:13.7}", 240);
    const AlLine *line = FindAlLine(*project, 240, 2);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->num, 555);
    EXPECT_STREQ(line->nam, "Лифт");
    EXPECT_FLOAT_EQ(line->uvp, 13.7f);
}

// Filler lines sit on BC 200, with port and zone taken from their slot index. They are written
// straight into alLines and counted by hand until alCount reaches exactly kAlCapacity.
TEST_F(SweepMergeFixture, AFullAlTableRefusesANewLineWithALogLine) {
    AlLine filler;
    InitZoneRecord(filler);
    filler.adr = 200;
    while (project->alCount < kAlCapacity) {
        filler.prt = static_cast<uint8_t>(project->alCount & 0xFF);
        filler.num = static_cast<uint16_t>(project->alCount);
        project->alLines[project->alCount++] = filler;
    }
    Dispatch("OK_GETZONEzone:{num:9, adr:240, prt:5}", 240);
    EXPECT_EQ(project->alCount, kAlCapacity);
    EXPECT_EQ(log, Lines{"Нет места в проекте для новой АЛ, данные не добавлены. АЛ:5 для БС:240"});
    EXPECT_EQ(view->events, Lines{}) << "nothing changed, so nothing is marked or rebuilt";
    // An existing line is still updated when the table is full.
    log.clear();
    // Port 1 of BC 240 is already among the lines, so this reply updates it in place even though
    // no slot is free.
    Dispatch("OK_GETZONEzone:{num:77, adr:240, prt:1}", 240);
    EXPECT_EQ(FindAlLine(*project, 240, 1)->num, 77);
}

} // namespace
