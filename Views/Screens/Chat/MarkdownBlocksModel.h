#pragma once

// The blocks of one version of the Maestro's plan, as the plan section shows
// them: the note's text is already in Markdown form (see PlanSectionModel);
// each row is one block with its styled text.

#include "Chat/MarkdownLite.h"

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PlanBlocksModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString linkColor READ linkColor WRITE setLinkColor NOTIFY linkColorChanged)

public:
    enum Role { BlockKindRole = Qt::UserRole + 1, HtmlRole, TextRole, LevelRole, MarkerRole, DepthRole };
    Q_ENUM(Role)

    explicit PlanBlocksModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString linkColor() const { return m_linkColor; }
    void setLinkColor(const QString &color);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Opens a link of the plan when it is a web address; anything else the
    // agent wrote as a link opens nothing.
    Q_INVOKABLE bool openLink(const QString &address) const;

Q_SIGNALS:
    void textChanged();
    void linkColorChanged();

private:
    QString m_text;
    QString m_linkColor;
    QList<MarkdownBlock> m_blocks;
};
