/*
 * A modeless tool window that reports a job's progress. Start sets the title, step count and
 * per-step time, and shows the window centred on its owner on first show. SetDone and SetTotal
 * move the bar, the done line and the time left, which is the steps still due times the step time.
 * ShowOutcome swaps the Stop button and time left for an outcome text and its button row, while
 * Finish just hides the window. m_running gates Stop, so stopRequested is emitted at most once per
 * Start, whether by the button or by closing the window.
 */
#include "progress_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "network_write/write_time_estimate.h"

TfrProgress::TfrProgress(QWidget *owner) : QWidget(owner, Qt::Tool) {
    setObjectName("TfrProgress");
    // Modeless: the log and the replies stay visible while the job runs.
    setWindowModality(Qt::NonModal);
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName("pbProgress");
    pbProgress->setAccessibleName(QStringLiteral("Ход выполнения"));
    auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    lbDone = label("lbDone");
    lbInfo = label("lbInfo");
    lbDetail = label("lbDetail");
    lbSecondsLeft = label("lbSecondsLeft");
    lbOutcome = label("lbOutcome");
    lbOutcome->setWordWrap(true);
    lbOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btStop = new QPushButton(QStringLiteral("Остановить"), this);
    btStop->setObjectName("btStop");
    btClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btClose->setObjectName("btClose");
    m_outcomeButtons = new QWidget(this);
    auto *buttons = new QHBoxLayout(m_outcomeButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    buttons->addWidget(btClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pbProgress);
    layout->addWidget(lbDone);
    layout->addWidget(lbDetail);
    layout->addWidget(lbInfo);
    layout->addWidget(lbSecondsLeft);
    layout->addWidget(lbOutcome);
    layout->addWidget(btStop, 0, Qt::AlignHCenter);
    layout->addWidget(m_outcomeButtons);
    setMinimumWidth(320);
    connect(btStop, &QPushButton::clicked, this, &TfrProgress::btStopClick);
    connect(btClose, &QPushButton::clicked, this, &QWidget::close);
    lbInfo->hide();
    lbDetail->hide();
    showOutcomeControls(false);
}

QPushButton *TfrProgress::AddOutcomeButton(const char *objectName, const QString &caption) {
    auto *b = new QPushButton(caption, m_outcomeButtons);
    b->setObjectName(objectName);
    // Buttons are inserted ahead of the stretch in the order they are added, so Close stays at the
    // right end.
    auto *row = static_cast<QHBoxLayout *>(m_outcomeButtons->layout());
    row->insertWidget(int(m_outcomeButtonList.size()), b);
    m_outcomeButtonList.push_back(b);
    return b;
}

void TfrProgress::showOutcomeControls(bool outcome) {
    lbOutcome->setVisible(outcome);
    m_outcomeButtons->setVisible(outcome);
    btStop->setVisible(!outcome);
    lbSecondsLeft->setVisible(!outcome);
}

void TfrProgress::Start(const QString &title, int total, int stepMs, const QString &doneCaption) {
    setWindowTitle(title);
    // Negative totals and step times are clamped to 0.
    m_total = total > 0 ? total : 0;
    m_stepMs = stepMs > 0 ? stepMs : 0;
    m_doneCaption = doneCaption;
    m_running = true;
    // A job of no steps still shows a full bar rather than Qt's busy indicator.
    pbProgress->setRange(0, m_total > 0 ? m_total : 1);
    btStop->setEnabled(true);
    lbOutcome->clear();
    showOutcomeControls(false);
    // Resets the done count and the time left; for example, 10 steps of 1500 ms show 15000 ms.
    SetDone(0);
    // The window is centred only when it is not already shown, so a window the user moved stays
    // where it is across restarts.
    if (!isVisible() && parentWidget()) {
        adjustSize();
        const QRect owner = parentWidget()->frameGeometry();
        // Moves the window's centre onto the centre of the owner's frame.
        move(owner.center() - rect().center());
    }
    show();
    raise();
}

void TfrProgress::SetDone(int done) {
    // The count is clamped to 0..m_total; for example, 12 done of 10 shows 10.
    m_done = qBound(0, done, m_total);
    // With no steps the range is 0..1 and the value 1, so the bar is full.
    pbProgress->setValue(m_total > 0 ? m_done : 1);
    lbDone->setText(DoneText());
    // The product is computed in 64 bits so large totals times step times do not overflow int.
    SetTimeLeftMs(qint64(m_total - m_done) * m_stepMs);
}

void TfrProgress::SetTotal(int total) {
    m_total = total > 0 ? total : 0;
    pbProgress->setRange(0, m_total > 0 ? m_total : 1);
    // Re-clamps the current count to the new total and recomputes the time left from it.
    SetDone(m_done);
}

void TfrProgress::SetSecondsLeft(int seconds) {
    SetTimeLeftMs(qint64(seconds) * 1000);
}

void TfrProgress::SetTimeLeftMs(qint64 ms) {
    // Rounded up: one step of 1500 ms still due is "0:02", never "0:01" or "0:00".
    lbSecondsLeft->setText(QStringLiteral("Осталось: ") + MinutesSeconds(ms));
}

void TfrProgress::SetInfo(const QString &text) {
    lbInfo->setText(text);
    // An empty text hides the line instead of leaving a blank gap.
    lbInfo->setVisible(!text.isEmpty());
}

void TfrProgress::SetDetail(const QString &text) {
    lbDetail->setText(text);
    lbDetail->setVisible(!text.isEmpty());
}

QString TfrProgress::DoneText() const {
    // For example, "caption: 3 из 10".
    return QStringLiteral("%1: %2 из %3").arg(m_doneCaption).arg(m_done).arg(m_total);
}

QString TfrProgress::SecondsLeftText() const {
    // Returns the label exactly as shown, with its prefix.
    return lbSecondsLeft->text();
}
QString TfrProgress::InfoText() const {
    return lbInfo->text();
}
QString TfrProgress::DetailText() const {
    return lbDetail->text();
}
QString TfrProgress::OutcomeText() const {
    return lbOutcome->text();
}

void TfrProgress::Finish() {
    m_running = false;
    // Hides the window without showing an outcome; a later Stop click or close emits nothing.
    btStop->setEnabled(false);
    hide();
}

void TfrProgress::ShowOutcome(const QString &text) {
    // Stops the job's Stop path as Finish does, but keeps the window shown with the outcome and
    // its buttons.
    m_running = false;
    btStop->setEnabled(false);
    lbOutcome->setText(text);
    showOutcomeControls(true);
    show();
    raise();
}

void TfrProgress::btStopClick() {
    // A second click, or a close after the job ended, emits nothing.
    if (!m_running)
        return;
    m_running = false;
    btStop->setEnabled(false);
    emit stopRequested();
}

void TfrProgress::closeEvent(QCloseEvent *event) {
    btStopClick();
    // Closing always goes ahead; a running job is asked to stop first.
    event->accept();
}
