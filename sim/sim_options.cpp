/*
 * Parses command-line words into SimOptions in order. A word starting with "--" that contains '='
 * is split at its first '=', and otherwise the value is taken from the following word. Each option
 * is a flag, a bounded whole number, a share between 0 and 1, a path, or a WORD:N pair. The first
 * unknown or bad word stops parsing, leaving a message in error and returning false. Once all
 * words parse, the fault seed is copied from o.seed, so --seed counts wherever it appears.
 */
#include "sim_options.h"

#include <charconv>
#include <type_traits>

namespace {
// from_chars must consume the whole string and the bounds are inclusive. With bounds 0..10000,
// "20x", " 5" and "+5" all fail, and so does "-1".
bool ToInt(const std::string &s, long long lo, long long hi, long long &out) {
    const char *end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// The number must use every character. stod throws on text that is not a number or is out of
// range, and that throw becomes false. "nan" parses but fails both comparisons, so it is refused.
// out may already hold the parsed value when false is returned.
bool ToShare(const std::string &s, double &out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && out >= 0.0 && out <= 1.0;
    } catch (...) {
        return false;
    }
}
}  // namespace

bool ParseSimOptions(const std::vector<std::string> &args, SimOptions &o, std::string &error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Only "--" words are split, so "-h=1" stays a single unknown name. "--project=a=b" splits
        // at the first '=', giving the value "a=b".
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // An inline value consumes no word. Otherwise i advances past the value, so the value is
        // never read as an option.
        auto next = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto number = [&](long long lo, long long hi, auto &field) -> bool {
            long long v = 0;
            if (!next())
                return false;
            if (!ToInt(value, lo, hi, v)) {
                error = name + ": expected a whole number " + std::to_string(lo) + ".." + std::to_string(hi);
                return false;
            }
            // The value is cast to the field's own type only after it passed the range check.
            field = static_cast<std::remove_reference_t<decltype(field)>>(v);
            return true;
        };
        auto share = [&](double &field) -> bool {
            if (!next())
                return false;
            if (!ToShare(value, field)) {
                error = name + ": expected a share between 0 and 1";
                return false;
            }
            return true;
        };
        bool ok = true;
        if (name == "--help" || name == "-h") {
            o.help = true;
        } else if (name == "--trace") {
            o.trace = true;
        } else if (name == "--half-duplex") {
            o.halfDuplex = true;
        } else if (name == "--turnaround") {
            ok = number(0, 10000, o.turnaroundMs);
        } else if (name == "--part-delay") {
            ok = number(0, 600000, o.partDelayMs);
        } else if (name == "--project") {
            // The comma expression stores the value and yields true, so ok follows only next().
            ok = next() && (o.project = value, true);
        } else if (name == "--device") {
            ok = next() && (o.device = value, true);
        } else if (name == "--files-dir") {
            ok = next() && (o.filesDir = value, true);
        } else if (name == "--ports-dir") {
            ok = next() && (o.portsDir = value, true);
        } else if (name == "--dump") {
            ok = next() && (o.dump = value, true);
        } else if (name == "--com") {
            ok = number(1, 255, o.com);
        } else if (name == "--baud") {
            ok = number(50, 4000000, o.baud);
        } else if (name == "--seed") {
            ok = number(0, 4294967295LL, o.seed);
        } else if (name == "--reply-delay") {
            ok = number(0, 600000, o.replyDelayMs);
        } else if (name == "--set-delay") {
            ok = number(0, 600000, o.setDelayMs);
        } else if (name == "--drop-command") {
            // WORD:N, the first N requests beginning with WORD.
            ok = next();
            // The last colon separates the count, so a word may itself contain colons: "A:B:3"
            // drops the first 3 requests beginning with "A:B". A colon at position 0 means an
            // empty word and is refused.
            const size_t colon = value.rfind(':');
            long long count = 0;
            // When next() has failed, ok is false and this check is skipped; the loop then returns
            // false with the message next() set.
            if (ok && (colon == std::string::npos || colon == 0 || !ToInt(value.substr(colon + 1), 1, 1000000, count))) {
                error = name + ": expected WORD:N, e.g. SETZONE:3";
                return false;
            }
            if (ok) {
                o.faults.dropCommand = value.substr(0, colon);
                o.faults.dropCommandCount = size_t(count);
            }
        } else if (name == "--reboot-silence") {
            ok = number(0, 3600, o.rebootSilenceS);
        } else if (name == "--drop") {
            ok = share(o.faults.dropShare);
        } else if (name == "--drop-reply") {
            // WORD:N, the first N replies beginning with WORD.
            ok = next();
            // Same WORD:N rules as --drop-command, applied to the reply fault.
            const size_t colon = value.rfind(':');
            long long count = 0;
            if (ok && (colon == std::string::npos || colon == 0 || !ToInt(value.substr(colon + 1), 1, 1000000, count))) {
                error = name + ": expected WORD:N, e.g. OK_UPLOAD_PART:4";
                return false;
            }
            if (ok) {
                o.faults.dropWord = value.substr(0, colon);
                o.faults.dropWordCount = size_t(count);
            }
        } else if (name == "--corrupt") {
            ok = share(o.faults.corruptShare);
        } else if (name == "--noise") {
            ok = share(o.faults.noiseShare);
        } else if (name == "--split") {
            ok = number(0, 1600, o.faults.splitBytes);
        } else if (name == "--split-gap") {
            long long ms = 0;
            // The milliseconds go through a local and are stored even when parsing fails, in which
            // case splitGap becomes zero just before false is returned.
            ok = number(0, 10000, ms);
            o.faults.splitGap = std::chrono::milliseconds(ms);
        } else if (name == "--mute") {
            int adr = 0;
            // Every --mute appends its address, so a repeated address appears twice in the list.
            ok = number(1, 254, adr);
            if (ok)
                o.mute.push_back(adr);
        } else {
            error = "unknown option " + name;
            return false;
        }
        if (!ok)
            return false;
    }
    // This runs only after every word parsed, so the fault seed follows --seed wherever it
    // appears.
    o.faults.seed = o.seed;
    return true;
}

