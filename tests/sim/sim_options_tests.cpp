/*
 * Checks ParseSimOptions against every accepted option, then against bad arguments that must each
 * be refused with a message, and checks that SimUsage names each option. One case passes every
 * option in a single argument list and reads each field back; the refusals run as a parameterized
 * suite.
 */
#include <gtest/gtest.h>

#include "sim_options.h"

namespace {

TEST(SimOptionsParse, TakesEveryOption) {
    SimOptions o;
    std::string error;
    // Mixes the "--baud=9600" form with options whose value follows as the next argument.
    ASSERT_TRUE(ParseSimOptions({"--project", "net.cfg", "--device", "/dev/ttyUSB1", "--com", "7", "--baud=9600",
                                 "--seed", "9", "--trace", "--files-dir", "/tmp/f", "--ports-dir", "/tmp/p",
                                 "--reply-delay", "30", "--reboot-silence", "2", "--dump", "out.cfg", "--drop",
                                 "0.25", "--corrupt", "0.1", "--noise", "1", "--split", "3", "--split-gap", "5",
                                 "--mute", "240", "--mute", "238", "--drop-reply", "OK_UPLOAD_PART:4",
                                 "--set-delay", "20", "--drop-command", "SETZONE:3"},
                                o, error))
        << error;
    EXPECT_EQ(o.project, "net.cfg");
    EXPECT_EQ(o.device, "/dev/ttyUSB1");
    EXPECT_EQ(o.com, 7);
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.seed, 9u);
    // One --seed sets both the top-level seed and the fault seed.
    EXPECT_EQ(o.faults.seed, 9u);
    EXPECT_TRUE(o.trace);
    EXPECT_EQ(o.filesDir, "/tmp/f");
    EXPECT_EQ(o.portsDir, "/tmp/p");
    EXPECT_EQ(o.replyDelayMs, 30);
    EXPECT_EQ(o.rebootSilenceS, 2);
    EXPECT_EQ(o.dump, "out.cfg");
    EXPECT_DOUBLE_EQ(o.faults.dropShare, 0.25);
    EXPECT_DOUBLE_EQ(o.faults.corruptShare, 0.1);
    EXPECT_DOUBLE_EQ(o.faults.noiseShare, 1.0);
    EXPECT_EQ(o.faults.splitBytes, 3u);
    EXPECT_EQ(o.faults.splitGap.count(), 5);
    // --mute may repeat, and its values are kept in the order given.
    EXPECT_EQ(o.mute, (std::vector<int>{240, 238}));
    // "OK_UPLOAD_PART:4" is split at the colon into the word and a count; "SETZONE:3" is split the
    // same way.
    EXPECT_EQ(o.faults.dropWord, "OK_UPLOAD_PART");
    EXPECT_EQ(o.faults.dropWordCount, 4u);
    EXPECT_EQ(o.setDelayMs, 20);
    EXPECT_EQ(o.faults.dropCommand, "SETZONE");
    EXPECT_EQ(o.faults.dropCommandCount, 3u);
}

// `name` becomes the test's name suffix; `args` is the argument list without a program name.
struct BadCase {
    const char *name;
    std::vector<std::string> args;
};

class SimOptionsRefused : public testing::TestWithParam<BadCase> {};

TEST_P(SimOptionsRefused, WithAMessage) {
    SimOptions o;
    std::string error;
    // A refusal must also leave a non-empty error message.
    EXPECT_FALSE(ParseSimOptions(GetParam().args, o, error));
    EXPECT_FALSE(error.empty());
}

// The cases cover an unknown option, a missing value, out-of-range numbers, non-numeric text, the
// broadcast address 255, a word with no count or a count of 0, and a negative delay.
INSTANTIATE_TEST_SUITE_P(Args, SimOptionsRefused,
                         testing::Values(BadCase{"unknown_option", {"--fast"}},
                                         BadCase{"missing_value", {"--project"}},
                                         BadCase{"com_0", {"--com", "0"}},
                                         BadCase{"baud_not_a_number", {"--baud", "fast"}},
                                         BadCase{"share_above_1", {"--drop", "1.5"}},
                                         BadCase{"mute_broadcast", {"--mute", "255"}},
                                         BadCase{"drop_reply_without_count", {"--drop-reply", "OK_LIST"}},
                                         BadCase{"drop_reply_count_0", {"--drop-reply", "OK_LIST:0"}},
                                         BadCase{"drop_command_without_count", {"--drop-command", "SETZONE"}},
                                         BadCase{"set_delay_negative", {"--set-delay", "-1"}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each option the parser accepts, plus --help, must appear somewhere in the usage text.
TEST(SimOptionsParse, UsageNamesEveryOption) {
    const std::string usage = SimUsage();
    for (const char *opt : {"--project", "--device", "--com", "--baud", "--seed", "--trace", "--files-dir",
                            "--ports-dir", "--reply-delay", "--reboot-silence", "--dump", "--drop", "--corrupt",
                            "--noise", "--split", "--split-gap", "--mute", "--drop-reply", "--set-delay", "--drop-command", "--help"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
