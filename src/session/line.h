#pragma once
// One job on the line at a time. The bus is half-duplex and the devices answer whoever
// asked last: two conversations interleaved lose frames (a SET lost in a collision is
// never repeated) and hand one job's replies to another. So every activity that talks to
// the devices takes the line before its first frame and gives it back at its end, whatever
// the end is (done, failed, stopped, its window closed, the project replaced, the port lost).
//
// While a job holds the line, Take() for another job is refused with one main-log line
// naming what runs ("Линия занята: идёт запись проекта в TALVIK"). Voltage polling is the
// exception: it never holds the line against anyone; it sends only while the line is free
// (PollMaySend) and so pauses while another job runs and resumes after.
#include <QObject>
#include <QString>

#include "protocol_log.h"

enum class LineJob {
    None,
    Read,          // a device read with its repeats (PD, BC, AL)
    AlSweep,       // reading all 16 AL lines of a BC into the project
    Scan,          // the bus scan
    VoltagePoll,   // the voltage windows' polling and measurements (never refused, yields)
    FileCommand,   // a file-manager command or transfer
    Firmware,      // a firmware upload through the file manager
    NetworkWrite,  // the network write, from its first command through its "pd.cfg" upload
    NetworkCheck,  // checking the network against the project
    NetworkRead,   // reading the whole network into a new project
    ScenarioRead,  // a scenario read from the PD
    ScenarioWrite, // a scenario written to the PD
};

// The refusal line (and tooltip) for a line held by `holder`; empty for None.
QString LineBusyText(LineJob holder);

class Line : public QObject {
    Q_OBJECT
public:
    explicit Line(LogSink log, QObject *parent = nullptr);

    // Takes the line for `job`. True when it was free. Otherwise (held by any job, one of
    // the same kind too) logs LineBusyText(Holder()) once and returns false. A job that
    // holds the line sends its next frames without taking it again (Holds()).
    // VoltagePoll is never refused and never takes: use PollMaySend().
    bool Take(LineJob job);
    // Whether Take(job) would succeed; logs nothing.
    bool CanTake(LineJob job) const;
    // Gives the line back; ignored unless `job` holds it (a late end of a job that was
    // already aborted must not free the line under the next one).
    void Release(LineJob job);
    // Ends whatever holds the line (the port was lost, the program stops): emits
    // abortRequested(holder) so its owner stops, then frees the line.
    void Abort();

    LineJob Holder() const { return m_holder; }
    bool IsBusy() const { return m_holder != LineJob::None; }
    bool Holds(LineJob job) const { return m_holder == job && job != LineJob::None; }
    // Voltage polling may send its next request: nobody else holds the line.
    bool PollMaySend() const { return m_holder == LineJob::None; }
    // The tooltip for a control that would start a job: why it is disabled; empty when free.
    QString BusyText() const { return LineBusyText(m_holder); }

signals:
    // The holder changed (taken, released, aborted): controls that start jobs follow.
    void changed(LineJob holder);
    // The owner of `job` must stop it now; the line is free once this returns.
    void abortRequested(LineJob job);

private:
    LogSink m_log;
    LineJob m_holder = LineJob::None;
};
