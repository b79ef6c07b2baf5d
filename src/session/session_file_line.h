#pragma once
// The file manager sends on the session's port, through its command exchange (so its
// frames carry the PC's own address), and closes and reopens that port around a reboot.
// A frame goes out only while the line is free or held by the file manager's job: a
// repeat or a part still due after its job ended must not talk over the next job.
#include <functional>

#include "command_exchange.h"
#include "device_protocol.h"
#include "TCommPort.h"
#include "filemanager/file_manager_io.h"
#include "session.h"

class SessionFileLine : public FileManagerLine {
public:
    SessionFileLine(Session &session, std::function<bool()> mayUseLine)
        : m_session(session), m_mayUseLine(std::move(mayUseLine)) {}
    bool SendFrame(uint8_t address, const QByteArray &payload) override {
        if (!m_mayUseLine())
            return false;
        return m_session.protocol().Exchange().SendFrame(address, payload);
    }
    // The file manager closes the port only around a PD's reboot: the port watch then
    // brings it back when the PD's device is there again, even when the window is closed
    // during the wait or the PD takes longer than the wait.
    bool SetPortOpen(bool open) override {
        if (open)
            return m_session.SetPortOpen(true);
        m_session.ClosePortUntilDeviceReturns();
        return true;
    }
    int LineBaud() const override { return m_session.ComPort().GetBaud(); }

private:
    Session &m_session;
    std::function<bool()> m_mayUseLine;
};
