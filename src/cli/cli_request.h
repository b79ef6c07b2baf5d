#pragma once
// What talvikctl was asked, once its command line has been read: the global options and
// the one subcommand with its arguments, or help, the version line, or a usage error.
#include <QString>

#include "network_write/firmware_update.h"

enum class CliCommand { None, Scan, Read, Write, Check, Files, Firmware, Voltages };
enum class FilesAction { Ls, Get, Put, Rm, Format, Reboot };

struct CliGlobals {
    int com = -1;    // -1: the settings file's
    QString device;  // a serial device path instead of a COM number
    int baud = 0;    // 0: the settings file's
    int addr = -1;   // -1: the settings file's
    bool json = false;
    bool quiet = false;
};

struct CliRequest {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    CliGlobals globals;
    CliCommand command = CliCommand::None;
    // Kind::Error: the message (without "talvikctl: ") and the command whose help it points to.
    QString error;

    // The subcommand's arguments; each uses the ones it names.
    bool hasRange = false; // scan FROM-TO, read --range
    int from = 0;
    int to = 0;
    QString output;       // -o FILE (read, files get)
    bool yes = false;     // write, files format
    bool confirmed = false;
    QString file;         // write/check FILE, files put FILE, firmware FILE
    int address = 0;      // files, firmware, voltages
    int port = 0;         // voltages PORT; 0: none
    FilesAction filesAction = FilesAction::Ls;
    QString name;         // files get/rm NAME, files put [NAME]
    FirmwareTarget target = FirmwareTarget::Pd;
};

// "scan", "read" ...; empty for None.
QString CommandName(CliCommand command);
// The command a word names; None for any other word.
CliCommand CommandNamed(const QString &word);
