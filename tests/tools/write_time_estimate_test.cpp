// The time a write into the network has left, as the progress window shows it: м:сс
// rounded up, and the "pd.cfg" upload worked out from the file's size and the line rate.
#include <gtest/gtest.h>

#include "network_write/write_time_estimate.h"

namespace {

TEST(WriteTimeEstimate, MinutesAndSecondsRoundedUp) {
    const std::pair<int64_t, const char *> rows[] = {
        {0, "0:00"}, {1, "0:01"}, {999, "0:01"}, {1000, "0:01"}, {59001, "1:00"},
        {61500, "1:02"}, {341000, "5:41"}, {4353000, "72:33"}, {-5, "0:00"},
    };
    for (auto [ms, text] : rows)
        EXPECT_EQ(MinutesSeconds(ms), QString(text)) << ms;
}

TEST(WriteTimeEstimate, UploadFromFileSizeAndLineRate) {
    // 19200 bit/s carries 1920 bytes a second; a 48 900-byte file is 100 parts of 489.
    const int64_t t = UploadLineTimeMs(48900, 19200);
    const int64_t bytes = 48900 + 100 * (17 + 22) + 54 + 22;
    EXPECT_EQ(t, (bytes * 10 * 1000 + 19199) / 19200);
    EXPECT_NEAR(double(t), 27500, 500);
    EXPECT_LT(UploadLineTimeMs(48900, 115200), t / 5) << "six times the rate, a sixth of the time";
    EXPECT_EQ(UploadLineTimeMs(48900, 0), 0) << "no rate known: nothing to add";
}

TEST(WriteTimeEstimate, CommandsLeftThenTheUploadCorrectedByWhatWasMeasured) {
    WriteTimeInput in;
    in.commandsLeft = 341;
    in.msPerCommand = 1000;
    in.lastPauseMs = 1000;
    in.fileBytes = 48900;
    in.baud = 19200;
    const int64_t oneASecond = WriteTimeLeftMs(in);
    EXPECT_EQ(oneASecond, 342000 + UploadLineTimeMs(48900, 19200));
    in.lineFactor = 1.5; // replies measured half again slower than their bytes
    EXPECT_EQ(WriteTimeLeftMs(in), 342000 + int64_t(double(UploadLineTimeMs(48900, 19200)) * 1.5 + 0.5));
    in.lineFactor = 0.5; // never faster than the line
    EXPECT_EQ(WriteTimeLeftMs(in), oneASecond);
}

} // namespace
