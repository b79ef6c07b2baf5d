// Which commands a write of the project into the network sends, to whom, in which order,
// with which log lines; and the firmware update's address rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "network_write/firmware_update.h"
#include "network_write/network_write_plan.h"

namespace {

// Builds a project that has no units yet, where the PD itself sits at address 250 and `master`
// decides whether units get written at all (a slave row expects only the settings command).
std::unique_ptr<Project> NewProject(bool master) {
    auto p = std::make_unique<Project>();
    ResetProject(*p);
    InitSettingRecord(p->settings);
    p->settings.adr = 250;
    p->settings.mst = master;
    return p;
}
// ASSERT_TRUE in a void helper returns only from the helper, not from the calling test, so a
// failed append still lets the test run on with a shorter table.
void AddBc(Project &p, uint8_t adr) {
    BcUnit u;
    InitDeviceRecord(u);
    u.adr = adr;
    ASSERT_TRUE(AppendBcUnit(p, u));
}
// `zone` becomes the line's zone number; the port `prt` is what decides which clearing commands
// are left out of the plan.
void AddAl(Project &p, uint8_t adr, uint8_t prt, uint16_t zone) {
    AlLine l;
    InitZoneRecord(l);
    l.adr = adr;
    l.prt = prt;
    l.num = zone;
    ASSERT_TRUE(AppendAlLine(p, l));
}

// "SETZONE -> 240" style summary of one command, with its log line.
std::string Summary(const WriteCommand &c) {
    // The command word is glued to the record's keyword.
    const std::pair<const char *, const char *> words[] = {
        {"SETSETTINGsetting:", "SETSETTING"}, {"SETDEVICEdevice:", "SETDEVICE"}, {"SETZONEzone:", "SETZONE"}};
    // Stays "?" when the payload starts with none of the three known prefixes, so an unexpected
    // command shows up in a failed comparison instead of being hidden.
    std::string w = "?";
    for (auto [prefix, word] : words)
        if (c.payload.startsWith(prefix))
            w = word;
    // " (after)" marks a command whose log line is written only once it has been sent; in the
    // expected rows only the clearing commands carry it.
    return w + " -> " + std::to_string(c.address) + " | " + c.logLine.toStdString() +
           (c.logAfterSend ? " (after)" : "");
}

std::vector<std::string> Summaries(const NetworkWritePlan &plan) {
    std::vector<std::string> out;
    for (const WriteCommand &c : plan.commands)
        out.push_back(Summary(c));
    return out;
}

// Each row checks the number of commands, the number of clearing commands, and the opening
// commands in their order; the commands after the listed ones are not compared.
TEST(NetworkWritePlan, CommandListsInTheirOrder) {
    struct Row {
        const char *name;
        bool master;
        std::vector<int> bcs;
        std::vector<std::pair<int, int>> lines; // adr, prt
        std::vector<std::string> expected;      // the first commands, in order
        size_t total;
        int clears;
    };
    // Worked count for the third row: 1 settings, 1 device, 2 zones, then ports 3..16 of BC 240
    // are cleared, 14 commands, giving 18. In the fifth row BC 238 has all 16 ports cleared and BC
    // 245 has 15, which makes 31, and 238's clearing comes first.
    const Row rows[] = {
        {"slave PD gets only its settings",
         false,
         {240},
         {{240, 1}},
         {"SETSETTING -> 250 | Записываю настройки в ПД"},
         1,
         0},
        {"master PD without units", true, {}, {}, {"SETSETTING -> 250 | Записываю настройки в ПД"}, 1, 0},
        {"one BC at 240 with lines on ports 1 and 2: 18 commands",
         true,
         {240},
         {{240, 1}, {240, 2}},
         {"SETSETTING -> 250 | Записываю настройки в ПД", "SETDEVICE -> 240 | Записываю настройки в БС:240",
          "SETZONE -> 240 | Записываю настройки в БС:240 АЛ:1", "SETZONE -> 240 | Записываю настройки в БС:240 АЛ:2",
          "SETZONE -> 240 | Очищаю настройки в БС:240 АЛ:3 (after)",
          "SETZONE -> 240 | Очищаю настройки в БС:240 АЛ:4 (after)"},
         18,
         14},
        {"a line whose BC is not in the project is sent but clears nothing",
         true,
         {238},
         {{238, 16}, {241, 5}},
         {"SETSETTING -> 250 | Записываю настройки в ПД", "SETDEVICE -> 238 | Записываю настройки в БС:238",
          "SETZONE -> 238 | Записываю настройки в БС:238 АЛ:16", "SETZONE -> 241 | Записываю настройки в БС:241 АЛ:5",
          "SETZONE -> 238 | Очищаю настройки в БС:238 АЛ:1 (after)"},
         1 + 1 + 2 + 15,
         15},
        {"units in table order, clearing by ascending address",
         true,
         {245, 238},
         {{245, 3}},
         {"SETSETTING -> 250 | Записываю настройки в ПД", "SETDEVICE -> 245 | Записываю настройки в БС:245",
          "SETDEVICE -> 238 | Записываю настройки в БС:238", "SETZONE -> 245 | Записываю настройки в БС:245 АЛ:3",
          "SETZONE -> 238 | Очищаю настройки в БС:238 АЛ:1 (after)"},
         1 + 2 + 1 + 16 + 15,
         31},
        {"a port number beyond 16 is sent and flags nothing",
         true,
         {240},
         {{240, 17}},
         {"SETSETTING -> 250 | Записываю настройки в ПД", "SETDEVICE -> 240 | Записываю настройки в БС:240",
          "SETZONE -> 240 | Записываю настройки в БС:240 АЛ:17"},
         1 + 1 + 1 + 16,
         16},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto p = NewProject(r.master);
        for (int adr : r.bcs)
            AddBc(*p, uint8_t(adr));
        // Zone numbers 100+port keep each line's zone number nonzero, unlike the zone 0 of a
        // clearing record.
        for (auto [adr, prt] : r.lines)
            AddAl(*p, uint8_t(adr), uint8_t(prt), uint16_t(100 + prt));
        const NetworkWritePlan plan = PlanNetworkWrite(*p);
        // ASSERT rather than EXPECT, because the slice below reads `expected.size()` commands and
        // needs at least that many.
        ASSERT_EQ(plan.commands.size(), r.total);
        EXPECT_EQ(plan.clearCommands, r.clears);
        const auto got = Summaries(plan);
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + long(r.expected.size())), r.expected);
    }
}

