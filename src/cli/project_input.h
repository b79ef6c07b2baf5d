#pragma once
// A project file named on the command line, opened as the session's project. Missing,
// empty, unreadable or not a project at all is refused before anything goes on the line.
#include <QString>

class Session;

// Empty when the project is open; otherwise why not, as one line.
QString OpenProjectFile(Session &session, const QString &path);
