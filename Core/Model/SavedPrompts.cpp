/*
 * Merges project, global and built-in prompts into one list, searches it for the composer and
 * replaces a typed "/name" with the prompt's text. normalize defines the shortcut form of a name,
 * and the other steps depend on it. all puts names into that form, while matches and
 * expandIfShortcut normalize only what the user typed and compare it with the names directly. They
 * therefore need a list whose names are already normalized, such as the one from all.
 */
#include "Model/SavedPrompts.h"

#include "Model/TextRules.h"

#include <QSet>

#include <algorithm>

namespace SavedPrompts {

const QList<SavedPrompt> &builtIn()
{
    static const QList<SavedPrompt> prompts = [] {
        const QList<QPair<QString, QString>> entries{
            {QStringLiteral("testes"), QStringLiteral("Rode a suíte de testes do projeto. Se algo falhar, descubra a causa e corrija o código (não o teste, a não ser que o teste esteja errado — nesse caso explique por quê). Rode de novo até ficar tudo verde. No fim, diga em poucas linhas o que estava quebrado e o que você mudou.")},
            {QStringLiteral("revisar"), QStringLiteral("Revise o diff atual (as mudanças ainda não juntadas no projeto) procurando bugs: casos de borda, erros que passam calados, condições de corrida, vazamento de recursos, segurança e quebras de compatibilidade. Não altere nada ainda. Liste o que achou em ordem de gravidade, com arquivo e linha, e diga como corrigiria cada um.")},
            {QStringLiteral("deixar-bonito"), QStringLiteral("Dê um polimento na interface desta parte: espaçamentos consistentes, alinhamento, hierarquia de texto, estados de hover/foco/desabilitado, modo escuro e telas estreitas. Siga o estilo que o projeto já usa (cores, fontes, componentes) em vez de inventar um novo. Não mude o comportamento. No fim, liste o que mudou.")},
            {QStringLiteral("explicar"), QStringLiteral("Não altere nenhum arquivo. Leia o código desta parte e me explique como funciona: o caminho principal, as peças envolvidas e por que foi feito assim, citando arquivos e linhas. Termine com os pontos frágeis que você notou.")},
            {QStringLiteral("testar"), QStringLiteral("Escreva testes automatizados para: (descreva aqui o que testar). Use o framework de testes que o projeto já usa, cubra o caminho feliz, os casos de borda e os erros, sem mudar o código de produção. Rode os testes no fim e mostre o resultado.")},
            {QStringLiteral("limpar"), QStringLiteral("Refatore esta parte sem mudar o comportamento: tire duplicação, código morto e nomes confusos, quebre funções grandes demais. Rode os testes antes e depois; se não houver testes cobrindo, escreva testes de caracterização primeiro.")},
            {QStringLiteral("commit"), QStringLiteral("Olhe as mudanças atuais e escreva uma mensagem de commit clara (título curto + corpo explicando o porquê). Confira antes se não ficou nada de depuração, segredo ou arquivo temporário no diff, e faça o commit.")},
        };
        QList<SavedPrompt> list;
        for (qsizetype n = 1; n <= entries.size(); ++n) {
            SavedPrompt p;
            // The position gives the id, padded to the twelve digits of the last group: "testes"
            // ends in 1 and "commit" in 7. The ids are thus the same at every start, but inserting
            // or reordering entries would change them.
            p.id = QUuid::fromString(QString::asprintf("5A7ED000-0000-4000-8000-%012lld",
                                                       static_cast<long long>(n)));
            p.name = entries.at(n - 1).first;
            p.text = entries.at(n - 1).second;
            list.append(p);
        }
        return list;
    }();
    return prompts;
}

QString normalize(const QString &name)
{
    QString text = TextRules::trimmed(name);
    qsizetype slashes = 0;
    while (slashes < text.size() && text.at(slashes) == QLatin1Char('/'))
        ++slashes;
    text = TextRules::folded(text.mid(slashes));

    QString out;
    out.reserve(text.size());
    // Goes by code points, because a letter outside the basic plane is two UTF-16 units, neither
    // of which counts as a letter.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c) || QChar::isMark(c) || QChar::isNumber(c) || c == U'-' || c == U'_') {
            out.append(QString::fromUcs4(&c, 1));
        } else if (!out.endsWith(QLatin1Char('-'))) {
            // A run of other characters gives one hyphen, so "deixar  bonito!" becomes
            // "deixar-bonito-" and loses the last hyphen below. Typed hyphens are copied as they
            // are: "a - b" becomes "a--b".
            out.append(QLatin1Char('-'));
        }
    }
    // A name made only of punctuation ends up empty; callers treat that as no name.
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    qsizetype lead = 0;
    while (lead < out.size() && out.at(lead) == QLatin1Char('-'))
        ++lead;
    return out.mid(lead);
}

