#pragma once

// An agent's Markdown text as a list of blocks, each with its styled text,
// for views that show a whole text at once (the step card, the plan); the
// chat lays its rows out itself from the same blocks.

#include "Chat/MarkdownLite.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class MarkdownBlocksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)
    Q_PROPERTY(QString lineColor READ lineColor WRITE setLineColor NOTIFY lineColorChanged)

public:
    enum Role { BlockKindRole = Qt::UserRole + 1, HtmlRole, TextRole, LevelRole, MarkerRole, DepthRole };
    Q_ENUM(Role)

    explicit MarkdownBlocksModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString linkColor() const { return m_linkColor; }
    void setLinkColor(const QString &color);
    QString lineColor() const { return m_lineColor; }
    void setLineColor(const QString &color);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Opens a link of the text when it is a web address; anything else the
    // agent wrote as a link opens nothing.
    Q_INVOKABLE bool openLink(const QString &address) const;

Q_SIGNALS:
    void textChanged();
    void linkColorChanged();
    void lineColorChanged();

private:
    void restyle();

    QString m_text;
    QString m_linkColor;
    QString m_lineColor;
    QList<MarkdownBlock> m_blocks;
};
