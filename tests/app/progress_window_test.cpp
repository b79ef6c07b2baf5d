// The progress window of long paced jobs: what it shows as the job goes on, and that the
// stop request reaches the job once, whether by the button or by closing the window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "progress_window.h"

namespace {

// One case: the step count, the duration of one step in ms, the steps reported as done, and the
// expected label texts and bar value.
struct ProgressRow {
    const char *name;
    int total;
    int stepMs;
    int done;
    const char *doneText;
    const char *secondsLeft;
    int barValue;
};

// Seconds left are (total − done) × stepMs, rounded up to whole seconds and shown as m:ss. For
// example, (205 − 5) × 1000 ms gives 200 s, shown as 3:20, and (3 − 2) × 1500 ms gives 1.5 s,
// which rounds up to 0:02. A done count above the total is clamped, so 9 of 4 shows 4 of 4. With
// no steps at all the bar reads 1, not 0.
TEST(ProgressWindow, ShowsStepsDoneAndSecondsLeft) {
    const ProgressRow rows[] = {
        {"nothing done yet", 18, 1000, 0, "Отправлено команд: 0 из 18", "Осталось: 0:18", 0},
        {"part way", 205, 1000, 5, "Отправлено команд: 5 из 205", "Осталось: 3:20", 5},
        {"all done", 18, 1000, 18, "Отправлено команд: 18 из 18", "Осталось: 0:00", 18},
        {"a part second rounds up", 3, 1500, 2, "Отправлено команд: 2 из 3", "Осталось: 0:02", 2},
        {"more than the total is the total", 4, 1000, 9, "Отправлено команд: 4 из 4", "Осталось: 0:00", 4},
        {"no steps shows a full bar", 0, 1000, 0, "Отправлено команд: 0 из 0", "Осталось: 0:00", 1},
    };
    for (const ProgressRow &r : rows) {
        SCOPED_TRACE(r.name);
        // A fresh window for each row keeps one case's state out of the next.
        TfrProgress w;
        w.Start("Запись", r.total, r.stepMs, "Отправлено команд");
        w.SetDone(r.done);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.windowTitle(), "Запись");
        EXPECT_EQ(w.findChild<QLabel *>("lbDone")->text(), QString(r.doneText));
        EXPECT_EQ(w.findChild<QLabel *>("lbSecondsLeft")->text(), QString(r.secondsLeft));
        EXPECT_EQ(w.findChild<QProgressBar *>("pbProgress")->value(), r.barValue);
    }
}

// An outcome button added before Start stays hidden until ShowOutcome. ShowOutcome then hides Stop
// and keeps the window up. Closing an ended job emits no stop, and the next Start hides the button
// and empties the outcome text.
TEST(ProgressWindow, AnOutcomeWithTheJobsOwnButtonsStaysUntilClosed) {
    TfrProgress w;
    QPushButton *again = w.AddOutcomeButton("btAgain", "Повторить");
    w.Start("Запись", 3, 1000);
    w.SetInfo("Темп: по подтверждению устройств");
    w.SetDetail("Подтверждено: 1 из 3");
    EXPECT_FALSE(again->isVisible()) << "outcome buttons wait for the end";
    EXPECT_TRUE(w.findChild<QLabel *>("lbInfo")->isVisible());
    w.ShowOutcome("Запись в TALVIK: подтверждено 2 из 3");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(w.findChild<QPushButton *>("btStop")->isVisible());
    EXPECT_EQ(w.OutcomeText(), "Запись в TALVIK: подтверждено 2 из 3");
    QSignalSpy stop(&w, &TfrProgress::stopRequested);
    w.findChild<QPushButton *>("btClose")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stop.count(), 0) << "closing an ended job stops nothing";
    w.Start("Запись", 3, 1000);
    EXPECT_FALSE(again->isVisible()) << "a new job starts without the old outcome";
    EXPECT_TRUE(w.OutcomeText().isEmpty());
}

// stopRequested fires at most once per started job: two clicks plus a close count as one. A new
// Start makes it possible to stop again, while after Finish the window is hidden and closing it
// emits nothing.
TEST(ProgressWindow, StopIsRequestedOnceByTheButtonOrByClosing) {
    TfrProgress w;
    QSignalSpy stop(&w, &TfrProgress::stopRequested);
    auto *bt = w.findChild<QPushButton *>("btStop");
    ASSERT_NE(bt, nullptr);
    EXPECT_EQ(bt->text(), "Остановить");
    EXPECT_FALSE(w.findChild<QProgressBar *>("pbProgress")->accessibleName().isEmpty());

    w.Start("Запись", 5, 1000);
    // Start was given no label here, so the done text falls back to "Выполнено".
    EXPECT_EQ(w.DoneText(), "Выполнено: 0 из 5");
    bt->click();
    bt->click();
    w.close();
    EXPECT_EQ(stop.count(), 1) << "the job hears one stop, however often the user insists";

    // A new job may be stopped again, here by the window's frame.
    w.Start("Запись", 5, 1000);
    w.close();
    EXPECT_EQ(stop.count(), 2);

    // Once the job is over, closing is only closing.
    w.Start("Запись", 5, 1000);
    // Finish marks the job as ended and hides the window, so the close that follows is not taken
    // as a stop request.
    w.Finish();
    EXPECT_FALSE(w.isVisible());
    w.close();
    EXPECT_EQ(stop.count(), 2);
}

} // namespace