TEST(NetworkWritePlan, WrittenPortsTableAndTheLastClearingCommand) {
    auto p = NewProject(true);
    AddBc(*p, 240);
    AddAl(*p, 240, 1, 201);
    AddAl(*p, 240, 2, 202);
    AddAl(*p, 241, 7, 301);
    const NetworkWritePlan plan = PlanNetworkWrite(*p);
    // Index 0 of a written row stands for the BC's own record and indexes 1..16 stand for its
    // ports, as the checks on 241 show: port 7 is set but index 0 is not.
    EXPECT_TRUE(plan.written[240][0]);
    EXPECT_TRUE(plan.written[240][1] && plan.written[240][2]);
    EXPECT_FALSE(plan.written[240][3]);
    EXPECT_FALSE(plan.written[241][0]) << "no BC record went to 241";
    EXPECT_TRUE(plan.written[241][7]);
    // Clearing runs by port within a BC, so port 16 of the highest addressed BC is the last
    // command sent.
    EXPECT_EQ(Summary(plan.commands.back()), "SETZONE -> 240 | Очищаю настройки в БС:240 АЛ:16 (after)");
}

// A port a sweep could not read may hold a working line the project does not know:
// it is neither cleared nor said to be, and the write's log names it.
TEST(NetworkWritePlan, PortsNotReadAreLeftAloneAndNamed) {
    // Unread ports 2 and 9 are left out of BC 240's 15 clearable ports (2..16), which leaves 13.
    // BC 238 still gets all 16 cleared, 29 in all, against 31 without the unread set.
    auto p = NewProject(true);
    AddBc(*p, 240);
    AddBc(*p, 238);
    AddAl(*p, 240, 1, 201);
    UnreadPorts notRead;
    notRead.Mark(240, 2);
    notRead.Mark(240, 9);
    notRead.Mark(240, 1); // unread, but the project has a line there: it is written
    notRead.Mark(241, 4); // no BC record goes to 241: nothing to clear there anyway
    const NetworkWritePlan plan = PlanNetworkWrite(*p, notRead);
    for (const WriteCommand &c : plan.commands) {
        EXPECT_NE(c.logLine, "Очищаю настройки в БС:240 АЛ:2");
        EXPECT_NE(c.logLine, "Очищаю настройки в БС:240 АЛ:9");
    }
    EXPECT_EQ(plan.clearCommands, 13 + 16);
    // Commands 0..2 are the settings record and the two device records, in table order, so index 3
    // is the first zone.
    EXPECT_EQ(Summary(plan.commands[3]), "SETZONE -> 240 | Записываю настройки в БС:240 АЛ:1");
    // Only ports 2 and 9 are named: port 1 is written and 241 has no BC record, so neither is
    // reported.
    EXPECT_EQ(plan.leftAlone,
              std::vector<QString>{QStringLiteral("Не очищаю настройки в БС:240 АЛ:2, 9: данные этих АЛ не прочитаны")});
    EXPECT_TRUE(PlanNetworkWrite(*p).leftAlone.empty());
    EXPECT_EQ(PlanNetworkWrite(*p).clearCommands, 15 + 16);
}

