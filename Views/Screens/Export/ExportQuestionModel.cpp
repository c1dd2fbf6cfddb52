/*
 * Relays a question object to QML without keeping a copy of its state: reads and answers go
 * straight to it, its changed signal is passed on, and the pointer must outlive the model.
 */
#include "ExportQuestionModel.h"

#include "Export/ExportQuestion.h"

ExportQuestionModel::ExportQuestionModel(QObject *parent)
    : ExportQuestionModel(&ExportQuestion::shared(), parent)
{
}

ExportQuestionModel::ExportQuestionModel(ExportQuestion *question, QObject *parent)
    : QObject(parent)
    , m_question(question)
{
    connect(question, &ExportQuestion::changed, this, &ExportQuestionModel::changed);
}

bool ExportQuestionModel::isOpen() const
{
    return m_question->isOpen();
}

QString ExportQuestionModel::message() const
{
    return ExportQuestion::message(m_question->title());
}

void ExportQuestionModel::answer(bool unmasked)
{
    m_question->answer(unmasked);
}
