#pragma once
// A local file to send (files put, firmware): refused before the port is touched when
// it is missing, a folder or unreadable.
#include <QString>

// Empty when the file can be sent; otherwise why not, as one line.
QString InputFileProblem(const QString &path);
