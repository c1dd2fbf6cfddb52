#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// What one line cell of a diff shows, in the unified column or in one half
// of the side-by-side view: which numbers, how many number columns, and
// whether it takes review comments. The line's own number (what a comment
// refers to) is the old one for a deleted line and the new one otherwise,
// and the cell says which side it is on.
class DiffCellModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // in: the line's kind ("add", "del", "ctx", "hunk", "info"), its old
    // and new numbers (-1 when none), "unified"|"left"|"right"
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged)
    Q_PROPERTY(int oldLine READ oldLine WRITE setOldLine NOTIFY inputChanged)
    Q_PROPERTY(int newLine READ newLine WRITE setNewLine NOTIFY inputChanged)
    Q_PROPERTY(QString side READ side WRITE setSide NOTIFY inputChanged)
    // out
    Q_PROPERTY(int number READ number NOTIFY inputChanged)
    Q_PROPERTY(QString numberSide READ numberSide NOTIFY inputChanged)
    Q_PROPERTY(int oldNumber READ oldNumber NOTIFY inputChanged)
    Q_PROPERTY(int newNumber READ newNumber NOTIFY inputChanged)
    Q_PROPERTY(int gutter READ gutter NOTIFY inputChanged)
    Q_PROPERTY(bool allowComments READ allowComments NOTIFY inputChanged)

public:
    enum class Side { unified, left, right };

    // The cell's facts. Numbers are -1 when absent.
    struct Facts
    {
        int number = -1;
        QString numberSide; // "old" or "new"
        int oldNumber = -1;
        int newNumber = -1;
        int gutter = 2;
        bool allowComments = true;

        bool operator==(const Facts &) const = default;
    };
    static Facts facts(const QString &kind, int oldLine, int newLine, Side side);
    static Side sideFrom(const QString &text);

    explicit DiffCellModel(QObject *parent = nullptr);

    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    int oldLine() const { return m_oldLine; }
    void setOldLine(int line);
    int newLine() const { return m_newLine; }
    void setNewLine(int line);
    QString side() const { return m_sideText; }
    void setSide(const QString &side);

    int number() const { return m_facts.number; }
    QString numberSide() const { return m_facts.numberSide; }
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
    QString m_kind = QStringLiteral("ctx");
    int m_oldLine = -1;
    int m_newLine = -1;
    QString m_sideText = QStringLiteral("unified");
    Facts m_facts;
};