// Returns fixed help text. The defaults it quotes are written in the text, not read from
// SimOptions.
std::string SimUsage() {
    return R"(Usage: talvik-sim [options]

A simulated TALVIK network (one PD and its BC units) answering the configurator's frames
on a pseudo-terminal registered as COM<N>, or on a serial device given by path.
On start it prints one line "COM<N> -> <pty path>" (or "DEVICE -> <path>").
Stops on SIGINT or SIGTERM and removes its COM link; SIGUSR1 writes the --dump file.

Network:
  --project FILE        devices hold this project file's configuration
                        (default: a demo network: PD 250, BC 238 with 4 AL, BC 240 with 2)
  --files-dir DIR       folder holding each device's disk (PD250/, BC238/, ...);
                        default: a temporary folder removed on exit
  --reboot-silence S    seconds a device stays silent after REBOOT (default 60)
  --dump FILE           write the devices' configuration as a project file at start (before the
                        COM line), on SIGUSR1 and on exit
  --mute ADDR           this device hears but never answers (repeatable)

Line:
  --device PATH         attach to this serial device or pseudo-terminal instead of making one
  --com N               register the pseudo-terminal as COM<N> (default: the lowest free number);
                        takes over a link a killed simulator left, never a running one's
  --ports-dir DIR       folder of the COM<N> links (default: ports/ beside the settings file)
  --baud RATE           line speed for pacing and for --device (default 19200); 10 bits a byte
  --reply-delay MS      pause before each reply (default 0)
  --set-delay MS        time a device takes to store a record before it answers a SET command
                        (SETSETTING, SETDEVICE, SETZONE, SETNOTIFY), on top of --reply-delay
  --half-duplex         one transmission on the line at a time, as on RS485, paced by --baud at
                        10 bits a byte; bytes the PC sends while a device answers garble both
                        frames (their CRC fails), and the reverse
  --turnaround MS       with --half-duplex: a device's pause between the end of a request and
                        the start of its reply (default 2)
  --part-delay MS       time a device needs to store an upload part before it answers (default 0)
  --trace               print every frame both ways on stderr

Faults (reproducible with --seed):
  --seed S              seed of every random choice (default 1)
  --drop SHARE          share 0..1 of replies never sent
  --drop-reply WORD:N   the first N replies beginning with WORD are never sent
                        (OK_UPLOAD_PART:4: an upload part and its three resends go unanswered)
  --drop-command WORD:N the first N requests beginning with WORD never reach the device: it
                        neither acts nor answers (SETZONE:3: three lost zone writes)
  --corrupt SHARE       share 0..1 of replies with one byte changed
  --noise SHARE         share 0..1 of replies preceded by 1..8 junk bytes
  --split BYTES         send replies in pieces of at most BYTES bytes
  --split-gap MS        pause between those pieces
  --help                this text
)";
}
