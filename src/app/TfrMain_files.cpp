// The project file commands: new, open, save, save as, close, rename, and the save
// question asked before a modified project is dropped.
#include <QAction>
#include <QFile>
#include <QLabel>

#include "TfrMain.h"
#include "app_log.h"
#include "app_texts.h"
#include "project_file.h"
#include "save_question.h"
#include "session.h"
#include "value_rules.h"

namespace {
const QString kCfgFilter = QStringLiteral("cfg file (*.cfg)");
QString title() {
    return QString::fromUtf8(kAppTitle);
}
} // namespace

void TfrMain::showFooter() {
    pnFooter->setText(m_session.ProjectFileName());
}

// The reason already names the file and what failed: said once, not after a sentence
// that says the same.
void TfrMain::showFileError(const QString &message) { dialogs().error(title(), message); }

bool TfrMain::AskSaveChanges() {
    return AskSaveQuestion(m_session, [this] { return SaveProject(); }) != SaveAnswer::NotSaved;
}

void TfrMain::miNewClick() {
    if (!m_session.EnsureProjectEditable())
        return;
    const QString name = dialogs().inputName(QStringLiteral("Введите название проекта"), QString(), kPdNameSize);
    if (name == kInputCancel || !AskSaveChanges())
        return;
    SetProjectOpen(false);
    StoreName(m_project->settings.nam, kPdNameSize, name.toUtf8().toStdString());
    SetProjectOpen(true);
    MarkModified();
}

void TfrMain::miLoadClick() {
    if (!m_session.EnsureProjectEditable())
        return;
    const QString path = dialogs().openFileName(kCfgFilter);
    if (!path.isEmpty())
        LoadProject(path);
}

bool TfrMain::LoadProject(const QString &path) {
    if (!m_session.EnsureProjectEditable() || !AskSaveChanges())
        return false;
    const ProjectLoadResult report = m_session.LoadProject(path);
    if (!report.ok) {
        showFileError(report.error);
        return false;
    }
    SetProjectOpen(true);
    showFooter();
    qCInfo(lcApp).noquote() << "project opened:" << path << "BC:" << m_project->bcCount << "AL:" << m_project->alCount;
    if (report.devicesLeftOut > 0 || report.zonesLeftOut > 0) {
        dialogs().information(title(), QStringLiteral("Файл «%1» содержит больше записей, чем вмещает проект.\n"
                                                      "Не загружено строк БС (device): %2, строк АЛ (zone): %3.")
                                           .arg(path)
                                           .arg(report.devicesLeftOut)
                                           .arg(report.zonesLeftOut));
    }
    return true;
}

bool TfrMain::SaveProject() {
    const QString name = m_session.ProjectFileName().isEmpty() ? dialogs().saveFileName(kCfgFilter)
                                                               : m_session.ProjectFileName();
    return saveProjectAs(name);
}

// The project takes the new name only once its file is written there: a cancelled dialog
// or a failed write leaves it with the file it had, which the footer still shows.
bool TfrMain::saveProjectAs(QString name) {
    if (name.isEmpty())
        return false;
    QString error;
    if (!m_session.SaveProject(name, &error)) {
        showFileError(error);
        return false;
    }
    showFooter();
    return true;
}

void TfrMain::miSaveClick() { SaveProject(); }

void TfrMain::miSaveKakClick() {
    if (!m_session.EnsureProjectEditable())
        return;
    saveProjectAs(dialogs().saveFileName(kCfgFilter));
}

// Closing is allowed while the project is written into the devices: the write ends there
// (nothing is saved or uploaded), as the project it was writing is gone.
void TfrMain::miCloseProjectClick() {
    if (!AskSaveChanges())
        return;
    SetProjectOpen(false);
    miCloseProject->setEnabled(false);
}

void TfrMain::miChangeProjectNameClick() {
    if (!m_session.EnsureProjectEditable())
        return;
    const QString name = dialogs().inputName(QStringLiteral("Введите название проекта"),
                                             QString::fromUtf8(m_project->settings.nam), kPdNameSize);
    if (name == kInputCancel)
        return;
    if (StoreName(m_project->settings.nam, kPdNameSize, name.toUtf8().toStdString()))
        MarkModified();
    pnProjectName->setText(QString::fromUtf8(m_project->settings.nam));
}
