// Reading a BC with its ports over a noisy line and writing the project back into the
// network: a port whose reply was lost is asked again, and one that is never read is
// never cleared in its device, however the project got there.
#include <QPushButton>

#include "device_protocol.h"
#include "fake_file_manager.h"
#include "network_fixture.h"
#include "read_back_window.h"
#include "text_utils.h"

namespace {

class NoisySweep : public NetworkFixture {
protected:
    void SetUp() override {
        // Three replies in ten arrive with a damaged byte, as with `talvik-sim --corrupt 0.3 --seed 3`.
        m_faults.corruptShare = 0.3;
        m_faults.seed = 3;
        m_timings.sweepIntervalMs = 100;
        m_timings.networkWriteIntervalMs = 40;
        // The BC at 240 serves a line on every port; the project knows only its port 1.
        m_simNetworkPlan = [](Project &p) {
            for (int prt = 3; prt <= 16; ++prt) {
                AlLine l = *FindAlLine(p, 240, 1);
                l.prt = uint16_t(prt);
                l.num = uint16_t(2000 + prt);
                CopyTextUtf8(l.nam, sizeof l.nam, ("Линия " + std::to_string(prt)).c_str());
                AppendAlLine(p, l);
            }
        };
        NetworkFixture::SetUp();
        main().AttachFileManager(&m_fm);
    }
    std::vector<AlLine> deviceLinesOf240() {
        return withNetwork([](SimNetwork &n) {
            std::vector<AlLine> out;
            for (int prt = 1; prt <= 16; ++prt)
                if (const AlLine *l = FindAlLine(n.project(), 240, uint16_t(prt)))
                    out.push_back(*l);
            return out;
        });
    }
    FakeFileManager m_fm;
};

TEST_F(NoisySweep, PortsNotReadAreNamedAndTheWriteLeavesThemInTheDevice) {
    openDemoProject([](Project &p) { DeleteAlLine(p, 240, 2); });
    const std::vector<AlLine> before = deviceLinesOf240();
    ASSERT_EQ(before.size(), 16u);

    // The read itself repeats until it gets through.
    click("БС:240");
    for (int attempt = 0; attempt < 5 && !window("TfrReadParamsBc")->isVisible(); ++attempt) {
        press("bdReadCom");
        waitFor([&] { return window("TfrReadParamsBc")->isVisible() || !main().protocol().Exchange().RepeatsActive(); },
                3000);
    }
    ASSERT_TRUE(window("TfrReadParamsBc")->isVisible());
    m_dialogs.yes();
    m_dialogs.yes();
    m_log.clear();
    pressCopy("TfrReadParamsBc");
    const QString allRead = "Данные всех АЛ прочитаны";
    const QString notRead = "Не прочитаны данные АЛ:";
    auto sweepEnded = [&] {
        for (const LogLine &l : m_log)
            if (l.text == allRead || l.text.startsWith(notRead))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(sweepEnded, 30000));
    wait(200);

    const UnreadPorts &unread = main().protocol().UnreadAlPorts();
    int closingLines = 0;
    for (const LogLine &l : m_log) {
        if (l.text == allRead || l.text.startsWith(notRead))
            ++closingLines;
        if (l.text.startsWith(notRead)) {
            QStringList ports;
            for (uint8_t prt : unread.PortsOf(240))
                ports << QString::number(prt);
            EXPECT_EQ(l.text, notRead + ports.join(", ") +
                                  " БС:240 (нет ответа); при записи в TALVIK эти порты не очищаются");
        }
    }
    EXPECT_EQ(closingLines, 1);
    int askedAgain = 0;
    for (const LogLine &l : m_log)
        askedAgain += l.text.startsWith("Повторно читаю данные АЛ:");
    EXPECT_GT(askedAgain, 0) << "the noisy line lost replies, and their ports were asked again";
    RecordProperty("ports_asked_again", askedAgain);
    EXPECT_EQ(logged(allRead), unread.Empty()) << "all read is said only when every port answered";
    RecordProperty("ports_not_read", int(unread.PortsOf(240).size()));
    for (int prt = 1; prt <= 16; ++prt)
        EXPECT_NE(FindAlLine(project(), 240, uint16_t(prt)) != nullptr, unread.Contains(240, uint8_t(prt)))
            << "port " << prt << ": every port answered is in the project, no other";

    m_dialogs.warningYes();
    m_dialogs.ok();
    main().miSaveTALVIKClick();
    ASSERT_TRUE(waitFor([&] { return !main().NetworkWriteRunning(); }, 20000));

    // Whatever was read went back as it was; whatever was not was left alone.
    const std::vector<AlLine> after = deviceLinesOf240();
    ASSERT_EQ(after.size(), before.size()) << "a line was erased in the device";
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_STREQ(after[i].nam, before[i].nam);
    for (const LogLine &l : m_log)
        EXPECT_FALSE(l.text.startsWith("Очищаю настройки в БС:240")) << l.text.toStdString();
    if (!unread.Empty()) {
        QStringList ports;
        for (uint8_t prt : unread.PortsOf(240))
            ports << QString::number(prt);
        EXPECT_TRUE(logged("Не очищаю настройки в БС:240 АЛ:" + ports.join(", ") + ": данные этих АЛ не прочитаны"));
    }
}

} // namespace
