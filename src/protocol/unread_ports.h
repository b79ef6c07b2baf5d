#pragma once
// AL ports of a BC whose configuration a sweep asked for and never got. Until such a port
// is read, nothing may take the project's silence about it for "no line there": a network
// write that cleared it would erase a working line in the device.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class UnreadPorts {
public:
    void Mark(uint8_t bc, uint8_t prt) { m_ports.insert({bc, prt}); }
    void MarkRead(uint8_t bc, uint8_t prt) { m_ports.erase({bc, prt}); }
    bool Contains(uint8_t bc, uint8_t prt) const { return m_ports.count({bc, prt}) != 0; }
    bool Empty() const { return m_ports.empty(); }
    void Clear() { m_ports.clear(); }
    // The unread ports of one BC, ascending.
    std::vector<uint8_t> PortsOf(uint8_t bc) const;
    // Every unread port as (BC address, port), by address then port.
    const std::set<std::pair<uint8_t, uint8_t>> &All() const { return m_ports; }

private:
    std::set<std::pair<uint8_t, uint8_t>> m_ports;
};
