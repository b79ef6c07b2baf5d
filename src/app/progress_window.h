#pragma once
// A small modeless window for a long paced job (writing the network, checking it against
// the project): a bar, "done of total", the time left as м:сс and a stop button; a job
// may add a line of its own (its pace, what was confirmed) and, for its end, an outcome
// text with buttons of its own beside "Закрыть". It knows nothing of the job: the job
// says how far it is, and listens for stopRequested and its buttons.
#include <QWidget>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrProgress(QWidget *owner = nullptr);

    // Shows the window for a job of `total` steps of `stepMs` each, nothing done yet;
    // `doneCaption` names the steps ("Отправлено команд: 3 из 18"). The time left is
    // worked out from the steps still due (a 205-step job at one step a second shows
    // "3:25", then "3:24" ...), unless the job sets it itself.
    void Start(const QString &title, int total, int stepMs, const QString &doneCaption = QStringLiteral("Выполнено"));
    // `done` steps of the total are behind.
    void SetDone(int done);
    // The job found more to do (or less) than it knew at the start.
    void SetTotal(int total);
    // For a job whose remaining time is not a whole number of steps.
    void SetSecondsLeft(int seconds);
    void SetTimeLeftMs(qint64 ms);
    // Two lines of the job's own under the bar (hidden while empty).
    void SetInfo(const QString &text);
    void SetDetail(const QString &text);
    // Hides the window; the job is over (finished or stopped).
    void Finish();
    // The job is over and says how it went: the stop button and the time give way to
    // `text`, the job's outcome buttons and "Закрыть". The window stays until closed.
    void ShowOutcome(const QString &text);
    // A button shown only with an outcome; the job connects to it.
    QPushButton *AddOutcomeButton(const char *objectName, const QString &caption);

    int Total() const { return m_total; }
    int Done() const { return m_done; }
    bool IsRunning() const { return m_running; }
    QString DoneText() const;
    QString SecondsLeftText() const;
    QString InfoText() const;
    QString DetailText() const;
    QString OutcomeText() const;

signals:
    // The user pressed "Остановить" or closed the window while the job ran: as with any
    // progress box, closing it means "stop". Sent once per job.
    void stopRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btStopClick();
    void showOutcomeControls(bool outcome);

    int m_total = 0;
    int m_done = 0;
    int m_stepMs = 1000;
    QString m_doneCaption;
    bool m_running = false;

    QProgressBar *pbProgress;
    QLabel *lbDone;
    QLabel *lbInfo;
    QLabel *lbDetail;
    QLabel *lbSecondsLeft;
    QLabel *lbOutcome;
    QPushButton *btStop;
    QPushButton *btClose;
    QWidget *m_outcomeButtons;
    std::vector<QPushButton *> m_outcomeButtonList;
};
