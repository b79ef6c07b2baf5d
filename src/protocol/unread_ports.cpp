/*
 * Collects one BC's unread ports: the pairs sort by BC first, so they sit together.
 */
#include "unread_ports.h"

std::vector<uint8_t> UnreadPorts::PortsOf(uint8_t bc) const {
    std::vector<uint8_t> out;
    for (auto it = m_ports.lower_bound({bc, 0}); it != m_ports.end() && it->first == bc; ++it)
        out.push_back(it->second);
    return out;
}
