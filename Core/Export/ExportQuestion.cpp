/*
 * Keeps one yes-or-no question as state plus signals: ask() stores the title, opens the question
 * and suspends until answer() emits answered, whose value it returns.
 */
#include "Export/ExportQuestion.h"

#include <QCoroSignal>

ExportQuestion::ExportQuestion(QObject *parent)
    : QObject(parent)
{
}

ExportQuestion &ExportQuestion::shared()
{
    static ExportQuestion question;
    return question;
}

QString ExportQuestion::message(const QString &title)
{
    return QStringLiteral("Não deu pra ler os segredos do projeto no chaveiro do sistema (ele pode estar trancado "
                          "ou fora do ar), então o arquivo de \"") + title
        + QStringLiteral("\" sairia com eles à mostra. Destranque o chaveiro e exporte de novo, ou salve mesmo "
                         "assim sem esconder nada.");
}

QCoro::Task<bool> ExportQuestion::ask(QString title)
{
    if (m_open)
        co_return false;
    m_title = std::move(title);
    m_open = true;
    Q_EMIT changed();
    const bool yes = co_await qCoro(this, &ExportQuestion::answered);
    co_return yes;
}

void ExportQuestion::answer(bool yes)
{
    if (!m_open)
        return;
    // Closed before either signal goes out, so code that answered resumes finds no open question
    // and can ask again.
    m_open = false;
    Q_EMIT changed();
    Q_EMIT answered(yes);
}
