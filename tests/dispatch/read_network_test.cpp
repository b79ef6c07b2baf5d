// Reading the selected device, copying what was read into the project, and the AL sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device_protocol.h"
#include "fake_link.h"
#include "frame.h"
#include "project.h"
#include "read_network.h"
#include "protocol_harness.h"
#include "recording_view.h"

namespace {

using Lines = std::vector<std::string>;
// Tests of reading one device, copying a read record into the project, and the sweep that asks a
// BC for each of its ports 1 to 16. ReadRequestFor is checked as a table of what each tree node
// sends, and CopyReceivedToProject is called directly on prepared received records. The
// ProtocolFixture tests drive the whole path through a fake port and the harness's Reply, with the
// recording view's scripted answers standing for the user's yes or no. kFast shortens the timings
// to 60 ms between repeats, three repeats, and 25 ms between sweep requests.
constexpr ProtocolTimings kFast{/*repeatIntervalMs=*/60, /*repeatTransmissions=*/3, /*sweepIntervalMs=*/25};

// The project holds PD 251 with an old name, and BC 240 with one line on port 3, zone 33. The
// tests below expect these as addresses, ports and values left unchanged.
std::unique_ptr<Project> SmallProject() {
    auto p = std::make_unique<Project>();
    ResetProject(*p);
    p->settings.adr = 251;
    std::strcpy(p->settings.nam, "Старое имя");
    BcUnit bc;
    InitDeviceRecord(bc);
    bc.adr = 240;
    AppendBcUnit(*p, bc);
    AlLine al;
    InitZoneRecord(al);
    al.adr = 240;
    al.prt = 3;
    al.num = 33;
    AppendAlLine(*p, al);
    return p;
}

// Rows where send is false check nothing else. An AL read goes to the line's BC with the port
// appended to GETZONE, so port 3 on BC 240 gives address 240 and "GETZONE3".
TEST(ReadRequestFor, WhatTheReadButtonSendsForEachNode) {
    auto p = SmallProject();
    BcUnit *bc = &p->bcUnits[0];
    AlLine *al = &p->alLines[0];
    struct Row {
        const char *name;
        ReadTarget target;
        const BcUnit *bc;
        const AlLine *al;
        bool send;
        ReadKind kind;
        int address;
        const char *command;
    };
    const Row rows[] = {
        {"PD node reads the project's PD address", ReadTarget::Pd, nullptr, nullptr, true, ReadPd, 251, "GETSETTING"},
        {"BC node reads the selected unit", ReadTarget::Bc, bc, nullptr, true, ReadBc, 240, "GETDEVICE"},
        {"BC node without a unit reads nothing", ReadTarget::Bc, nullptr, nullptr, false, ReadNone, 0, ""},
        {"AL node asks the line's BC for its port", ReadTarget::Al, bc, al, true, ReadAl, 240, "GETZONE3"},
        {"AL node without a line reads nothing", ReadTarget::Al, bc, nullptr, false, ReadNone, 0, ""},
        {"any other node reads nothing", ReadTarget::None, bc, al, false, ReadNone, 0, ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const ReadRequest q = ReadRequestFor(r.target, *p, r.bc, r.al);
        EXPECT_EQ(q.send, r.send);
        if (!r.send)
            continue;
        EXPECT_EQ(q.kind, r.kind);
        EXPECT_EQ(q.address, r.address);
        EXPECT_EQ(q.command.toStdString(), r.command);
    }
}

class CopyFixture : public ::testing::Test {
protected:
    // The received records differ from the project on purpose. The PD has address 252 and a new
    // name, the BC 240 has a name, the AL line is on port 9 with zone 77, and scenario 4 has zone
    // 77. The project's line is on port 3, so a test can tell whose port survived a copy.
    void SetUp() override {
        project = SmallProject();
        InitSettingRecord(received.ReceivedPd);
        received.ReceivedPd.adr = 252;
        std::strcpy(received.ReceivedPd.nam, "Новое имя");
        InitDeviceRecord(received.ReceivedBc);
        received.ReceivedBc.adr = 240;
        std::strcpy(received.ReceivedBc.nam, "Корпус");
        InitZoneRecord(received.ReceivedAl);
        received.ReceivedAl.adr = 240;
        received.ReceivedAl.prt = 9;
        received.ReceivedAl.num = 77;
        InitNotifyRecord(received.ReceivedNotify);
        received.ReceivedNotify.num = 4;
        received.ReceivedNotify.zon = 77;
    }
    std::unique_ptr<Project> project;
    ReceivedRecords received;
};

// A second copy of the same record still reports copied but not setModified, so the modified flag
// follows an actual change of values.
TEST_F(CopyFixture, PdCopyTakesTheWholeRecordNameIncluded) {
    const CopyOutcome out = CopyReceivedToProject(*project, ReadPd, received, nullptr, nullptr);
    EXPECT_TRUE(out.copied && out.rebuildTree && out.setModified);
    EXPECT_FALSE(out.askReadPorts);
    EXPECT_EQ(out.log.toStdString(), "Данные ПД скопированы в проект");
    EXPECT_STREQ(project->settings.nam, "Новое имя");
    EXPECT_EQ(project->settings.adr, 252);

    const CopyOutcome again = CopyReceivedToProject(*project, ReadPd, received, nullptr, nullptr);
    EXPECT_TRUE(again.copied);
    EXPECT_FALSE(again.setModified) << "copying the same values changes nothing";
}

// Without a selected unit the BC copy does nothing and logs nothing, and it does not offer the
// sweep either.
TEST_F(CopyFixture, BcCopyGoesOverTheSelectedUnitAndOffersTheSweep) {
    const CopyOutcome out = CopyReceivedToProject(*project, ReadBc, received, &project->bcUnits[0], nullptr);
    EXPECT_TRUE(out.copied && out.rebuildTree && out.askReadPorts && out.setModified);
    EXPECT_EQ(out.log.toStdString(), "Данные БС скопированы в проект");
    EXPECT_STREQ(project->bcUnits[0].nam, "Корпус");

    const CopyOutcome none = CopyReceivedToProject(*project, ReadBc, received, nullptr, nullptr);
    EXPECT_FALSE(none.copied || none.askReadPorts || none.setModified);
    EXPECT_TRUE(none.log.isEmpty()) << "no unit selected: nothing copied, nothing logged";
}

// The unit's address becomes 245, and its line on port 3 is then found under 245, with none left
// under 240.
TEST_F(CopyFixture, BcReportingAnotherAddressTakesItsLinesAlong) {
    received.ReceivedBc.adr = 245;
    CopyReceivedToProject(*project, ReadBc, received, &project->bcUnits[0], nullptr);
    EXPECT_EQ(project->bcUnits[0].adr, 245);
    EXPECT_NE(FindAlLine(*project, 245, 3), nullptr);
    EXPECT_EQ(FindAlLine(*project, 240, 3), nullptr);
}

// The selected line keeps port 3 while its zone becomes 77; with no line selected the copy is
// refused.
TEST_F(CopyFixture, AlCopyKeepsTheLinesOwnNumber) {
    AlLine *selected = &project->alLines[0];
    const CopyOutcome out = CopyReceivedToProject(*project, ReadAl, received, &project->bcUnits[0], selected);
    EXPECT_TRUE(out.copied && out.rebuildTree && out.setModified);
    EXPECT_EQ(out.log.toStdString(), "Данные АЛ скопированы в проект");
    EXPECT_EQ(selected->prt, 3) << "the device reported 9, the line stays on port 3";
    EXPECT_EQ(selected->num, 77);

    const CopyOutcome none = CopyReceivedToProject(*project, ReadAl, received, &project->bcUnits[0], nullptr);
    EXPECT_FALSE(none.copied);
}

// BC 240 already exists, so the first copy leaves bcCount at 1 and does not raise setProjectOpen,
// but still offers the sweep. Address 246 is new, so the second copy appends it at index 1 and
// raises every flag.
TEST_F(CopyFixture, ScannerBcIsUpdatedOrAddedAndMakesTheProjectSavable) {
    CopyOutcome out = CopyReceivedToProject(*project, ReadBcFromScan, received, nullptr, nullptr);
    EXPECT_EQ(project->bcCount, 1) << "240 exists: updated in place";
    EXPECT_FALSE(out.setProjectOpen);
    EXPECT_TRUE(out.askReadPorts);

    received.ReceivedBc.adr = 246;
    out = CopyReceivedToProject(*project, ReadBcFromScan, received, nullptr, nullptr);
    EXPECT_EQ(project->bcCount, 2);
    EXPECT_EQ(project->bcUnits[1].adr, 246) << "appended as the last BC";
    EXPECT_TRUE(out.setProjectOpen && out.setModified && out.askReadPorts && out.rebuildTree);
    EXPECT_EQ(out.log.toStdString(), "Данные БС скопированы в проект");
}

// Each slot's index becomes its address, except slot 240, which gets 0 so that only slot 0 holds
// 240. Slot 247 is then set to 1 so address 247 is absent and the refusal is only for lack of
// room.
TEST_F(CopyFixture, ScannerBcIntoAFullTableIsRefusedWithALogLine) {
    BcUnit filler;
    InitDeviceRecord(filler);
    while (project->bcCount < kBcCapacity) {
        filler.adr = static_cast<uint8_t>(project->bcCount == 240 ? 0 : project->bcCount);
        project->bcUnits[project->bcCount++] = filler;
    }
    received.ReceivedBc.adr = 247;
    project->bcUnits[247].adr = 1; // make sure 247 is not present
    const CopyOutcome out = CopyReceivedToProject(*project, ReadBcFromScan, received, nullptr, nullptr);
    EXPECT_FALSE(out.copied || out.askReadPorts || out.setModified || out.rebuildTree);
    EXPECT_EQ(out.log.toStdString(), "Нет места в проекте для нового БС, данные не добавлены. БС:247");
    EXPECT_EQ(project->bcCount, kBcCapacity);
}

// Scenario 4 is stored in notifies[4], indexed by its number; 0 and 11, outside 1..10, are
// refused.
TEST_F(CopyFixture, ScenarioCopyNeedsANumberFrom1To10) {
    CopyOutcome out = CopyReceivedToProject(*project, ReadNotify, received, nullptr, nullptr);
    EXPECT_TRUE(out.copied && out.reshowNotifyEditor && out.setModified);
    EXPECT_EQ(out.log.toStdString(), "Данные сценария скопированы в проект");
    EXPECT_EQ(project->notifies[4].zon, 77);
    for (int bad : {0, 11}) {
        received.ReceivedNotify.num = static_cast<uint8_t>(bad);
        out = CopyReceivedToProject(*project, ReadNotify, received, nullptr, nullptr);
        EXPECT_FALSE(out.copied) << "scenario " << bad;
    }
}

// After a sweep the read kind is ReadAllAl, and the copy then changes and logs nothing even with a
// BC and a line selected.
TEST_F(CopyFixture, AfterASweepTheCopyButtonCopiesNothing) {
    const CopyOutcome out =
        CopyReceivedToProject(*project, ReadAllAl, received, &project->bcUnits[0], &project->alLines[0]);
    EXPECT_FALSE(out.copied || out.rebuildTree || out.setModified);
    EXPECT_TRUE(out.log.isEmpty());
}

// The whole read -> reply -> copy -> sweep path with a fake port and a scripted window layer.
class ProtocolFixture : public ProtocolHarness {
protected:
    // Each test gets SmallProject and a protocol started with the fast timings. The last test
    // rebuilds the project for every row and starts the protocol again each time.
    void SetUp() override {
        project = SmallProject();
        StartProtocol(kFast);
    }
};

// The scripted answer false declines the copy question, so the question is the only event, the
// name stays old and nothing is logged.
TEST_F(ProtocolFixture, CopyAsksFirstAndNoChangesNothing) {
    ASSERT_TRUE(protocol->ReadSelectedDevice(ReadTarget::Pd, nullptr, nullptr));
    Reply(251, "OK_GETSETTINGsetting:{adr:251, nam:Новое}");
    view.events.clear();
    view.answers = {false};
    protocol->CopyToProject();
    EXPECT_EQ(view.events, Lines{"ask Копирование данных: Скопировать данные в проект ?"});
    EXPECT_STREQ(project->settings.nam, "Старое имя");
    EXPECT_TRUE(log.empty());
}

// Reading BC 240 sends GETDEVICE, and its reply ends the repeats. Answering yes twice copies the
// BC, which records tree and modified, and then accepts the second question about ports, which
// starts the sweep.
TEST_F(ProtocolFixture, BcReadCopyAndSweep) {
    ASSERT_TRUE(protocol->ReadSelectedDevice(ReadTarget::Bc, &project->bcUnits[0], nullptr));
    EXPECT_EQ(link.SentPayload(0), "GETDEVICE");
    Reply(240, "OK_GETDEVICEdevice:{adr:240, nam:Корпус}");
    EXPECT_FALSE(protocol->Exchange().RepeatsActive());

    view.events.clear();
    link.sent.clear();
    view.answers = {true, true};
    const qint64 startedAt = link.NowMs();
    protocol->CopyToProject();
    EXPECT_EQ(view.events, (Lines{"ask Копирование данных: Скопировать данные в проект ?", "tree", "modified",
                                  "ask Копирование данных: Скопировать данные портов устройства в проект ?"}));
    EXPECT_TRUE(protocol->Sweep().IsEnabled());

    // Nobody answers here (the end-to-end tests have a BC that does): the pacing and
    // the log lines are the point.
    // Until the sweep ends (17 ticks and three more asks of each port), however late a
    // loaded machine runs the timer.
    for (int i = 0; i < 2000 && protocol->Sweep().IsEnabled(); ++i)
        protocol->Exchange().WaitWithEvents(10);
    // No BC answers, so each of the 16 ports is asked once and then three more times, 16 + 48 = 64
    // frames. The first 16 ask ports 1 to 16 in order, and each frame's first byte is the BC
    // address 240.
    ASSERT_EQ(link.sent.size(), 16u + 16u * 3u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(link.SentPayload(i), "GETZONE" + std::to_string(i + 1));
        EXPECT_EQ(static_cast<uint8_t>(link.sent[i].bytes[0]), 240);
    }
    // One request per interval, never two in a burst: the BC answers each in its own time.
    // The timer keeps its schedule from the start (a late tick makes the next gap shorter),
    // so the n-th request comes no earlier than n intervals after the sweep started; 1 ms
    // is the stamps' rounding.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_GE(link.sent[i].atMs - startedAt, static_cast<qint64>(i + 1) * kFast.sweepIntervalMs - 1)
            << "GETZONE" << i + 1;
    // The expected log holds the copy line, one read line per port, one repeat line per port, and
    // then a closing line naming all 16 unanswered ports of BC 240.
    Lines expected{"Данные БС скопированы в проект"};
    for (int n = 1; n <= 16; ++n)
        expected.push_back("Читаю данные АЛ:" + std::to_string(n));
    for (int n = 1; n <= 16; ++n)
        expected.push_back("Повторно читаю данные АЛ:" + std::to_string(n));
    expected.push_back("Не прочитаны данные АЛ:1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 БС:240 "
                       "(нет ответа); при записи в TALVIK эти порты не очищаются");
    EXPECT_EQ(log, expected);
    // Repeats follow the first pass grouped by port: frames 16, 17 and 18 ask port 1, and frame 19
    // starts port 2, hence (i - 16) / 3 + 1.
    for (size_t i = 16; i < link.sent.size(); ++i)
        EXPECT_EQ(link.SentPayload(i), "GETZONE" + std::to_string((i - 16) / 3 + 1)) << "each port three times";
    // The read kind stays ReadAllAl after the sweep ends, which is why the late reply below is
    // still merged and the copy button copies nothing.
    EXPECT_EQ(protocol->readKind(), ReadAllAl);
    EXPECT_FALSE(protocol->Sweep().IsEnabled());

    // A reply after the closing line is still merged.
    log.clear();
    Reply(240, "OK_GETZONEzone:{num:0, adr:240, prt:3}");
    EXPECT_EQ(log, Lines{"Удалена АЛ в проекте (нет номера зоны) AЛ:3"});

    // And the copy button now copies nothing.
    view.events.clear();
    view.answers = {true};
    // Only the copy question is asked, and with the read kind still ReadAllAl nothing is copied.
    const CopyOutcome out = protocol->CopyToProject();
    EXPECT_FALSE(out.copied);
    EXPECT_EQ(view.events, Lines{"ask Копирование данных: Скопировать данные в проект ?"});
}

// A BC on a noisy line: some replies never arrive. Each such port is asked again the way
// a single read asks; one that never answers is named and stays unread, so it is not
// taken for an empty port.
TEST_F(ProtocolFixture, ASweepAsksALostPortAgainAndNamesOneThatNeverAnswers) {
    // The device: a line on port 2 ("Склад", zone 202) and the project's port 3; port 2's
    // first two replies are lost, port 7 never answers.
    std::map<int, int> lost{{2, 2}, {7, 1000}};
    // A reply is dropped while the port's count in lost is above zero. Port 2 loses two replies,
    // and port 7 has a count no sweep here exhausts. Otherwise the reply carries zone 202 and a
    // name for port 2, zone 33 for port 3, and zone 0 elsewhere, which changes nothing for a port
    // without a line.
    auto answer = [&](int prt) {
        if (lost[prt] > 0) {
            --lost[prt];
            return;
        }
        const int num = prt == 2 ? 202 : prt == 3 ? 33 : 0;
        Reply(240, "OK_GETZONEzone:{num:" + std::to_string(num) + ", adr:240, prt:" + std::to_string(prt) +
                       (prt == 2 ? ", nam:Склад}" : "}"));
    };
    // The sweep is started directly, without a read or a copy beforehand.
    protocol->Sweep().Start(240);
    size_t handled = 0;
    // Each pass waits briefly, then answers every frame sent since the last pass exactly once,
    // taking the port number from after "GETZONE"; handled marks how far the answering got.
    for (int i = 0; i < 2000 && protocol->Sweep().IsEnabled(); ++i) {
        protocol->Exchange().WaitWithEvents(5);
        for (; handled < link.sent.size(); ++handled)
            answer(std::stoi(link.SentPayload(handled).substr(std::strlen("GETZONE"))));
    }
    ASSERT_FALSE(protocol->Sweep().IsEnabled());

    std::map<std::string, int> asked;
    for (size_t i = 0; i < link.sent.size(); ++i)
        ++asked[link.SentPayload(i)];
    EXPECT_EQ(asked["GETZONE1"], 1);
    EXPECT_EQ(asked["GETZONE2"], 3) << "answered at its second repeat";
    EXPECT_EQ(asked["GETZONE7"], 1 + kFast.repeatTransmissions) << "asked again like a single read";
    // 16 first requests, plus two repeats for port 2, answered at its third ask, and three for
    // port 7, which is never answered: 21 frames.
    EXPECT_EQ(link.sent.size(), 16u + 2u + 3u);

    const AlLine *port2 = FindAlLine(*project, 240, 2);
    ASSERT_NE(port2, nullptr) << "the line whose first replies were lost is in the project";
    EXPECT_STREQ(port2->nam, "Склад");
    EXPECT_TRUE(std::count(log.begin(), log.end(), "Повторно читаю данные АЛ:2"));
    EXPECT_TRUE(std::count(log.begin(), log.end(), "Повторно читаю данные АЛ:7"));
    EXPECT_FALSE(std::count(log.begin(), log.end(), "Данные всех АЛ прочитаны"));
    EXPECT_EQ(log.back(), "Не прочитаны данные АЛ:7 БС:240 (нет ответа); при записи в TALVIK эти порты не очищаются");
    const UnreadPorts &unread = protocol->UnreadAlPorts();
    // Port 7 of BC 240 is recorded as unread, and no other port is.
    EXPECT_EQ(unread.PortsOf(240), std::vector<uint8_t>{7});

    // Read at last by a later sweep, the port no longer counts as unread; closing the
    // project forgets what the old one did not read.
    lost.clear();
    // Counting starts at the frames already sent, so the old sweep's frames are not answered
    // again.
    handled = link.sent.size();
    log.clear();
    protocol->Sweep().Start(240);
    for (int i = 0; i < 2000 && protocol->Sweep().IsEnabled(); ++i) {
        protocol->Exchange().WaitWithEvents(5);
        for (; handled < link.sent.size(); ++handled)
            answer(std::stoi(link.SentPayload(handled).substr(std::strlen("GETZONE"))));
    }
    // Every port answers this time, so the closing line is the success line, and the same
    // UnreadPorts reference taken earlier now reads empty.
    EXPECT_EQ(log.back(), "Данные всех АЛ прочитаны");
    EXPECT_TRUE(unread.Empty());
    // The project is replaced right after a sweep starts, and the unread list must still be empty
    // afterwards.
    protocol->Sweep().Start(240);
    protocol->ProjectReplaced();
    EXPECT_TRUE(protocol->UnreadAlPorts().Empty());
}

// Yes to the copy and no to the ports question: the BC name is copied and the sweep never starts.
TEST_F(ProtocolFixture, AnsweringNoToTheSweepStillLeavesTheBcCopied) {
    protocol->ReadSelectedDevice(ReadTarget::Bc, &project->bcUnits[0], nullptr);
    Reply(240, "OK_GETDEVICEdevice:{adr:240, nam:Корпус}");
    view.answers = {true, false};
    protocol->CopyToProject();
    EXPECT_STREQ(project->bcUnits[0].nam, "Корпус");
    EXPECT_FALSE(protocol->Sweep().IsEnabled());
}

// After three and a half intervals at least two requests have gone to 240. Restarting on 241 makes
// the next frame GETZONE1 addressed to 241, rather than the next port of the old sweep.
TEST_F(ProtocolFixture, RestartingTheSweepStartsAgainAtAl1) {
    protocol->Sweep().Start(240);
    protocol->Exchange().WaitWithEvents(3 * kFast.sweepIntervalMs + kFast.sweepIntervalMs / 2);
    const int sentBefore = static_cast<int>(link.sent.size());
    ASSERT_GE(sentBefore, 2);
    protocol->Sweep().Start(241);
    protocol->Exchange().WaitWithEvents(kFast.sweepIntervalMs + kFast.sweepIntervalMs / 2);
    ASSERT_GT(link.sent.size(), static_cast<size_t>(sentBefore));
    EXPECT_EQ(link.SentPayload(sentBefore), "GETZONE1");
    EXPECT_EQ(static_cast<uint8_t>(link.sent[sentBefore].bytes[0]), 241);
}

// The later PD read decides what is copied; the AL line keeps zone 33 although the earlier AL
// reply carried 77.
TEST_F(ProtocolFixture, AnOpenCompareWindowCopiesByTheNewestRead) {
    // The AL window was filled, then the user read the PD; copying now takes the PD.
    protocol->ReadSelectedDevice(ReadTarget::Al, &project->bcUnits[0], &project->alLines[0]);
    Reply(240, "OK_GETZONEzone:{num:77, adr:240, prt:3}");
    protocol->ReadSelectedDevice(ReadTarget::Pd, nullptr, nullptr);
    Reply(251, "OK_GETSETTINGsetting:{adr:251, nam:Новое}");
    view.answers = {true};
    protocol->CopyToProject();
    EXPECT_STREQ(project->settings.nam, "Новое");
    EXPECT_EQ(project->alLines[0].num, 33) << "the AL line is untouched";
    EXPECT_EQ(log.back(), "Данные ПД скопированы в проект");
}

// A compare window stays open while the user works on: the copy goes to the record the
// read was sent for, wherever the table has moved it, or is refused once it is gone.
TEST_F(ProtocolFixture, CopyGoesToTheRecordTheReadWasFor) {
    // Target picks which read each row starts. meanwhile runs between the reply and the copy, and
    // log is the last line the copy must leave.
    enum class Target { Pd, Bc, Al };
    struct Row {
        const char *name;
        Target target;
        std::function<void(Project &, DeviceProtocol &)> meanwhile;
        const char *log;
    };
    // The edits made meanwhile: delete a BC, or an AL line found by address and port, or replace
    // the project by telling the protocol first and then resetting the data.
    auto deleteBc = [](uint8_t adr) {
        return [adr](Project &p, DeviceProtocol &) { DeleteBcUnit(p, FindBcUnit(p, adr)); };
    };
    auto deleteAl = [](uint8_t adr, uint16_t prt) {
        return [adr, prt](Project &p, DeviceProtocol &) { DeleteAlLineAt(p, FindAlLine(p, adr, prt)); };
    };
    auto replaced = [](Project &p, DeviceProtocol &d) {
        d.ProjectReplaced();
        ResetProject(p);
    };
    // Deleting BC 238 or its line on port 4 moves the read record to another slot, and the copy
    // still succeeds. Deleting or renumbering the read record, or deleting its BC, refuses the
    // copy with a message naming what is missing. Replacing the project refuses every target, even
    // when the read kind is then reset to ReadNone.
    const Row rows[] = {
        {"BC untouched", Target::Bc, {}, "Данные БС скопированы в проект"},
        {"BC moved to another slot by a deletion", Target::Bc, deleteBc(238), "Данные БС скопированы в проект"},
        {"BC deleted", Target::Bc, deleteBc(240), "В проекте нет БС:240, данные БС не скопированы"},
        {"BC renumbered", Target::Bc, [](Project &p, DeviceProtocol &) { FindBcUnit(p, 240)->adr = 241; },
         "В проекте нет БС:240, данные БС не скопированы"},
        {"BC, project closed", Target::Bc, replaced, "Проект закрыт или заменён после чтения, данные не скопированы"},
        {"AL untouched", Target::Al, {}, "Данные АЛ скопированы в проект"},
        {"AL moved to another slot by a deletion", Target::Al, deleteAl(238, 4), "Данные АЛ скопированы в проект"},
        {"AL deleted", Target::Al, deleteAl(240, 3), "В проекте нет АЛ:3 на БС:240, данные АЛ не скопированы"},
        {"AL's BC deleted", Target::Al, deleteBc(240), "В проекте нет БС:240, данные БС не скопированы"},
        {"AL, project closed", Target::Al, replaced, "Проект закрыт или заменён после чтения, данные не скопированы"},
        {"PD untouched", Target::Pd, {}, "Данные ПД скопированы в проект"},
        {"PD, project closed", Target::Pd, replaced, "Проект закрыт или заменён после чтения, данные не скопированы"},
        {"PD, project closed and the read kind reset", Target::Pd,
         [&](Project &p, DeviceProtocol &d) {
             replaced(p, d);
             d.Dispatcher().SetReadKind(ReadNone);
         },
         "Проект закрыт или заменён после чтения, данные не скопированы"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // BC 238 (lines 4, 1) first in the table, then the project's BC 240 with line 3.
        project = SmallProject();
        BcUnit other;
        InitDeviceRecord(other);
        other.adr = 238;
        AppendBcUnit(*project, other);
        // After the swap BC 238 is first and 240 second, so deleting 238 shifts 240 to another
        // slot.
        std::swap(project->bcUnits[0], project->bcUnits[1]);
        for (uint16_t prt : {4, 1}) {
            AlLine al;
            InitZoneRecord(al);
            al.adr = 238;
            al.prt = prt;
            al.num = uint16_t(100 + prt);
            AppendAlLine(*project, al);
        }
        std::swap(project->alLines[0], project->alLines[1]);
        log.clear();
        // The protocol is started again for each rebuilt project.
        StartProtocol(kFast);

        switch (r.target) {
        case Target::Pd:
            ASSERT_TRUE(protocol->ReadSelectedDevice(ReadTarget::Pd, nullptr, nullptr));
            Reply(251, "OK_GETSETTINGsetting:{adr:251, nam:Прочитано}");
            break;
        case Target::Bc:
            ASSERT_TRUE(protocol->ReadSelectedDevice(ReadTarget::Bc, FindBcUnit(*project, 240), nullptr));
            Reply(240, "OK_GETDEVICEdevice:{adr:240, nam:Прочитано}");
            break;
        case Target::Al:
            ASSERT_TRUE(
                protocol->ReadSelectedDevice(ReadTarget::Al, FindBcUnit(*project, 240), FindAlLine(*project, 240, 3)));
            Reply(240, "OK_GETZONEzone:{num:77, adr:240, prt:3, nam:Прочитано}");
            break;
        }
        if (r.meanwhile)
            r.meanwhile(*project, *protocol);
        const int bcBefore = project->bcCount, alBefore = project->alCount;
        // Yes to the copy and no to any ports question, so a BC copy does not start a sweep.
        view.answers = {true, false};
        const CopyOutcome out = protocol->CopyToProject();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), r.log);
        // Every success line starts with "Данные" and no refusal line does, so the first word
        // tells which outcome the row expects.
        const bool refused = std::string(r.log).rfind("Данные", 0) != 0;
        EXPECT_EQ(out.copied, !refused);
        // Only the record read took the device's name; nothing else changed.
        int named = 0;
        for (int i = 0; i < project->bcCount; ++i)
            named += std::strcmp(project->bcUnits[i].nam, "Прочитано") == 0;
        for (int i = 0; i < project->alCount; ++i)
            named += std::strcmp(project->alLines[i].nam, "Прочитано") == 0;
        named += std::strcmp(project->settings.nam, "Прочитано") == 0;
        EXPECT_EQ(named, refused ? 0 : 1);
        if (refused)
            continue;
        if (r.target == Target::Bc) {
            EXPECT_STREQ(FindBcUnit(*project, 240)->nam, "Прочитано");
        }
        if (r.target == Target::Al) {
            ASSERT_NE(FindAlLine(*project, 240, 3), nullptr);
            EXPECT_STREQ(FindAlLine(*project, 240, 3)->nam, "Прочитано");
            EXPECT_EQ(FindAlLine(*project, 240, 3)->num, 77);
        }
        // A successful copy neither adds nor removes records, so both counts match those taken
        // before it.
        EXPECT_EQ(project->bcCount, bcBefore);
        EXPECT_EQ(project->alCount, alBefore);
    }
}

} // namespace
