#pragma once
// What the protocol shows a window, caught for the command line: scanner lines and the
// voltage replies. Everything else keeps ProtocolView's do-nothing default.
#include <QStringList>
#include <functional>

#include "protocol_view.h"

class CliView : public ProtocolView {
public:
    std::function<void(const QString &line)> onScanLine;
    std::function<void(float ub)> onPdVoltage;
    std::function<void(float east, float west)> onBcVoltages;
    std::function<void(float uk, float utk, float uspk)> onAlVoltages;

    QStringList ScanLines() const override { return m_lines; }
    void AppendScanLine(const QString &line) override {
        m_lines << line;
        if (onScanLine)
            onScanLine(line);
    }
    void ShowPdSupplyVoltage(float ub) override {
        if (onPdVoltage)
            onPdVoltage(ub);
    }
    void ShowBcLineVoltages(float east, float west) override {
        if (onBcVoltages)
            onBcVoltages(east, west);
    }
    void ShowAlVoltages(AlVoltageSet, float a, float b, float c) override {
        if (onAlVoltages)
            onAlVoltages(a, b, c);
    }

private:
    QStringList m_lines;
};
