/*
 * Passes a pending question to the sheet and the user's answer back, keeping no copy of the texts.
 * Each getter reads the question when called, so its single changed signal is enough to refresh
 * every binding that can change.
 */
#include "PrepareSheetModel.h"

#include "Lifecycle/PrepareQuestion.h"
#include "Lifecycle/ProjectSetup.h"

PrepareSheetModel::PrepareSheetModel(QObject *parent)
    : PrepareSheetModel(&PrepareQuestion::shared(), parent)
{
}

PrepareSheetModel::PrepareSheetModel(PrepareQuestion *question, QObject *parent)
    : QObject(parent)
    , m_question(question)
{
    if (m_question)
        connect(m_question, &PrepareQuestion::changed, this, &PrepareSheetModel::changed);
}

bool PrepareSheetModel::isOpen() const
{
    return m_question && m_question->isOpen();
}

QString PrepareSheetModel::title() const
{
    return isOpen() ? ProjectSetup::confirmTitle(m_question->folder(), m_question->alreadyRepo()) : QString();
}

QString PrepareSheetModel::message() const
{
    return isOpen() ? ProjectSetup::confirmText(m_question->alreadyRepo(), m_question->files()) : QString();
}

QString PrepareSheetModel::confirmText() const
{
    // isOpen() also covers a missing question, so alreadyRepo() is not reached through a null
    // pointer. While closed, the button has the text for alreadyRepo false.
    return ProjectSetup::confirmButton(isOpen() && m_question->alreadyRepo());
}

QString PrepareSheetModel::cancelText() const
{
    return QStringLiteral("Cancelar");
}

void PrepareSheetModel::confirm()
{
    if (m_question)
        m_question->answer(true);
}

void PrepareSheetModel::cancel()
{
    if (m_question)
        m_question->answer(false);
}
