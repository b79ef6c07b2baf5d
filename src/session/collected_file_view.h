#pragma once
// The file manager's window for a front end without one: what the logic would show is
// kept (its log lines, the listing, the text of a message box) and its progress passed on.
#include <QString>
#include <QStringList>
#include <functional>

#include "filemanager/file_manager_io.h"

class CollectedFileView : public FileManagerView {
public:
    explicit CollectedFileView(std::function<void(int percent)> onProgress = {})
        : m_onProgress(std::move(onProgress)) {}

    void LogFileLine(const QString &text) override { log << text; }
    void ClearLog() override { log.clear(); }
    void ShowListing(const QString &text) override {
        listing = text;
        listed = true;
    }
    void SetProgress(int percent) override {
        if (m_onProgress)
            m_onProgress(percent);
    }
    void ShowWait(int) override {}
    void HideWait() override {}
    void ShowMessage(const QString &text) override { message = text; }

    // Forgets what an earlier command left.
    void Clear() {
        log.clear();
        listing.clear();
        listed = false;
        message.clear();
    }

    QStringList log;
    QString listing;
    bool listed = false;
    QString message;

private:
    std::function<void(int)> m_onProgress;
};
