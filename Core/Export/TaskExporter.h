#pragma once

// Exporting a task from the app: the save chooser (never a nested event
// loop: the answer is awaited), the steps' diffs collected on the git queue
// and their pictures encoded on the export's own workers, the project's
// secrets read on a worker, a question before anything is
// written unmasked when the keychain cannot be read, the page written in
// one piece off the window's thread, then a toast that names the file and
// the file shown in the file manager, or the error alert.

#include "Export/TaskExport.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoroTask>

#include <functional>
#include <optional>

class AppStore;

namespace TaskExporter {

struct Dialogs
{
    // The file to write, asked with a proposed name; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QString proposedName)> chooseFile;
    // Whether to write with the secrets unmasked.
    std::function<QCoro::Task<bool>(QString title)> confirmUnmasked;
    // Shows the written file.
    std::function<void(QString path)> reveal;
    // Blocking: the project's secrets (by its id text), none when the
    // keychain cannot be read.
    std::function<std::optional<QMap<QString, QString>>(QString projectID)> readSecrets;
};

// The keychain reader of the app.
std::optional<QMap<QString, QString>> keychainSecrets(QString projectID);

// Shows the file selected in the file manager (its FileManager1 service),
// else opens the folder that holds it. Does not block.
void reveal(const QString &path);

// "<name>.html" unless the chosen name already ends in ".html" or ".htm".
QString withSuffix(const QString &path);

// What the toast says once the page is written: where it went.
QString savedText(const QString &path);

// Runs one export; returns when it is done (the caller need not wait).
QCoro::Task<void> exportTask(QPointer<AppStore> store, QUuid taskID, Dialogs dialogs);

} // namespace TaskExporter
