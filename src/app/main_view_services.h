#pragma once
// What a tool window asks of the main window's view, beside what it takes from the session
// core: the tree's selection when it opens, showing the selected node again after a copy,
// and the sibling tools it hands over to. A tool window never includes TfrMain.h.
#include <QString>

#include "node_text.h"
#include "records.h"

class FileManagerApi;
class TfrNotifys;
class QWidget;

class MainViewServices {
public:
    virtual ~MainViewServices() = default;
    virtual NodeKind SelectedNodeKind() const = 0;
    // The records the last tree click chose; null when none (or gone).
    virtual BcUnit *SelectedBcUnit() = 0;
    virtual AlLine *SelectedAlLine() = 0;
    // A tree click is filling the pages: their change handlers must not store.
    virtual bool IsFilling() const = 0;
    // tvNetworkClick on the node selected now: its page shows the values just copied.
    virtual void ShowSelectedNodeAgain() = 0;
    // Saves the project under its name, asking for one when it has none.
    virtual bool SaveProject() = 0;
    // The session's project was filled anew (closed, then its tables written): the window
    // shows it as a project just opened (tree, pages, menus, its name).
    virtual void ShowProjectOpened() = 0;
    virtual FileManagerApi *fileManager() = 0;
    virtual TfrNotifys *notifyEditor() = 0;
    // The window others are placed over.
    virtual QWidget *mainWidget() = 0;
};
