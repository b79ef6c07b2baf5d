#pragma once
// "Сохранить изменения ?", asked before a modified project is dropped (a new project, one
// opened or read from the network in its place, closing, quitting).
#include <functional>

class Session;

enum class SaveAnswer {
    NotModified, // nothing to ask
    Saved,       // Yes, and the project was written
    Discarded,   // No: the changes may be dropped
    NotSaved,    // Yes, but the project was not written (the save dialog cancelled, or the
                 // write failed): the caller must abandon its action
};

// Asks when the project is modified; `save` writes it (asking for a file name when it has
// none). The modified flag is cleared while asking and set again only for NotSaved.
SaveAnswer AskSaveQuestion(Session &session, const std::function<bool()> &save);
