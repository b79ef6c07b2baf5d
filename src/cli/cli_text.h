#pragma once
// The plain-text result lines: one line per thing, so a script can grep them.
#include <QString>

#include "cli_json.h"

// "БС:240 АЛ:2: отличается: nam (Название): в проекте "a", в устройстве "b"; ..." and the
// other kinds as the check window words them.
QString CheckRowLine(const CheckRow &row);
// "ПД:250 Ub 12.1 В", "БС:240 Ube (EAST) 12.0 В, Ubw (WEST) 12.1 В",
// "БС:240 АЛ:5 Uk 10.0 В, Utk 24.0 В, Usp 3.0 В".
QString VoltagesLine(const VoltageReading &reading);
// "pd.cfg 1234"
QString FileEntryLine(const FileEntry &entry);
