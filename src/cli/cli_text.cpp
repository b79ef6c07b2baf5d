/*
 * Words check rows, voltage readings and file entries as single plain-text lines for output
 * without --json. Labels are in Russian and volts have one decimal.
 */
#include "cli_text.h"

#include <QStringList>

namespace {
QString U(const std::string &utf8) {
    return QString::fromStdString(utf8);
}
QString V(float volts) {
    // Uses fixed notation with one decimal, so 12.149 prints as "12.1 В".
    return QString::number(double(volts), 'f', 1) + QStringLiteral(" В");
}
} // namespace

QString CheckRowLine(const CheckRow &row) {
    QString line = U(row.record) + QStringLiteral(": ") + U(RowState(row));
    QStringList fields;
    for (const FieldDifference &f : row.fields)
        fields << QStringLiteral("%1: в проекте \"%2\", в устройстве \"%3\"")
                      .arg(U(FieldLabel(row, f)), U(f.project), U(f.device));
    // A row without field differences ends after its state, with no trailing colon.
    if (!fields.isEmpty())
        line += QStringLiteral(": ") + fields.join(QStringLiteral("; "));
    return line;
}

QString VoltagesLine(const VoltageReading &r) {
    const float *v = r.values;
    switch (r.kind) {
    case VoltageReading::Kind::Pd:
        return QStringLiteral("ПД:%1 Ub %2").arg(r.address).arg(V(v[0]));
    case VoltageReading::Kind::Bc:
        // Both voltages go through one arg call, so a "%" inside a formatted value cannot be taken
        // as a placeholder.
        return QStringLiteral("БС:%1 Ube (EAST) %2, Ubw (WEST) %3").arg(r.address).arg(V(v[0]), V(v[1]));
    case VoltageReading::Kind::Al:
        return QStringLiteral("БС:%1 АЛ:%2 Uk %3, Utk %4, Usp %5")
            .arg(r.address)
            .arg(r.port)
            .arg(V(v[0]), V(v[1]), V(v[2]));
    }
    return {};
}

QString FileEntryLine(const FileEntry &entry) {
    return QStringLiteral("%1 %2").arg(entry.name).arg(entry.size);
}
