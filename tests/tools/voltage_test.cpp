// What the voltage windows ask and of whom, their polling on shrunk ticks, the copy
// rules into the project records, and finding the records a window was opened for.
#include <gtest/gtest.h>

#include <memory>

#include "command_exchange.h"
#include "fake_link.h"
#include "text_utils.h"
#include "voltage/voltage_copy.h"
#include "voltage/voltage_poll.h"
#include "voltage/voltage_request.h"

namespace {

// Builds the shared fixture on the heap: settings at address 251, BC units at 238 and 240, four
// lines on 238 at ports 1, 2, 5 and 9, and one line on 240 at port 1.
std::unique_ptr<Project> MakeProject() {
    auto p = std::make_unique<Project>(); // ~5 MB: not on the stack
    ResetProject(*p);
    InitSettingRecord(p->settings);
    // The PD case below expects its request to go to this address, 251.
    p->settings.adr = 251;
    for (uint8_t adr : {238, 240}) {
        BcUnit u;
        InitDeviceRecord(u);
        u.adr = adr;
        AppendBcUnit(*p, u);
    }
    for (uint16_t prt : {1, 2, 5, 9}) {
        AlLine l;
        InitZoneRecord(l);
        l.adr = 238;
        l.prt = prt;
        // Gives each line a distinct number, 100 plus its port: 101, 102, 105 and 109. The targets
        // test uses 105 to recognise the port-5 line after the table has moved.
        l.num = uint16_t(100 + prt);
        AppendAlLine(*p, l);
    }
    // This line shares port 1 with a line on 238, so a lookup must match address and port
    // together. The copy-to-BC test uses it as the line that must stay untouched.
    AlLine other;
    InitZoneRecord(other);
    other.adr = 240;
    other.prt = 1;
    other.num = 201;
    AppendAlLine(*p, other);
    return p;
}

// Every node kind is tried with and without the records it needs. When send is false, the address
// and command are not checked.
TEST(VoltageRequest, EachNodeAsksItsDevice) {
    auto p = MakeProject();
    BcUnit *bc = FindBcUnit(*p, 240);
    AlLine *al = FindAlLine(*p, 238, 5);
    // bcOfAl is the unit that owns the port-5 line, at 238; bc is the other unit, at 240.
    BcUnit *bcOfAl = FindBcUnit(*p, 238);
    const struct {
        const char *name;
        ReadTarget target;
        BcUnit *bc;
        AlLine *al;
        bool send;
        int address;
        const char *command;
    } cases[] = {
        {"pd_supply_to_the_projects_pd", ReadTarget::Pd, nullptr, nullptr, true, 251, "UBVOLT"},
        {"bc_line_sides_to_the_unit", ReadTarget::Bc, bc, nullptr, true, 240, "ELWLVOLTS"},
        {"bc_node_without_a_unit", ReadTarget::Bc, nullptr, nullptr, false, 0, ""},
        {"al_on_port_5_to_its_bc", ReadTarget::Al, bcOfAl, al, true, 238, "ALVOLTS5"},
        {"al_without_its_bc", ReadTarget::Al, nullptr, al, false, 0, ""},
        {"al_node_without_a_line", ReadTarget::Al, bcOfAl, nullptr, false, 0, ""},
        {"no_node", ReadTarget::None, bc, al, false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For an AL node the address comes from its BC and the command carries the line's port, so
        // port 5 on unit 238 gives address 238 with "ALVOLTS5". Without a required record, send is
        // false.
        const VoltageRequest r = VoltageRequestFor(c.target, *p, c.bc, c.al);
        EXPECT_EQ(r.send, c.send);
        if (!c.send)
            continue;
        EXPECT_EQ(r.address, c.address);
        EXPECT_EQ(r.command, QByteArray(c.command));
    }
}

TEST(VoltagePoll, AsksOncePerTickWhileRunningAndNeverAfter) {
    constexpr int kTickMs = 20;
    FakeLink link;
    CommandExchange exchange{LogSink{}};
    exchange.SetPort(&link);
    // The tick is shrunk to 20 ms so the test covers several polling periods in about a tenth of a
    // second.
    VoltagePoll poll(exchange, kTickMs);
    poll.Start(238, "ELWLVOLTS");
    EXPECT_TRUE(link.sent.empty()) << "the first request waits one tick";
    // Waits 5.5 ticks, 110 ms. Ticks can fire at 20, 40, 60, 80 and 100 ms, so at most five
    // requests go out.
    exchange.WaitWithEvents(5 * kTickMs + kTickMs / 2);
    poll.Stop();
    const size_t sent = link.sent.size();
    // Five ticks fit; a loaded machine may run one or two late, never one early.
    EXPECT_GE(sent, 3u);
    EXPECT_LE(sent, 5u);
    for (size_t i = 0; i < sent; ++i) {
        // The first byte of each sent frame is the device address.
        EXPECT_EQ(uint8_t(link.sent[i].bytes[0]), 238);
        EXPECT_EQ(link.SentPayload(i), "ELWLVOLTS");
    }
    // Waits four more ticks, 80 ms, after Stop, which would leave room for about four requests if
    // the poll were still running.
    exchange.WaitWithEvents(4 * kTickMs);
    EXPECT_EQ(link.sent.size(), sent) << "nothing after the stop";
    // Poll requests are sent once and are not registered with the exchange for repeating.
    EXPECT_FALSE(exchange.RepeatsActive()) << "sent once each, never repeated";

    // SendOnce still works after Stop, and its frame lands at index sent, right after the polled
    // ones.
    poll.SendOnce();
    EXPECT_EQ(link.SentPayload(sent), "ELWLVOLTS") << "a measurement on demand";
}

// The boxes hold this text until a measurement arrives. The copy code matches it literally and
// treats it as "not measured", as it does an empty box.
const char *kNoData = "Нет данных";

struct AlCopyCase {
    const char *name;
    // Six boxes in this order: uvp, tuv, usp of group 1, ukn, tuk, usp of group 2.
    AlVoltageTexts texts;
    // uvp, tuv, usp, ukn, tuk after the copy; every field starts at 1.0
    float uvp, tuv, usp, ukn, tuk;
    bool changed;
    const char *error;
    // Box names joined with ", " in the order the copy reports them, with Usp last, for example
    // "Uvp, Utvp, Uk, Utk, Usp".
    const char *notCopied = ""; // the boxes left out for want of a measurement
};

class AlCopy : public testing::TestWithParam<AlCopyCase> {};

TEST_P(AlCopy, FieldsTakeTheirBoxes) {
    const AlCopyCase &c = GetParam();
    AlLine line;
    InitZoneRecord(line);
    // Every field starts at 1.0, so an untouched field reads 1, and a box holding "1" or "1.0"
    // counts as no change.
    line.uvp = line.tuv = line.usp = line.ukn = line.tuk = 1.0f;
    const VoltageCopyResult r = CopyAlVoltages(line, c.texts);
    EXPECT_FLOAT_EQ(line.uvp, c.uvp);
    EXPECT_FLOAT_EQ(line.tuv, c.tuv);
    EXPECT_FLOAT_EQ(line.usp, c.usp);
    EXPECT_FLOAT_EQ(line.ukn, c.ukn);
    EXPECT_FLOAT_EQ(line.tuk, c.tuk);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    EXPECT_EQ(r.notCopied.join(", "), QString::fromUtf8(c.notCopied));
}

// Converts UTF-8 literals to QString so that the non-ASCII kNoData and error texts compare
// correctly.
QString T(const char *s) {
    return QString::fromUtf8(s);
}

// Usp takes group 1's value when it is a nonzero number; otherwise it takes group 2's. For
// example, "0.0" in group 1 with "3.5" in group 2 gives 3.5, while "3.3" in group 1 leaves even
// "junk" in group 2 unread. A non-number ends the copy: "abc" in tuv keeps the 9.6 already written
// and leaves the rest at 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlCopy,
    testing::Values(
        AlCopyCase{"measured_values",
                   {T("9.6"), T("11.8"), T("3.3"), T("7.2"), T("10.4"), T("2.0")},
                   9.6f,
                   11.8f,
                   3.3f,
                   7.2f,
                   10.4f,
                   true,
                   ""},
        AlCopyCase{"no_data_leaves_every_stored_value",
                   {T(kNoData), T(kNoData), T(kNoData), T(kNoData), T(""), T(kNoData)},
                   1,
                   1,
                   1,
                   1,
                   1,
                   false,
                   "",
                   "Uvp, Utvp, Uk, Utk, Usp"},
        AlCopyCase{"only_group_1_measured_leaves_group_2_fields",
                   {T("9.6"), T("11.8"), T("3.3"), T(kNoData), T(kNoData), T(kNoData)},
                   9.6f,
                   11.8f,
                   3.3f,
                   1,
                   1,
                   true,
                   "",
                   "Uk, Utk"},
        AlCopyCase{"usp_from_group_2_when_group_1_is_not_measured",
                   {T(kNoData), T(kNoData), T(kNoData), T("7.2"), T("10.4"), T("3.5")},
                   1,
                   1,
                   3.5f,
                   7.2f,
                   10.4f,
                   true,
                   "",
                   "Uvp, Utvp"},
        AlCopyCase{"usp_from_group_2_when_group_1_gives_0",
                   {T("9.6"), T("11.8"), T("0.0"), T("7.2"), T("10.4"), T("3.5")},
                   9.6f,
                   11.8f,
                   3.5f,
                   7.2f,
                   10.4f,
                   true,
                   ""},
        AlCopyCase{"group_2_usp_unread_when_group_1_has_one",
                   {T("9.6"), T("11.8"), T("3.3"), T("7.2"), T("10.4"), T("junk")},
                   9.6f,
                   11.8f,
                   3.3f,
                   7.2f,
                   10.4f,
                   true,
                   ""},
        AlCopyCase{"decimal_comma", {T("9,6"), T("1"), T("1"), T("1"), T("1"), T("1")}, 9.6f, 1, 1, 1, 1, true, ""},
        AlCopyCase{"no_number_stops_the_copy_at_that_field",
                   {T("9.6"), T("abc"), T("3.3"), T("7.2"), T("10.4"), T("3.5")},
                   9.6f,
                   1,
                   1,
                   1,
                   1,
                   true,
                   "«abc» — не число"},
        AlCopyCase{"group_2_usp_that_is_no_number_fails_last",
                   {T("1"), T("1"), T(kNoData), T("1"), T("1"), T("?")},
                   1,
                   1,
                   1,
                   1,
                   1,
                   false,
                   "«?» — не число"},
        AlCopyCase{"same_values_change_nothing",
                   {T("1.0"), T("1"), T("1"), T("1"), T("1"), T("1")},
                   1,
                   1,
                   1,
                   1,
                   1,
                   false,
                   ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Unlike the AL usp rule, the PD box accepts 0.0 as a value and reports a change.
TEST(VoltageCopy, PdAndBcBoxesLandInTheirFields) {
    PdSettings pd;
    InitSettingRecord(pd);
    pd.ubs = 12.0f;
    VoltageCopyResult r = CopyPdVoltage(pd, T(kNoData));
    EXPECT_EQ(pd.ubs, 12.0f) << "copying before any reply leaves the stored value";
    EXPECT_FALSE(r.changed);
    EXPECT_EQ(r.notCopied, QStringList{"Ub"});
    EXPECT_TRUE(CopyPdVoltage(pd, T("0.0")).changed);

    BcUnit unmeasured;
    InitDeviceRecord(unmeasured);
    unmeasured.ubw = 24.0f;
    // The first box is WEST and goes to ubw; the second is EAST and goes to ube. An unmeasured box
    // only skips its own field.
    r = CopyBcVoltages(unmeasured, T(kNoData), T("12.5"));
    EXPECT_EQ(unmeasured.ubw, 24.0f);
    EXPECT_EQ(unmeasured.ube, 12.5f);
    EXPECT_EQ(r.notCopied, QStringList{"Ubw"});

    BcUnit bc;
    InitDeviceRecord(bc);
    r = CopyBcVoltages(bc, T("45.6"), T("12.3")); // WEST box, EAST box
    // Compares through FloatToText so the check reads the stored float back as the text the boxes
    // show.
    EXPECT_STREQ(FloatToText(bc.ubw), "45.6");
    EXPECT_STREQ(FloatToText(bc.ube), "12.3");
    EXPECT_TRUE(r.ok());

    // The copy goes field by field without rolling back: ubw already holds 13 when "x" fails, so
    // changed is true alongside the error.
    r = CopyBcVoltages(bc, T("13"), T("x"));
    EXPECT_EQ(bc.ubw, 13.0f) << "the field before the bad box keeps its new value";
    EXPECT_STREQ(FloatToText(bc.ube), "12.3");
    EXPECT_EQ(r.error, T("«x» — не число"));
    EXPECT_TRUE(r.changed);
}

TEST(VoltageCopy, AllLinesOfTheBcTakeTheSameValues) {
    auto p = MakeProject();
    const AlVoltageTexts t{T("9.6"), T("11.8"), T("0"), T("7.2"), T("10.4"), T("3.5")};
    // Applies one set of texts to every line whose adr is 238. Usp of group 1 is "0", so each line
    // gets 3.5 from group 2.
    const VoltageCopyResult r = CopyAlVoltagesToBc(*p, 238, t);
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(r.changed);
    int lines = 0;
    for (int i = 0; i < p->alCount; ++i) {
        const AlLine &l = p->alLines[i];
        if (l.adr != 238) {
            // The line on 240 still has the 0 that InitZoneRecord gave it.
            EXPECT_EQ(l.uvp, 0.0f) << "another BC's line is left alone";
            continue;
        }
        ++lines;
        EXPECT_FLOAT_EQ(l.uvp, 9.6f);
        EXPECT_FLOAT_EQ(l.tuv, 11.8f);
        EXPECT_FLOAT_EQ(l.usp, 3.5f);
        EXPECT_FLOAT_EQ(l.ukn, 7.2f);
        EXPECT_FLOAT_EQ(l.tuk, 10.4f);
    }
    // The four lines at ports 1, 2, 5 and 9.
    EXPECT_EQ(lines, 4);
    EXPECT_FALSE(CopyAlVoltagesToBc(*p, 238, t).changed) << "the same values again change nothing";
}

// Targets are made at epoch 7 and then checked against a changed project. Present and Al look
// records up again by address and port, so a target survives table shifts but not deletion, a new
// address, or a different epoch.
TEST(VoltageTargets, RecordsAreFoundByTheirKeysInTheSameProjectOnly) {
    const struct {
        const char *name;
        std::function<void(Project &)> change;
        int epochStep;
        bool bcPresent, alPresent;
    } cases[] = {
        {"unchanged", [](Project &) {}, 0, true, true},
        {"another_line_deleted_moves_the_table", [](Project &p) { DeleteAlLine(p, 238, 1); }, 0, true, true},
        {"another_unit_deleted", [](Project &p) { DeleteBcUnit(p, FindBcUnit(p, 240)); }, 0, true, true},
        {"the_line_deleted", [](Project &p) { DeleteAlLine(p, 238, 5); }, 0, true, false},
        {"the_unit_deleted", [](Project &p) { DeleteBcUnit(p, FindBcUnit(p, 238)); }, 0, false, false},
        {"the_unit_moved_to_another_address", [](Project &p) { FindBcUnit(p, 238)->adr = 239; }, 0, false, false},
        {"project_closed_or_reloaded", [](Project &) {}, 1, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto p = MakeProject();
        const VoltageTargets bc = VoltageTargets::ForBc(*FindBcUnit(*p, 238), 7);
        const VoltageTargets al = VoltageTargets::ForAl(*FindBcUnit(*p, 238), *FindAlLine(*p, 238, 5), 7);
        const VoltageTargets pd = VoltageTargets::ForPd(7);
        c.change(*p);
        // A step of 1 stands for a closed or reloaded project; even the PD target, which names no
        // record, is then absent.
        const uint64_t epoch = 7 + c.epochStep;
        EXPECT_EQ(bc.Present(*p, epoch), c.bcPresent);
        EXPECT_EQ(al.Present(*p, epoch), c.alPresent);
        EXPECT_EQ(pd.Present(*p, epoch), c.epochStep == 0);
        if (c.alPresent) {
            ASSERT_NE(al.Al(*p, epoch), nullptr);
            // The line found is still number 105 even after deleting port 1 shifted it within the
            // table.
            EXPECT_EQ(al.Al(*p, epoch)->num, 105) << "the very line, wherever the table moved it";
        }
    }
}

} // namespace
