#include "support/ShownText.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

void collect(QQuickItem *item, QStringList &out)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    if (item->inherits("QQuickTextEdit")) {
        // A rich-text edit's `text` is its markup; what is read is the
        // document's own text.
        QString plain;
        QMetaObject::invokeMethod(item, "getText", Q_RETURN_ARG(QString, plain), Q_ARG(int, 0),
                                  Q_ARG(int, item->property("length").toInt()));
        out.append(plain);
    } else if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        // Text.PlainText, or Text.AutoText over text that is not markup.
        const int format = item->property("textFormat").toInt();
        const bool plain = format == int(Qt::PlainText) || (format == int(Qt::AutoText) && !Qt::mightBeRichText(text));
        out.append(plain ? text : QTextDocumentFragment::fromHtml(text).toPlainText());
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collect(child, out);
}

} // namespace

QStringList shownTexts(QQuickItem *root)
{
    QStringList out;
    if (root)
        collect(root, out);
    return out;
}
