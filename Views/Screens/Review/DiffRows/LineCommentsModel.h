#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>
#include <QString>

#include <optional>

// The review comments pinned to one diff line, and the rules of its
// composer: whether the line takes comments, the composer's header, which
// remarks may be added. Comments are matched by file, line number and the
// side the number belongs to (the old file for a deleted line, the new file
// otherwise): old and new numbers overlap, so a comment also has to carry
// the line's text to show under its line (a remark on deleted line 12 does
// not show under a different added line 12).
class LineCommentsModel : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString taskId READ taskId WRITE setTaskId NOTIFY inputChanged)
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY inputChanged)
    Q_PROPERTY(int number READ number WRITE setNumber NOTIFY inputChanged)
    Q_PROPERTY(QString numberSide READ numberSide WRITE setNumberSide NOTIFY inputChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY inputChanged)
    // the line's text, kept with a comment and shown to the agent
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY inputChanged)
    Q_PROPERTY(bool commentable READ commentable NOTIFY inputChanged)
    Q_PROPERTY(QString header READ header NOTIFY inputChanged)
    // how many comments the line has
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CommentIdRole = Qt::UserRole + 1, TextRole };

    explicit LineCommentsModel(QObject *parent = nullptr);

    // "src/a.c:12", "src/a.c:12 (antes)" for a number of the old file,
    // "src/a.c" without a number.
    static QString headerText(const QString &file, int number, const QString &side);
    // A line takes comments when it has a number and is file content.
    static bool commentableLine(const QString &kind, int number);
    // The remark as it is kept: trimmed; empty means nothing to add.
    static QString remark(const QString &text);
    // Whether a pending comment belongs under the line.
    static bool matches(const QString &file, int number, const QString &code, const QString &commentFile,
                        std::optional<int> commentLine, const QString &commentCode);

    QString taskId() const { return m_taskId; }
    void setTaskId(const QString &id);
    QString file() const { return m_file; }
    void setFile(const QString &file);
    int number() const { return m_number; }
    void setNumber(int number);
    QString numberSide() const { return m_side; }
    void setNumberSide(const QString &side);
    QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    bool commentable() const { return commentableLine(m_kind, m_number); }
    QString header() const { return headerText(m_file, m_number, m_side); }
    int count() const { return int(m_rows.size()); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Q_INVOKABLE bool canAdd(const QString &text) const;
    // Pins a remark to the line; false (nothing added) when it is blank or
    // the line takes no comments.
    Q_INVOKABLE bool add(const QString &text);
    Q_INVOKABLE void remove(const QString &commentId);

    // Made from QML, the line looks its comments up once, when all its
    // inputs are set.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

Q_SIGNALS:
    void inputChanged();
    void countChanged();

private:
    struct Row
    {
        QString id;
        QString text;
        bool operator==(const Row &) const = default;
    };
    void sync();

    QString m_taskId;
    QString m_file;
    int m_number = -1;
    QString m_side = QStringLiteral("new");
    QString m_kind = QStringLiteral("ctx");
    QString m_code;
    QList<Row> m_rows;
    bool m_complete = true;
};
