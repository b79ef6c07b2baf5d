#pragma once
// Texts the core and every front end share.

inline constexpr const char *kAppTitle = "TALVIK ПД БС Конфигуратор";

// What InputValue returns when the dialog was not closed with OK.
inline constexpr const char *kInputCancel = "INPUTVAL_CANCEL";

// Said when the project is saved to a file.
inline constexpr const char *kProjectFileWritten = "Файл конфигурации записан";
