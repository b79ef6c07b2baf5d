// The comparison of what the devices hold with the project, and the report's text.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "network_check/network_compare.h"
#include "text_utils.h"

namespace {

// Builds a zone record for the given BC address, port and zone number, with uvp set to 9.6.
AlLine Line(uint8_t bc, uint8_t prt, uint16_t zone, const char *name) {
    AlLine l;
    InitZoneRecord(l);
    l.adr = bc;
    l.prt = prt;
    l.num = zone;
    CopyTextUtf8(l.nam, sizeof l.nam, name);
    l.uvp = 9.6f;
    return l;
}

// PD 250; BC 238 with lines on ports 1 and 2, BC 240 with none.
ProjectRecords SmallProject() {
    // Every record starts from its Init defaults, and only the fields the rows test are set.
    ProjectRecords p;
    InitSettingRecord(p.pd);
    p.pd.adr = 250;
    p.pd.ubs = 12.0f;
    CopyTextUtf8(p.pd.nam, sizeof p.pd.nam, "Мой проект");
    // Both BCs get the same name, one that contains a comma and a blank.
    for (uint8_t adr : {238, 240}) {
        BcUnit b;
        InitDeviceRecord(b);
        b.adr = adr;
        CopyTextUtf8(b.nam, sizeof b.nam, "БС-16, корпус А"); // a blank behind a comma
        p.bcs.push_back(b);
    }
    // Only BC 238 has lines, so all 16 ports of BC 240 read as empty.
    p.lines = {Line(238, 1, 101, "Пост охраны"), Line(238, 2, 102, "Вестибюль")};
    return p;
}

// The devices holding exactly the project: every request answered.
NetworkRecords Mirror(const ProjectRecords &p) {
    // Every port first reads as answered with num 0, the empty line. Each project line is then
    // copied into port prt-1 of its BC; a line whose BC is not in the network finds no BC here and
    // is left out.
    NetworkRecords n;
    n.pd = {ReadState::Answered, p.pd, {}};
    for (const BcUnit &b : p.bcs) {
        BcRead bc;
        bc.adr = b.adr;
        bc.unit = {ReadState::Answered, b, {}};
        for (int prt = 1; prt <= 16; ++prt) {
            AlLine empty;
            InitZoneRecord(empty);
            empty.adr = b.adr;
            empty.prt = uint8_t(prt);
            empty.num = 0;
            bc.ports[size_t(prt - 1)] = {ReadState::Answered, empty, {}};
        }
        n.bcs.push_back(bc);
    }
    for (const AlLine &l : p.lines)
        for (BcRead &bc : n.bcs)
            if (bc.adr == l.adr)
                bc.ports[size_t(l.prt - 1)].record = l;
    return n;
}

// Throws instead of returning a reference that matches nothing when the address is missing.
BcRead &Bc(NetworkRecords &n, uint8_t adr) {
    for (BcRead &bc : n.bcs)
        if (bc.adr == adr)
            return bc;
    throw std::logic_error("no such BC");
}

TEST(NetworkCompare, ReportsExactlyWhatDiffers) {
    const struct {
        const char *what;
        std::function<void(ProjectRecords &, NetworkRecords &)> change;
        std::string report;
    } rows[] = {
        {"the same network", [](ProjectRecords &, NetworkRecords &) {}, "Сеть совпадает с проектом\n"},
        {"a float that round-trips is the same", [](ProjectRecords &, NetworkRecords &n) { n.pd.record.ubs = 12.04f; },
         "Сеть совпадает с проектом\n"},
        {"bytes behind a name's end do not count",
         [](ProjectRecords &p, NetworkRecords &) { std::memset(p.bcs[0].nam + 40, 'x', 10); },
         "Сеть совпадает с проектом\n"},
        {"a whole number of the PD", [](ProjectRecords &, NetworkRecords &n) { n.pd.record.spk = 55; },
         "Записей с расхождениями: 1\nПД:250: отличается\n"
         "    spk (Динамика, %): в проекте \"100\", в устройстве \"55\"\n"},
        {"a float with one decimal",
         [](ProjectRecords &, NetworkRecords &n) { Bc(n, 238).ports[1].record.uvp = 9.75f; },
         "Записей с расхождениями: 1\nБС:238 АЛ:2: отличается\n"
         "    uvp (ВП подключено, Uvp): в проекте \"9.6\", в устройстве \"9.7\"\n"},
        {"a flag written without a comma before the next key",
         [](ProjectRecords &, NetworkRecords &n) { Bc(n, 240).unit.record.byp = true; },
         "Записей с расхождениями: 1\nБС:240: отличается\n"
         "    byp (Режим BYPASS): в проекте \"false\", в устройстве \"true\"\n"},
        {"a name holding a comma, and the next field",
         [](ProjectRecords &, NetworkRecords &n) {
             // Only the letter after the comma changes, so a difference after the comma must still
             // be found and shown in full.
             CopyTextUtf8(Bc(n, 238).unit.record.nam, kBcNameSize, "БС-16, корпус Б");
             Bc(n, 238).unit.record.ene = false;
         },
         "Записей с расхождениями: 1\nБС:238: отличается\n"
         "    nam (Описание БС): в проекте \"БС-16, корпус А\", в устройстве \"БС-16, корпус Б\"\n"
         "    ene: в проекте \"true\", в устройстве \"false\"\n"},
        {"the project name the PD holds",
         [](ProjectRecords &, NetworkRecords &n) { CopyTextUtf8(n.pd.record.nam, kPdNameSize, "Другой"); },
         "Записей с расхождениями: 1\nПД:250: отличается\n"
         "    nam (Название проекта): в проекте \"Мой проект\", в устройстве \"Другой\"\n"},
        {"a line missing in the device",
         [](ProjectRecords &, NetworkRecords &n) { Bc(n, 238).ports[1].record.num = 0; },
         "Записей с расхождениями: 1\nБС:238 АЛ:2: линия есть в проекте (зона 102), в устройстве её нет\n"},
        {"a line the project does not have",
         [](ProjectRecords &, NetworkRecords &n) { Bc(n, 240).ports[3].record = Line(240, 4, 204, "Склад"); },
         "Записей с расхождениями: 1\nБС:240 АЛ:4: линия есть в устройстве (зона 204), в проекте её нет\n"},
        {"a BC that does not answer is one row, its ports unasked",
         [](ProjectRecords &, NetworkRecords &n) {
             // The BC's ports are NotRead rather than NoAnswer, so the report shows the BC as one
             // row.
             Bc(n, 238).unit.state = ReadState::NoAnswer;
             for (auto &port : Bc(n, 238).ports)
                 port.state = ReadState::NotRead;
         },
         "Записей с расхождениями: 1\nБС:238: не отвечает\n"},
        {"a PD that does not answer", [](ProjectRecords &, NetworkRecords &n) { n.pd.state = ReadState::NoAnswer; },
         "Записей с расхождениями: 1\nПД:250: не отвечает\n"},
        {"a port that does not answer",
         [](ProjectRecords &, NetworkRecords &n) { Bc(n, 240).ports[15].state = ReadState::NoAnswer; },
         "Записей с расхождениями: 1\nБС:240 АЛ:16: не отвечает\n"},
        {"an error reply",
         [](ProjectRecords &, NetworkRecords &n) {
             Bc(n, 238).ports[0].state = ReadState::Refused;
             Bc(n, 238).ports[0].error = "ERROR_PARAMS";
         },
         "Записей с расхождениями: 1\nБС:238 АЛ:1: ответ с ошибкой ERROR_PARAMS\n"},
        {"several records in the order they were read",
         [](ProjectRecords &, NetworkRecords &n) {
             // The changes are made out of read order, yet the expected report lists the PD, then
             // 238, then 240.
             Bc(n, 240).unit.record.pad = 251;
             n.pd.record.mst = false;
             Bc(n, 238).ports[0].record.num = 111;
         },
         "Записей с расхождениями: 3\nПД:250: отличается\n    mst (Статус): в проекте \"true\", в устройстве "
         "\"false\"\n"
         "БС:238 АЛ:1: отличается\n    num (Номер зоны): в проекте \"101\", в устройстве \"111\"\n"
         "БС:240: отличается\n    pad (Адрес ведущего ПД): в проекте \"250\", в устройстве \"251\"\n"},
        {"a line whose BC is not in the project is not checked",
         [](ProjectRecords &p, NetworkRecords &) { p.lines.push_back(Line(241, 3, 301, "Склад")); },
         "Расхождений не найдено, не проверено записей: 1\n"
         "БС:241 АЛ:3: не проверено: линия в проекте (зона 301), а БС нет в проекте\n"},
        {"an unchecked line beside a difference",
         [](ProjectRecords &p, NetworkRecords &n) {
             // The line belongs to BC 241, which is not in the project, so it is counted as
             // unchecked, separate from the PD's silence.
             p.lines.push_back(Line(241, 3, 301, "Склад"));
             n.pd.state = ReadState::NoAnswer;
         },
         "Записей с расхождениями: 1, не проверено записей: 1\nПД:250: не отвечает\n"
         "БС:241 АЛ:3: не проверено: линия в проекте (зона 301), а БС нет в проекте\n"},
        {"stopped before the end",
         [](ProjectRecords &, NetworkRecords &n) {
             // All 16 ports left NotRead make the report read as a stopped check with 16 unread
             // requests.
             for (auto &port : Bc(n, 240).ports)
                 port.state = ReadState::NotRead;
         },
         "Расхождений не найдено (сверка остановлена, не прочитано запросов: 16)\n"},
    };
    for (const auto &r : rows) {
        // Each row starts from a fresh project and its exact mirror, so the changes never carry
        // over between rows.
        ProjectRecords project = SmallProject();
        NetworkRecords network = Mirror(project);
        r.change(project, network);
        const CheckReport report = CompareNetwork(project, network);
        EXPECT_EQ(ReportText(report), r.report) << r.what;
    }
}

TEST(NetworkCompare, RecordFieldsSplitAsTheBuilderWrites) {
    BcUnit b;
    InitDeviceRecord(b);
    b.adr = 238;
    CopyTextUtf8(b.nam, sizeof b.nam, "А, корпус 2 enw");
    char buf[kRecordBufferSize];
    // The record is built with the same builder the devices' records use, then split back into
    // fields.
    BuildDeviceRecord(b, buf, sizeof buf);
    const auto fields = RecordFields(buf);
    // 12 fields come back, and the name stays whole even though it holds a comma and the letters
    // "enw".
    ASSERT_EQ(fields.size(), 12u) << buf;
    EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"adr", "238"}));
    EXPECT_EQ(fields[1].second, "А, корпус 2 enw") << "a comma and a key's letters inside a name";
    EXPECT_EQ(fields[6], (std::pair<std::string, std::string>{"byp", "false"}));
    EXPECT_EQ(fields[7], (std::pair<std::string, std::string>{"pad", "250"}));
    EXPECT_EQ(fields[11].first, "pas");
    // A record cut off before any value yields no fields.
    EXPECT_TRUE(RecordFields("zone:{num:").empty());
}

} // namespace