TEST(NetworkWritePlan, CommandTextsAreTheKeywordGluedToTheRecord) {
    auto p = NewProject(true);
    AddBc(*p, 240);
    AddAl(*p, 240, 1, 201);
    const NetworkWritePlan plan = PlanNetworkWrite(*p);
    // Each payload is compared with its keyword followed by the record text that the record
    // builder produces, byte for byte.
    char buf[kRecordBufferSize];
    BuildSettingRecord(p->settings, buf, sizeof buf);
    EXPECT_EQ(plan.commands[0].payload, QByteArray("SETSETTING") + buf);
    BuildDeviceRecord(p->bcUnits[0], buf, sizeof buf);
    EXPECT_EQ(plan.commands[1].payload, QByteArray("SETDEVICE") + buf);
    BuildZoneRecord(p->alLines[0], buf, sizeof buf);
    EXPECT_EQ(plan.commands[2].payload, QByteArray("SETZONE") + buf);

    // The clearing record: the zone defaults, zone number 0, on the port to clear.
    AlLine clear;
    InitZoneRecord(clear);
    EXPECT_EQ(clear.num, 0);
    clear.adr = 240;
    clear.prt = 2;
    BuildZoneRecord(clear, buf, sizeof buf);
    EXPECT_EQ(plan.commands[3].payload, QByteArray("SETZONE") + buf);
    EXPECT_TRUE(plan.commands[3].payload.startsWith("SETZONEzone:{num:0, adr:240, prt:2, "))
        << plan.commands[3].payload.toStdString();
}

// Addresses 1..254 are valid, while 0 and 255 parse but are rejected. Blanks are trimmed, and text
// that is not a whole number, negative or too large yields 0.
TEST(FirmwareUpdate, AddressTextsAndTheTwoDevices) {
    const struct {
        const char *text;
        int address;
        bool valid;
    } rows[] = {{"250", 250, true}, {" 1 ", 1, true}, {"254", 254, true}, {"0", 0, false},   {"255", 255, false},
                {"abc", 0, false},  {"", 0, false},   {"-5", 0, false},   {"25x", 0, false}, {"99999999999", 0, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(FirmwareAddressFromText(QString::fromUtf8(r.text)), r.address);
        EXPECT_EQ(IsValidFirmwareAddress(FirmwareAddressFromText(QString::fromUtf8(r.text))), r.valid);
    }
    EXPECT_STREQ(FirmwareTextsFor(FirmwareTarget::Pd).deviceFileName, "pd.bin");
    EXPECT_STREQ(FirmwareTextsFor(FirmwareTarget::Bc).deviceFileName, "bc.bin");
    EXPECT_STREQ(FirmwareTextsFor(FirmwareTarget::Bc).addressPrompt, "Введите адрес БС");
}

} // namespace
