#pragma once
// What the main log says when an action is refused because another job talks to the
// devices, one text per job, and the tooltip of a control disabled for that reason.
// Each names what runs, so the user knows what to wait for or stop.

namespace LineText {
inline constexpr const char *kBusyRead = "Линия занята: идёт чтение параметров с устройства";
inline constexpr const char *kBusyAlSweep = "Линия занята: идёт чтение всех АЛ БС в проект";
inline constexpr const char *kBusyScan = "Линия занята: идёт сканирование сети";
inline constexpr const char *kBusyVoltage = "Линия занята: идёт измерение напряжений";
inline constexpr const char *kBusyFileCommand = "Линия занята: идёт работа файлового менеджера";
inline constexpr const char *kBusyFirmware = "Линия занята: идёт загрузка ПО в устройство";
inline constexpr const char *kBusyNetworkWrite = "Линия занята: идёт запись проекта в TALVIK";
inline constexpr const char *kBusyNetworkCheck = "Линия занята: идёт сверка сети с проектом";
inline constexpr const char *kBusyNetworkRead = "Линия занята: идёт чтение сети в новый проект";
inline constexpr const char *kBusyScenarioRead = "Линия занята: идёт чтение сценария с ПД";
inline constexpr const char *kBusyScenarioWrite = "Линия занята: идёт запись сценария на ПД";

// The project may not change while it is being written into the devices: what is
// written, saved and uploaded must be one and the same project.
inline constexpr const char *kProjectLocked = "Проект не изменён: идёт запись проекта в TALVIK";
// A window acting on a record of a project that was closed or replaced.
inline constexpr const char *kScenarioProjectGone =
    "Сценарий не записан: проект, для которого открыт редактор, закрыт или заменён";
// The file manager keeps to its device while a transfer is open.
inline constexpr const char *kFileManagerBusyDevice =
    "Файловый менеджер занят передачей файла с устройством %1: другое устройство не открыто";
} // namespace LineText
