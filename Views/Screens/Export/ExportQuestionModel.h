#pragma once

// The export's question for the window's sheet: open while an export whose
// secrets could not be read waits for an answer.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ExportQuestion;

class ExportQuestionModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit ExportQuestionModel(QObject *parent = nullptr); // the shared question
    ExportQuestionModel(ExportQuestion *question, QObject *parent);

    bool isOpen() const;
    QString message() const;
    // "Salvar sem esconder" (true) or "Cancelar".
    Q_INVOKABLE void answer(bool unmasked);

Q_SIGNALS:
    void changed();

private:
    ExportQuestion *m_question;
};
