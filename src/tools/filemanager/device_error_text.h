#pragma once
// A device's ERROR_ reply to a file command in plain Russian words, for the file manager's
// log and for whoever waits for an upload to arrive.
#include <QByteArray>
#include <QString>

// "ERROR_OPEN_FILE" -> "файл не найден на устройстве"; a code the devices are not known to
// send is shown as it came, after "устройство ответило".
QString DeviceErrorReason(const QByteArray &reply);
