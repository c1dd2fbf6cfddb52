#pragma once

// The question before a folder is prepared as a project, as the main
// window's sheet shows it: open while the question is, its title, message
// and first button following the kind of folder (not a repository yet, or a
// repository without commits), and the two answers. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class PrepareQuestion;

class PrepareSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString confirmText READ confirmText NOTIFY changed)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)

public:
    explicit PrepareSheetModel(QObject *parent = nullptr); // PrepareQuestion::shared()
    explicit PrepareSheetModel(PrepareQuestion *question, QObject *parent = nullptr);

    bool isOpen() const;
    QString title() const;
    QString message() const;
    QString confirmText() const;
    QString cancelText() const;

    // "Preparar pasta" / "Fazer o commit".
    Q_INVOKABLE void confirm();
    // "Cancelar", Escape, or the sheet closed any other way.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void changed();

private:
    QPointer<PrepareQuestion> m_question;
};
