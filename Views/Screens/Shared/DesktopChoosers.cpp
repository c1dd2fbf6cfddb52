#include "DesktopChoosers.h"

#include "App/PortalFolderChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>

#include <QCoroSignal>

namespace {

// Shows Qt's chooser modal for the whole app (open() would make it modal to
// a parent window it does not have) and waits for its answer. Deleted here
// once read: closing it must not take the choice with it.
QCoro::Task<std::optional<QString>> answerOf(QPointer<QFileDialog> dialog, QString acceptLabel)
{
    dialog->setLabelText(QFileDialog::Accept, acceptLabel);
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("Cancelar"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const QStringList chosen = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || chosen.isEmpty())
        co_return std::nullopt;
    co_return chosen.first();
}

} // namespace

namespace DesktopChoosers {

QCoro::Task<std::optional<QString>> folder(QString title, QString acceptLabel)
{
    const PortalFolderChooser::Answer answer = co_await PortalFolderChooser::choose(title, acceptLabel);
    if (answer.portal)
        co_return answer.folder;
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, QDir::homePath());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    co_return co_await answerOf(dialog, acceptLabel);
}

QCoro::Task<std::optional<QString>> saveFile(QString title, QString acceptLabel, QString proposedName,
                                             QString nameFilter, QString suffix)
{
    QCoro::Task<PortalFolderChooser::Answer> asking = PortalFolderChooser::chooseSave(title, acceptLabel, proposedName);
    const PortalFolderChooser::Answer answer = co_await std::move(asking);
    if (answer.portal)
        co_return answer.folder;
    QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, QDir::home().filePath(proposedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(nameFilter);
    dialog->setDefaultSuffix(suffix);
    co_return co_await answerOf(dialog, acceptLabel);
}

} // namespace DesktopChoosers
