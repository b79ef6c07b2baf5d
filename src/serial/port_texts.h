#pragma once
// What the main log says about the port: why it did not open, and that it followed its
// device away and back. One place, so every caller words it the same.
#include <QString>

enum class OpenError;

// "Не удалось открыть порт COM3: ..." with the reason (not found, busy, no rights) and the path tried.
QString OpenFailureText(int comNumber, OpenError error, const QString &path);
// The same for a port given by its device path: "Не удалось открыть порт /dev/ttyUSB0: ...".
QString DeviceOpenFailureText(const QString &devicePath, OpenError error);
QString DeviceGoneText(int comNumber);
QString DeviceBackText(int comNumber);
// The port's path is back, but with another device behind it (a terminal that took a
// freed pseudo-terminal number): the port stays closed until its own device returns.
QString OtherDeviceText(int comNumber, const QString &path);
