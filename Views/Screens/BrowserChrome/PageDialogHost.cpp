/*
 * Routes each page dialog to one of two presentations and ties the dialog's lifetime to it.
 * install() registers a presenter callback that forwards to show(); show() sends file requests to
 * chooseFiles() and builds a QML sheet over the window for the rest. In both cases the dialog
 * becomes a child of what presents it, so one deletion takes both. A dialog that gets no
 * presentation is rejected and deleted later.
 */
#include "PageDialogHost.h"

#include "Browser/PageDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

constexpr char sheetUrl[] = "qrc:/Varnel/Screens/BrowserChrome/PageDialogSheet.qml";

void chooseFiles(PageDialog *dialog)
{
    // Qt's chooser speaks the app's language; it is modal for the app and
    // awaited through its signal, so the app keeps running meanwhile.
    auto *chooser = new QFileDialog(nullptr, dialog->title(), QDir::homePath());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    chooser->setFileMode(dialog->folder() ? QFileDialog::Directory
                             : dialog->several() ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
    // Directory mode alone still lists plain files; this option leaves them out.
    if (dialog->folder())
        chooser->setOption(QFileDialog::ShowDirsOnly);
    chooser->setLabelText(QFileDialog::Accept, dialog->acceptText());
    chooser->setLabelText(QFileDialog::Reject, dialog->cancelText());
    chooser->setWindowModality(Qt::ApplicationModal);
    // The chooser deletes itself on close and takes the dialog along. Qt does that deletion
    // through deleteLater, so both still exist when the finished handler below uses them.
    dialog->setParent(chooser);
    QObject::connect(chooser, &QFileDialog::finished, dialog, [chooser, dialog](int result) {
        if (result == QDialog::Accepted)
            dialog->acceptFiles(chooser->selectedFiles());
        else
            dialog->reject();
    });
    chooser->show();
}

} // namespace

namespace PageDialogHost {

void install(QQmlEngine &engine)
{
    // The presenter can outlive the engine. The QPointer turns null when the engine is destroyed,
    // and the callback then refuses the dialog instead of using a dangling reference.
    const QPointer<QQmlEngine> held(&engine);
    PageDialog::setPresenter([held](QWindow *window, PageDialog *dialog) {
        if (!held) {
            dialog->reject();
            dialog->deleteLater();
            return;
        }
        show(*held, window, dialog);
    });
}

void show(QQmlEngine &engine, QWindow *window, PageDialog *dialog)
{
    if (dialog->kind() == PageDialog::Kind::files) {
        chooseFiles(dialog);
        return;
    }
    auto *quick = qobject_cast<QQuickWindow *>(window);
    QQmlComponent component(&engine, QUrl(QString::fromLatin1(sheetUrl)));
    // The dialog is passed as an initial property, so it is set before the sheet completes and its
    // bindings can read it from the start. A window that is not a QQuickWindow has no content item
    // to hold a sheet, so nothing is created for it.
    QObject *made = quick ? component.createWithInitialProperties(
                                {{QStringLiteral("dialog"), QVariant::fromValue<QObject *>(dialog)}})
                          : nullptr;
    auto *sheet = qobject_cast<QQuickItem *>(made);
    if (!sheet) {
        if (quick)
            qWarning("The page dialog did not load: %s", qPrintable(component.errorString()));
        // The root may have been created without being a QQuickItem, so it is freed here; with
        // nothing created this deletes null, which does nothing.
        delete made;
        dialog->reject();
        dialog->deleteLater();
        return;
    }
    // Without this the QML garbage collector could delete the sheet while it is still open.
    QQmlEngine::setObjectOwnership(sheet, QQmlEngine::CppOwnership);
    // The sheet holds the dialog: closing the window refuses it with them.
    sheet->setParent(quick->contentItem());
    // The QObject parent above decides who deletes the sheet; this visual parent is what makes it
    // appear in the window. Both are needed.
    sheet->setParentItem(quick->contentItem());
    dialog->setParent(sheet);
    // Deletion waits for the event loop because the signal comes from the dialog, which is the
    // sheet's child and would otherwise be destroyed in the middle of its own signal.
    QObject::connect(dialog, &PageDialog::answeredChanged, sheet, &QObject::deleteLater);
}

} // namespace PageDialogHost