QList<SavedPrompt> all(const std::optional<QList<SavedPrompt>> &project,
                       const QList<SavedPrompt> &global)
{
    // The order is the precedence: the first prompt with a given key wins, so a project prompt
    // named "testes" hides the global and built-in ones.
    QList<SavedPrompt> sequence = project.value_or(QList<SavedPrompt>());
    sequence += global;
    sequence += builtIn();

    QList<SavedPrompt> merged;
    QSet<QString> taken;
    for (const SavedPrompt &prompt : std::as_const(sequence)) {
        const QString key = normalize(prompt.name);
        // A prompt without text is skipped before its key is taken, so it does not hide a usable
        // one further on.
        if (key.isEmpty() || TextRules::trimmed(prompt.text).isEmpty() || taken.contains(key))
            continue;
        taken.insert(key);
        SavedPrompt copy = prompt;
        copy.name = key;
        merged.append(copy);
    }
    return merged;
}

QList<SavedPrompt> matches(const QString &query, const QList<SavedPrompt> &prompts, qsizetype limit)
{
    // mid would read a negative length as "up to the end", so a negative limit is raised to 0.
    limit = qMax<qsizetype>(0, limit);
    const QString q = normalize(query);
    // A lone "/" also normalizes to nothing and lists the first prompts in their given order.
    if (q.isEmpty())
        return prompts.mid(0, limit);

    // Rank 0 is a name starting with the query, 1 a name containing it, 2 a match in the text
    // only. Among the built-in prompts "test" finds "testes" and "testar" by name, then "limpar"
    // by its text.
    struct Ranked { int rank; qsizetype position; };
    QList<Ranked> ranked;
    for (qsizetype i = 0; i < prompts.size(); ++i) {
        const SavedPrompt &p = prompts.at(i);
        if (p.name.startsWith(q))
            ranked.append({0, i});
        else if (p.name.contains(q))
            ranked.append({1, i});
        else if (TextRules::folded(p.text).contains(q))
            ranked.append({2, i});
    }
    // The stable sort keeps the list order within a rank, so project prompts stay ahead of global
    // ones.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked &a, const Ranked &b) { return a.rank < b.rank; });
    QList<SavedPrompt> out;
    // The limit is applied after ranking; otherwise weak matches early in the list could push out
    // a better one near its end.
    for (qsizetype i = 0; i < ranked.size() && i < limit; ++i)
        out.append(prompts.at(ranked.at(i).position));
    return out;
}

// Position of the first blank or line break at or after `from`, or the size.
static qsizetype firstSpace(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (text.at(i).isSpace())
            return i;
    return text.size();
}

QString expand(const QString &text, const SavedPrompt &prompt)
{
    const QString body = TextRules::trimmed(prompt.text);
    if (!text.startsWith(QLatin1Char('/')))
        return body;
    // Drops the first word without comparing it with the prompt's name; the caller has already
    // chosen the prompt. From "/testes só o parser" the words "só o parser" remain and follow the
    // body after an empty line.
    const QString extra = TextRules::trimmed(text.mid(firstSpace(text, 1)));
    if (extra.isEmpty())
        return body;
    return body + QStringLiteral("\n\n") + extra;
}

QString expandIfShortcut(const QString &text, const QList<SavedPrompt> &prompts)
{
    const QString trimmed = TextRules::trimmed(text);
    if (!trimmed.startsWith(QLatin1Char('/')))
        return text;
    // For "/testes agora" the first space is at 7, so 6 characters are taken after the slash. A
    // path such as "/usr/bin" gives the key "usr-bin" and stays as typed unless a prompt has that
    // name.
    const QString key = normalize(trimmed.mid(1, firstSpace(trimmed, 1) - 1));
    if (key.isEmpty())
        return text;
    for (const SavedPrompt &prompt : prompts)
        if (prompt.name == key)
            return expand(trimmed, prompt);
    // Without a match the caller gets the original text back, outer blanks included, not the
    // trimmed copy.
    return text;
}

} // namespace SavedPrompts
