/*
 * Builds the log texts about a port failing to open and its device leaving and returning. Both
 * open-failure entry points share one formatter keyed by the port's display name, so a COM number
 * and a device path get the same wording; the rest fill a COM number into a fixed message.
 */
#include "port_texts.h"

#include "serial_device.h"

namespace {
// "Не удалось открыть порт <name>: <why>"; `path` is named after the reason when given.
QString OpenFailureFor(const QString &portName, OpenError error, const QString &path) {
    const QString head = QStringLiteral("Не удалось открыть порт %1").arg(portName);
    // The path goes in parentheses after the reason, and is left out when empty.
    const QString where = path.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(path);
    switch (error) {
    // No failure gives an empty string, so there is nothing to log.
    case OpenError::None:
        return {};
    case OpenError::NotFound:
        return head + QStringLiteral(": устройство не найдено") + where;
    case OpenError::Busy:
        return head + QStringLiteral(": порт занят другой программой") + where;
    case OpenError::AccessDenied:
        // Only the rights case adds advice, placed after the path.
        return head + QStringLiteral(": нет доступа") + where +
               QStringLiteral(". Добавьте пользователя в группу dialout (sudo usermod -aG dialout $USER) "
                              "и войдите в систему заново");
    // Falls out of the switch to the generic reason below, as would any value outside these cases.
    case OpenError::Other:
        break;
    }
    return head + QStringLiteral(": это не последовательный порт или он не отвечает") + where;
}
} // namespace

QString OpenFailureText(int comNumber, OpenError error, const QString &path) {
    return OpenFailureFor(QStringLiteral("COM%1").arg(comNumber), error, path);
}

QString DeviceOpenFailureText(const QString &devicePath, OpenError error) {
    // The name already is the path, so no path is repeated after the reason.
    return OpenFailureFor(devicePath, error, {});
}

QString DeviceGoneText(int comNumber) {
    return QStringLiteral("Порт COM%1 закрыт: устройство отключено. Порт откроется сам, когда устройство "
                          "появится снова")
        .arg(comNumber);
}

QString DeviceBackText(int comNumber) {
    return QStringLiteral("Порт COM%1 открыт снова: устройство подключено").arg(comNumber);
}

QString OtherDeviceText(int comNumber, const QString &path) {
    // The first arg fills %1 with the number, the second fills %2 with the path.
    return QStringLiteral("Порт COM%1 не открыт снова: на месте его устройства (%2) теперь другое. Порт откроется, "
                          "когда вернётся прежнее устройство")
        .arg(comNumber)
        .arg(path);
}
