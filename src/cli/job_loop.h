#pragma once
// Runs the event loop until the job says it is over, with the exit code it ends with. A job
// that is over before the loop starts (it failed at once) returns without running it.
#include <QEventLoop>

class JobLoop {
public:
    void Finish(int exitCode) {
        if (m_done)
            return;
        m_done = true;
        m_code = exitCode;
        m_loop.quit();
    }
    bool Done() const { return m_done; }
    int Exec() {
        if (!m_done)
            m_loop.exec();
        return m_code;
    }

private:
    QEventLoop m_loop;
    bool m_done = false;
    int m_code = 0;
};
