// The simulator's half-duplex line, seen from the PC's end of a pseudo-terminal: one
// transmission at a time, the device's turnaround, and what talking over a reply does.
#include <thread>

#include "sim_line_fixture.h"
#include "sim_options.h"

using namespace std::chrono_literals;

namespace {

LineSettings HalfDuplex(std::chrono::milliseconds turnaround, std::chrono::milliseconds partDelay = 0ms) {
    LineSettings line;
    line.baud = 19200;
    line.halfDuplex = true;
    line.turnaround = turnaround;
    line.partDelay = partDelay;
    return line;
}

// A request, then the reply after the request's line time, the turnaround and its own line
// time; the next request after the reply meets a free line.
TEST_F(PtyNet, AHalfDuplexReplyFollowsTheTurnaroundAndTakesTheLine) {
    start(HalfDuplex(20ms));
    for (int i = 0; i < 3; ++i) {
        const auto before = std::chrono::steady_clock::now();
        const auto r = client->ask(250, "SERVICE");
        const auto took = std::chrono::steady_clock::now() - before;
        ASSERT_TRUE(r);
        EXPECT_EQ(Text(*r).substr(0, 10), "OK_SERVICE");
        const auto expected = SimLine::LineTime(6 + 7, 19200) + 20ms + SimLine::LineTime(6 + r->payload.size(), 19200);
        EXPECT_GE(took, expected);
        EXPECT_LT(took, expected + 100ms);
    }
    EXPECT_EQ(simLine->stats().collisions, 0u);
}

// Bytes sent while a device answers garble the reply and never reach a device whole.
TEST_F(PtyNet, ARequestSentDuringAReplyGarblesBoth) {
    start(HalfDuplex(2ms));
    client->send(250, "GETSETTING"); // a reply of some 150 bytes: about 80 ms on the wire
    std::this_thread::sleep_for(30ms);
    client->send(250, "SERVICE");
    EXPECT_FALSE(client->reply(500ms)) << "neither reply arrives whole";
    EXPECT_EQ(simLine->stats().collisions, 1u);
    EXPECT_EQ(simLine->stats().requests, 1u) << "the second request was garbled on the wire";
    // The line is free again afterwards.
    EXPECT_TRUE(client->ask(250, "SERVICE"));
}

// Two requests back to back: the device starts its first reply while the second request is
// still on the wire (20 bytes take 10 ms, the turnaround is 2 ms).
TEST_F(PtyNet, TwoRequestsBackToBackMeetTheFirstReply) {
    start(HalfDuplex(2ms));
    client->send(250, "DOWNLOADnothing-here.bin");
    client->send(250, "DOWNLOADnothing-here.bin");
    EXPECT_FALSE(client->reply(500ms));
    EXPECT_EQ(simLine->stats().collisions, 1u);
}

TEST_F(PtyNet, AnUploadPartIsAnsweredAfterThePartDelay) {
    start(HalfDuplex(2ms, 150ms));
    ASSERT_TRUE(client->ask(250, "UPLOAD size:3 crc:294 file:abc.txt"));
    const auto before = std::chrono::steady_clock::now();
    const auto r = client->ask(250, "UPLOAD_PARTabc");
    ASSERT_TRUE(r);
    EXPECT_EQ(Text(*r), "OK_UPLOAD_FINISH");
    EXPECT_GE(std::chrono::steady_clock::now() - before, 150ms);
}

TEST(SimOptionsParse, TakesTheHalfDuplexLine) {
    SimOptions o;
    std::string error;
    ASSERT_TRUE(ParseSimOptions({}, o, error));
    EXPECT_FALSE(o.halfDuplex);
    EXPECT_EQ(o.turnaroundMs, 2);
    EXPECT_EQ(o.partDelayMs, 0);
    ASSERT_TRUE(ParseSimOptions({"--half-duplex", "--turnaround", "20", "--part-delay=300"}, o, error)) << error;
    EXPECT_TRUE(o.halfDuplex);
    EXPECT_EQ(o.turnaroundMs, 20);
    EXPECT_EQ(o.partDelayMs, 300);
    EXPECT_FALSE(ParseSimOptions({"--turnaround", "-1"}, o, error));
    for (const char *opt : {"--half-duplex", "--turnaround", "--part-delay"})
        EXPECT_NE(SimUsage().find(opt), std::string::npos) << opt;
}

} // namespace
