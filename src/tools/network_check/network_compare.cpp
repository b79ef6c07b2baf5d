/*
 * Sets what the network devices reported against what the project holds and turns the result into
 * a report of rows. Each record is written to text with its builder and split into key/value
 * pairs, using key lists taken from the default record of each kind, so fields are compared as
 * text in key order. CompareNetwork checks the PD first, then each BC unit that was read and is
 * also in the project, with its 16 ports, and last any project lines whose BC address the project
 * lacks. The remaining functions render a report in Russian: its summary line, each row's state
 * and each field's label.
 */
#include "network_compare.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

// A record builder writes the record's text into the buffer and returns how many characters it
// wrote.
template <class Record> using Builder = int (*)(const Record &, char *, uint16_t);

// Builds into a stack buffer of kRecordBufferSize and keeps exactly the n characters the builder
// reports, so no terminator is needed.
template <class Record> std::string TextOf(const Record &r, Builder<Record> build) {
    char buf[kRecordBufferSize];
    const int n = build(r, buf, sizeof buf);
    return std::string(buf, size_t(n));
}
std::string TextOf(const PdSettings &r) {
    return TextOf(r, BuildSettingRecord);
}
std::string TextOf(const BcUnit &r) {
    return TextOf(r, BuildDeviceRecord);
}
std::string TextOf(const AlLine &r) {
    return TextOf(r, BuildZoneRecord);
}

// The keys of a record kind in their order, taken from its default record: its names are
// empty, so every key stands behind the '{', a blank or ", ".
std::vector<std::string> KeysOf(const std::string &defaultText) {
    std::vector<std::string> keys;
    // A key runs of lowercase letters and digits and must end in ':'; for "{adr:0, nam:}" this
    // yields "adr" after the '{' and "nam" after the blank, while "00:00" behind a blank is
    // skipped because it starts with a digit.
    for (size_t i = 0; i < defaultText.size(); ++i) {
        const char before = i == 0 ? '\0' : defaultText[i - 1];
        if (before != '{' && before != ' ')
            continue;
        size_t end = i;
        while (end < defaultText.size() && (std::islower(static_cast<unsigned char>(defaultText[end])) ||
                                            std::isdigit(static_cast<unsigned char>(defaultText[end]))))
            ++end;
        // A key begins with a letter; the "00:00" of a date does not.
        if (end > i && end < defaultText.size() && defaultText[end] == ':' &&
            std::islower(static_cast<unsigned char>(defaultText[i])))
            keys.push_back(defaultText.substr(i, end - i));
    }
    return keys;
}

const std::vector<std::string> &KeysFor(const std::string &text) {
    // The table is built once, on the first call, and is keyed by the text before the '{' (for
    // example "device:"); notify records have no TextOf overload, so their default text is built
    // here directly.
    static const std::map<std::string, std::vector<std::string>> keys = [] {
        std::map<std::string, std::vector<std::string>> m;
        PdSettings s;
        InitSettingRecord(s);
        m["setting:"] = KeysOf(TextOf(s));
        BcUnit b;
        InitDeviceRecord(b);
        m["device:"] = KeysOf(TextOf(b));
        AlLine a;
        InitZoneRecord(a);
        m["zone:"] = KeysOf(TextOf(a));
        NotifyScenario n;
        InitNotifyRecord(n);
        char buf[kRecordBufferSize];
        BuildNotifyRecord(n, buf, sizeof buf);
        m["notify:"] = KeysOf(buf);
        return m;
    }();
    // Text with no '{' or with an unknown prefix gets this empty list, and RecordFields then
    // returns no fields for it.
    static const std::vector<std::string> none;
    const size_t brace = text.find('{');
    if (brace == std::string::npos)
        return none;
    const auto it = keys.find(text.substr(0, brace));
    return it == keys.end() ? none : it->second;
}

// Names a port under its unit, for example "БС:238" and 4 give "БС:238 АЛ:4".
std::string Port(const std::string &bc, int prt) {
    return bc + " АЛ:" + std::to_string(prt);
}

template <class Record>
void AddDifferences(std::vector<CheckRow> &rows, const std::string &name, const Record &project, const Record &device) {
    const auto mine = RecordFields(TextOf(project));
    const auto theirs = RecordFields(TextOf(device));
    CheckRow row{name, RowKind::Differs, {}, {}};
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
        if (mine[i].second != theirs[i].second)
            row.fields.push_back({mine[i].first, mine[i].second, theirs[i].second});
    if (!row.fields.empty())
        rows.push_back(std::move(row));
}

// Rows for a request that gave no record; true when there is a record to compare.
template <class Record> bool Answered(CheckReport &report, const std::string &name, const DeviceRead<Record> &read) {
    switch (read.state) {
    case ReadState::Answered:
        return true;
    case ReadState::NoAnswer:
        report.rows.push_back({name, RowKind::NoAnswer, {}, {}});
        break;
    case ReadState::Refused:
        report.rows.push_back({name, RowKind::Refused, {}, read.error});
        break;
    case ReadState::NotRead:
        report.complete = false;
        ++report.notRead;
        break;
    }
    return false;
}

