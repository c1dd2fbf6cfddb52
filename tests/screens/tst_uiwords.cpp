// The screens speak Portuguese: every text the QML lays out (texts, titles,
// help, labels, placeholders, tooltips, accessible names) and every string
// the C++ behind the screens words (a literal with a space, or a capitalised
// word) holds no English word of the interface from the list below, nor the
// other platform's names. Names of brands and of git's and GitHub's own
// things (branch, merge, PR, commit) are the app's vocabulary and allowed.

#include "support/BuildPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QStringList englishWords{
    u"Cancel"_qs, u"Confirm"_qs, u"Dialog"_qs, u"Alert"_qs, u"snapshot"_qs, u"Snapshot"_qs, u"Wallpaper"_qs,
    u"Fork"_qs,   u"fork"_qs,    u"Save"_qs,   u"Open"_qs,  u"Close"_qs,    u"Settings"_qs, u"Loading"_qs,
    u"Error"_qs,  u"Warning"_qs, u"Delete"_qs, u"Choose"_qs, u"Back"_qs,    u"Forward"_qs,  u"Reload"_qs,
    u"Copy"_qs,   u"Paste"_qs,   u"Submit"_qs, u"Search"_qs, u"Done"_qs,    u"Retry"_qs,    u"Undo"_qs,
    u"Redo"_qs,   u"Select"_qs,  u"Browse"_qs, u"Upload"_qs, u"Download"_qs, u"Password"_qs, u"Username"_qs,
    // the other platform's names for the desktop's things
    u"barra de menus"_qs, u"Finder"_qs, u"Dock do macOS"_qs};

// Literals that are not the interface's: what goes to an agent or over the
// wire, by file and the start of the literal.
const QList<std::pair<QString, QString>> notShown{
    {u"Core/Phone/HttpMessages.cpp"_qs, u"Error"_qs},                           // an HTTP reason phrase
    {u"Core/Lifecycle/StepJobs.cpp"_qs, u"Contexto: você está num fork"_qs},     // the agent's brief
};

QRegularExpression wordsPattern()
{
    QStringList escaped;
    for (const QString &w : englishWords)
        escaped.append(QRegularExpression::escape(w));
    return QRegularExpression(u"\\b("_qs + escaped.join(u'|') + u")\\b"_qs);
}

struct Hit
{
    QString file;
    int line;
    QString text;
};

QList<Hit> scan()
{
    static const QRegularExpression english = wordsPattern();
    // A QML property that lays out a text, and the rest of its line.
    static const QRegularExpression qmlText(
        u"\\b(text|title|help|label|placeholderText|Accessible\\.name|Accessible\\.description|ToolTip\\.text|"
        "actionText|message|subtitle|hint|caption)\\s*:\\s*(.*)$"_qs);
    static const QRegularExpression quoted(u"\"((?:[^\"\\\\]|\\\\.)*)\""_qs);
    static const QRegularExpression cppText(u"(?:QStringLiteral\\(|\\bu)\"((?:[^\"\\\\]|\\\\.)*)\""_qs);
    static const QRegularExpression notText(
        u"q(Warning|Debug|Info|Critical|Fatal)\\(|objectName|QLatin1String|#include"_qs);
    static const QRegularExpression capitalised(u"^[A-ZÁÉÍÓÚÂÊÔÃÕÇ][a-záéíóúâêôãõç]+"_qs);

    QList<Hit> hits;
    const QString root = BuildPaths::source();
    const auto visit = [&](const QString &folder, const QStringList &filters, bool qml) {
        QDirIterator it(root + u'/' + folder, filters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(root.size() + 1);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            int number = 0;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (const QString &line : lines) {
                ++number;
                const QString trimmed = line.trimmed();
                if (trimmed.startsWith(u"//"_qs))
                    continue;
                QStringList texts;
                if (qml) {
                    const QRegularExpressionMatch m = qmlText.match(line);
                    if (!m.hasMatch())
                        continue;
                    for (auto q = quoted.globalMatch(m.captured(2)); q.hasNext();)
                        texts.append(q.next().captured(1));
                } else {
                    if (notText.match(line).hasMatch())
                        continue;
                    for (auto q = cppText.globalMatch(line); q.hasNext();) {
                        const QString s = q.next().captured(1);
                        if (s.trimmed().contains(u' ') || capitalised.match(s).hasMatch())
                            texts.append(s);
                    }
                }
                for (const QString &text : std::as_const(texts)) {
                    if (!english.match(text).hasMatch())
                        continue;
                    const bool allowed = std::any_of(notShown.begin(), notShown.end(), [&](const auto &entry) {
                        return entry.first == relative && text.startsWith(entry.second);
                    });
                    if (!allowed)
                        hits.append({relative, number, text});
                }
            }
        }
    };
    visit(u"Views"_qs, {u"*.qml"_qs}, true);
    visit(u"Views/Screens"_qs, {u"*.cpp"_qs}, false);
    visit(u"Views/Browser"_qs, {u"*.cpp"_qs}, false);
    visit(u"Core"_qs, {u"*.cpp"_qs}, false);
    visit(u"VarnelApp"_qs, {u"*.cpp"_qs}, false);
    return hits;
}

} // namespace

class UiWordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list finds what it should: the check is not empty by mistake.
    void theListFindsEnglish_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("english");
        QTest::newRow("an engine's dialog") << "Confirm Dialog" << true;
        QTest::newRow("its button") << "Cancel" << true;
        QTest::newRow("a step saved by hand") << "Salvar snapshot agora" << true;
        QTest::newRow("the desktop picture") << "Wallpaper do sistema" << true;
        QTest::newRow("the Mac's tray") << "Ícone na barra de menus" << true;
        QTest::newRow("Portuguese cancel") << "Cancelar" << false;
        QTest::newRow("a git branch") << "Junte no seu branch ou abra um PR" << false;
        QTest::newRow("a step saved now") << "Salvar um passo agora" << false;
    }

    void theListFindsEnglish()
    {
        QFETCH(QString, text);
        QTEST(wordsPattern().match(text).hasMatch(), "english");
    }

    void noEnglishOnTheScreens()
    {
        const QList<Hit> hits = scan();
        QStringList shown;
        for (const Hit &hit : hits)
            shown.append(u"%1:%2: %3"_qs.arg(hit.file).arg(hit.line).arg(hit.text));
        QVERIFY2(hits.isEmpty(), qPrintable(u"English in the interface:\n"_qs + shown.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(UiWordsTest)
#include "tst_uiwords.moc"
