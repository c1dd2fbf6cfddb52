#pragma once

#include "DiffDoc/DiffDoc.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

// What one line cell of a diff shows, in the unified column or in one half
// of the side-by-side view: which numbers, how many number columns, its
// word marks, and whether it takes review comments. The line's own number
// (what a comment refers to) is the old one for a deleted line and the new
// one otherwise, and the cell says which side it is on.
class DiffCellModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // in: the document (a DiffDoc), the line's index, "unified"|"left"|"right"
    Q_PROPERTY(QVariant doc READ doc WRITE setDoc NOTIFY inputChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY inputChanged)
    Q_PROPERTY(QString side READ side WRITE setSide NOTIFY inputChanged)
    // out
    Q_PROPERTY(QString file READ file NOTIFY inputChanged)
    Q_PROPERTY(QVariantMap line READ line NOTIFY inputChanged)
    Q_PROPERTY(int number READ number NOTIFY inputChanged)
    Q_PROPERTY(QString numberSide READ numberSide NOTIFY inputChanged)
    Q_PROPERTY(QVariantList highlights READ highlights NOTIFY inputChanged)
    Q_PROPERTY(int oldNumber READ oldNumber NOTIFY inputChanged)
    Q_PROPERTY(int newNumber READ newNumber NOTIFY inputChanged)
    Q_PROPERTY(int gutter READ gutter NOTIFY inputChanged)
    Q_PROPERTY(bool allowComments READ allowComments NOTIFY inputChanged)

public:
    enum class Side { unified, left, right };

    // The cell's facts, worked out from the document alone. Numbers are -1
    // when absent.
    struct Facts
    {
        QString file;
        DiffLine line;
        int number = -1;
        QString numberSide; // "old" or "new"
        QList<IntRange> highlights;
        int oldNumber = -1;
        int newNumber = -1;
        int gutter = 2;
        bool allowComments = true;

        bool operator==(const Facts &) const = default;
    };
    // An index outside the document gives an empty context line.
    static Facts facts(const DiffDoc &doc, int index, Side side);
    static Side sideFrom(const QString &text);

    explicit DiffCellModel(QObject *parent = nullptr);

    QVariant doc() const { return QVariant::fromValue(m_doc); }
    void setDoc(const QVariant &doc);
    int index() const { return m_index; }
    void setIndex(int index);
    QString side() const { return m_sideText; }
    void setSide(const QString &side);

    QString file() const { return m_facts.file; }
    QVariantMap line() const;
    int number() const { return m_facts.number; }
    QString numberSide() const { return m_facts.numberSide; }
    QVariantList highlights() const;
    int oldNumber() const { return m_facts.oldNumber; }
    int newNumber() const { return m_facts.newNumber; }
    int gutter() const { return m_facts.gutter; }
    bool allowComments() const { return m_facts.allowComments; }

    // Made from QML, the cell works its facts out once, when all its
    // inputs are set.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void inputChanged();

private:
    void update();

    bool m_complete = true;
    DiffDoc m_doc;
    int m_index = 0;
    QString m_sideText = QStringLiteral("unified");
    Facts m_facts;
};