// Linear search; the first line with this address and port wins.
const AlLine *ProjectLine(const ProjectRecords &p, uint8_t adr, int prt) {
    for (const AlLine &l : p.lines)
        if (l.adr == adr && l.prt == prt)
            return &l;
    return nullptr;
}

const BcUnit *ProjectBc(const ProjectRecords &p, uint8_t adr) {
    for (const BcUnit &b : p.bcs)
        if (b.adr == adr)
            return &b;
    return nullptr;
}

void ComparePorts(CheckReport &report, const ProjectRecords &project, const BcRead &bc, const std::string &name) {
    // A port that did not answer or refused gets its row from Answered; when neither the project
    // nor the device has a line there, nothing is added.
    for (int prt = 1; prt <= 16; ++prt) {
        const DeviceRead<AlLine> &read = bc.ports[size_t(prt - 1)];
        const std::string port = Port(name, prt);
        if (!Answered(report, port, read))
            continue;
        const AlLine *mine = ProjectLine(project, bc.adr, prt);
        const bool theirs = read.record.num != 0; // zone 0: no line on this port
        if (mine && theirs)
            AddDifferences(report.rows, port, *mine, read.record);
        else if (mine)
            report.rows.push_back({port, RowKind::OnlyInProject, {}, "зона " + std::to_string(mine->num)});
        else if (theirs)
            report.rows.push_back({port, RowKind::OnlyInDevice, {}, "зона " + std::to_string(read.record.num)});
    }
}

// The record kind comes from the row name: "АЛ:" anywhere means a zone, a name starting with "БС:"
// means a unit, and anything else (the "ПД:" rows) means settings.
std::string KindOf(const std::string &record) {
    if (record.find("АЛ:") != std::string::npos)
        return "zone";
    if (record.rfind("БС:", 0) == 0)
        return "device";
    return "setting";
}

} // namespace

// Copies the first bcCount units and alCount lines out of the project's arrays, so the report no
// longer depends on the project.
ProjectRecords RecordsOf(const Project &p) {
    ProjectRecords r;
    r.pd = p.settings;
    r.bcs.assign(p.bcUnits, p.bcUnits + p.bcCount);
    r.lines.assign(p.alLines, p.alLines + p.alCount);
    return r;
}

std::vector<std::pair<std::string, std::string>> RecordFields(const std::string &text) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::vector<std::string> &keys = KeysFor(text);
    const size_t close = text.rfind('}');
    if (keys.empty() || close == std::string::npos)
        return out;
    // The '{' is known to exist here, because KeysFor returned a non-empty list only for text that
    // has one.
    size_t at = text.find('{') + 1;
    for (size_t k = 0; k < keys.size(); ++k) {
        const std::string key = keys[k] + ":";
        if (text.compare(at, key.size(), key) != 0)
            break; // not what this record's builder writes
        const size_t value = at + key.size();
        // The last key's value runs up to the final '}'.
        size_t end = close, next = close;
        if (k + 1 < keys.size()) {
            // The next key follows ", " (or a lone blank, as "pad" does behind "byp").
            const size_t found = text.find(" " + keys[k + 1] + ":", value);
            if (found == std::string::npos || found > close)
                break;
            end = found > value && text[found - 1] == ',' ? found - 1 : found;
            next = found + 1;
        }
        out.emplace_back(keys[k], text.substr(value, end - value));
        // next points past the blank, exactly at the next key, so the compare at the top of the
        // loop matches it.
        at = next;
    }
    return out;
}

CheckReport CompareNetwork(const ProjectRecords &project, const NetworkRecords &network) {
    CheckReport report;
    // The PD row is named from the project's PD address, not from the address that answered.
    const std::string pdName = "ПД:" + std::to_string(project.pd.adr);
    if (Answered(report, pdName, network.pd))
        AddDifferences(report.rows, pdName, project.pd, network.pd.record);
    for (const BcRead &bc : network.bcs) {
        const BcUnit *mine = ProjectBc(project, bc.adr);
        if (!mine)
            continue; // only the project's units are read
        const std::string name = "БС:" + std::to_string(bc.adr);
        // A unit that gave no record was not asked for its ports: its own row says so.
        if (!Answered(report, name, bc.unit)) {
            // A unit that was never asked counts 1 for itself plus 16 for its ports, 17 requests
            // in all.
            if (bc.unit.state == ReadState::NotRead)
                report.notRead += 16; // its ports were never asked either
            continue;
        }
        AddDifferences(report.rows, name, *mine, bc.unit.record);
        ComparePorts(report, project, bc, name);
    }
    // Lines filed under an address no unit of the project has were never asked for; a
    // report that left them out would call them matching.
    for (const AlLine &line : project.lines)
        if (!ProjectBc(project, line.adr))
            report.rows.push_back({Port("БС:" + std::to_string(line.adr), line.prt),
                                   RowKind::NotChecked,
                                   {},
                                   "зона " + std::to_string(line.num)});
    return report;
}

// Counts only rows of kind NotChecked.
int CheckReport::notChecked() const {
    return int(
        std::count_if(rows.begin(), rows.end(), [](const CheckRow &r) { return r.kind == RowKind::NotChecked; }));
}

std::string FieldCaption(const std::string &recordKind, const std::string &key) {
    static const std::map<std::string, std::string> common = {
        {"rss", "Скорость RS485"},         {"rsl", "Логи в RS485"},
        {"mic", "Микрофона, %"},           {"spk", "Динамика, %"},
        {"sps", "Служебных сигналов, %"},  {"etp", "Эхоподавление, тип"},
        {"el1", "Время срабатывания, мс"}, {"el2", "Время запаздывания, мс"},
    };
    static const std::map<std::string, std::map<std::string, std::string>> byKind = {
        {"setting",
         {{"adr", "Адрес ПД в сети"},
          {"mst", "Статус"},
          {"ubs", "Установить Ub"},
          {"drw", "Направление ПД"},
          {"usb", "Режим USB"},
          {"mlk", "Включение микрофона"},
          {"ers", "Уведомление неисправности"},
          {"aru", "АРУ включено"},
          {"arl", "Уровень сигнала, %"},
          {"ton", "АРУ, время срабатывания, мс"},
          {"tof", "АРУ, время запаздывания, мс"},
          {"spd", "Детектор речи"},
          {"spl", "Уровень детектора речи, %"},
          {"nam", "Название проекта"}}},
        {"device",
         {{"adr", "Адрес БС в сети"},
          {"nam", "Описание БС"},
          {"ube", "Установить Ub, EAST"},
          {"ubw", "Установить Ub, WEST"},
          {"byp", "Режим BYPASS"},
          {"drw", "Направление ведущего ПД"},
          {"pad", "Адрес ведущего ПД"},
          {"pas", "Адрес ведомого ПД"}}},
        {"zone",
         {{"num", "Номер зоны"},
          {"prt", "Номер АЛ"},
          {"nam", "Описание зоны"},
          {"uvp", "ВП подключено, Uvp"},
          {"ukn", "ВП нажата кнопка, Uk"},
          {"tuv", "ВП подключено, Utvp"},
          {"tuk", "ВП нажата кнопка, Utk"},
          {"usp", "ВП динамик, Usp"}}},
    };
    // A caption specific to the kind is preferred; otherwise the common table is used, and an
    // unknown key gets an empty caption.
    if (const auto kind = byKind.find(recordKind); kind != byKind.end())
        if (const auto it = kind->second.find(key); it != kind->second.end())
            return it->second;
    const auto it = common.find(key);
    return it == common.end() ? std::string() : it->second;
}

std::string RowState(const CheckRow &row) {
    switch (row.kind) {
    case RowKind::Differs:
        return "отличается";
    case RowKind::NoAnswer:
        return "не отвечает";
    case RowKind::Refused:
        return "ответ с ошибкой " + row.detail;
    case RowKind::OnlyInProject:
        return "линия есть в проекте (" + row.detail + "), в устройстве её нет";
    case RowKind::OnlyInDevice:
        return "линия есть в устройстве (" + row.detail + "), в проекте её нет";
    case RowKind::NotChecked:
        return "не проверено: линия в проекте (" + row.detail + "), а БС нет в проекте";
    }
    return {};
}

std::string FieldLabel(const CheckRow &row, const FieldDifference &field) {
    // For example, key "ubs" on a "ПД:250" row gives "ubs (Установить Ub)"; a key without a
    // caption is shown bare.
    const std::string caption = FieldCaption(KindOf(row.record), field.key);
    return caption.empty() ? field.key : field.key + " (" + caption + ")";
}

std::string ReportSummary(const CheckReport &report) {
    // matches() needs both a complete check and no rows at all, so a stopped check never reads as
    // matching.
    if (report.matches())
        return "Сеть совпадает с проектом";
    const int notChecked = report.notChecked();
    // NoAnswer, Refused and Only rows count as differing too; for example, 3 rows of which 1 is
    // NotChecked give "Записей с расхождениями: 2, не проверено записей: 1".
    const size_t differing = report.rows.size() - size_t(notChecked);
    std::string s = differing == 0 ? "Расхождений не найдено" : "Записей с расхождениями: " + std::to_string(differing);
    if (notChecked > 0)
        s += ", не проверено записей: " + std::to_string(notChecked);
    if (!report.complete)
        s += " (сверка остановлена, не прочитано запросов: " + std::to_string(report.notRead) + ")";
    return s;
}

std::string ReportText(const CheckReport &report) {
    // The summary comes first, then one line per row followed by its indented field lines.
    std::string out = ReportSummary(report) + "\n";
    for (const CheckRow &row : report.rows) {
        out += row.record + ": " + RowState(row) + "\n";
        for (const FieldDifference &f : row.fields)
            out +=
                "    " + FieldLabel(row, f) + ": в проекте \"" + f.project + "\", в устройстве \"" + f.device + "\"\n";
    }
    return out;
}
