// The task export: the exact page (header, step cards, plurals, the cut of a
// long diff, the footer's time), escaping of every text, only web addresses
// as links, the masking of the project's secrets (with "&", "<" and quotes,
// short ones, overlapping ones, one that spans lines) in raw and escaped
// form, the steps collected from a real repository (ids validated, a
// screenshot as JPEG), and the export itself: the chooser, the question
// when the keychain cannot be read, the written file and a failed write.

#include "store/StoreTestEnv.h"
#include "support/TempGitRepo.h"

#include "Export/TaskExport.h"
#include "Export/TaskExporter.h"
#include "Foundation/Paths.h"
#include "Preview/StepShots.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A named zone, passed to the page explicitly, keeps the expected hours the same whatever zone the
// machine runs in.
const QTimeZone saoPaulo(QByteArrayLiteral("America/Sao_Paulo"));

QDateTime sp(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute), saoPaulo);
}

// A new id on each call keeps the tasks of different tests apart, along with the screenshots
// stored under that id. There is no worktree, base commit or step: a test that needs them sets
// them.
TaskItem sampleTask()
{
    TaskItem t;
    t.id = QUuid::createUuid();
    t.title = u"Login"_s;
    t.branch = u"varnel/login"_s;
    t.createdAt = sp(18, 9, 5);
    return t;
}

// The patch is handed in ready-made and no commit ids are set, so the page can be tested without a
// repository. The date is the same for all steps; tests of the step card rely on it.
TaskExport::TurnData turn(qint64 index, qint64 added, qint64 deleted, qint64 files, const QString &patch = {})
{
    TaskExport::TurnData d;
    d.turn.index = index;
    d.turn.added = added;
    d.turn.deleted = deleted;
    d.turn.files = files;
    d.turn.date = sp(18, 10, 30);
    d.turn.aiTitle = u"Tela de login"_s;
    d.patch = patch;
    return d;
}

TestResult tests(bool passed, const QString &command)
{
    TestResult r;
    r.passed = passed;
    r.command = command;
    return r;
}

// Adds up the steps' own counts for the header, which suits tests of the page alone. The real
// export passes the net change instead, so a header checked through this helper says nothing about
// that number.
QString page(const TaskItem &task, const QList<TaskExport::TurnData> &turns, const QMap<QString, QString> &secrets = {})
{
    LineChange total;
    for (const TaskExport::TurnData &t : turns) {
        total.added += t.turn.added;
        total.deleted += t.turn.deleted;
    }
    return TaskExport::html(task, u"loja"_s, u"Claude"_s, turns, total, secrets, sp(18, 17, 45), saoPaulo);
}

// Gives the text between the first from and the next to after it, without either marker. A missing
// from gives an empty text, which a check for absence would accept.
QString between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return QString();
    const qsizetype end = text.indexOf(to, start + from.size());
    return text.mid(start + from.size(), end - start - from.size());
}

// Stands in for the dialogs and the keychain.
struct FakeDialogs
{
    // Empty means the user closed the chooser without picking a file.
    std::optional<QString> file;
    // Empty means the keychain could not be read, which leads to the question about exporting
    // unmasked. An empty map is different: it was read and there is nothing to mask.
    std::optional<QMap<QString, QString>> secrets;
    bool unmaskedAnswer = false;
    int asked = 0;
    QStringList revealed;
    QString proposed;

    // The callbacks point back at this object, so it must outlive the export. The secrets are
    // copied when this is called and have to be set before; the file and the answer are read when
    // the dialog is asked for.
    TaskExporter::Dialogs dialogs()
    {
        TaskExporter::Dialogs d;
        // It returns without suspending, and QCoro tasks start at once, so the chooser has its
        // answer by the time the call returns. The test of the git queue builds on that.
        d.chooseFile = [this](QString name) -> QCoro::Task<std::optional<QString>> {
            proposed = name;
            co_return file;
        };
        d.confirmUnmasked = [this](QString) -> QCoro::Task<bool> {
            ++asked;
            co_return unmaskedAnswer;
        };
        d.reveal = [this](QString path) { revealed.append(path); };
        d.readSecrets = [s = secrets](QString) { return s; };
        return d;
    }
};

} // namespace

class TaskExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the other slots, so the store and git are cut off from the user's own data
    // and configuration before a test touches either.
    void initTestCase()
    {
        StoreTest::isolateProcess();
        TempGitRepo::isolateGitConfiguration();
    }

    // Qt Test calls this before each test and each row of a data table, so no row starts with the
    // store state of the one before.
    void init() { StoreTest::resetCase(); }

    void aTaskWithoutSteps()
    {
        const QString html = page(sampleTask(), {});
        // Compared as literal text, including the opening of the style sheet. A deliberate change
        // to the page's frame has to be made here too.
        QVERIFY(html.startsWith(u"<!doctype html><html lang=\"pt-BR\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n<title>Login</title>\n<style>\n:root{--bg:#f6f5f2;"_s));
        // The minus in the counts is the typographic sign, not the hyphen that starts a removed
        // line in a diff. Typing a plain hyphen here makes the check fail with little visible
        // difference.
        QVERIFY(html.contains(u"</style></head><body><main>\n<header><h1>Login</h1><p>loja · Claude · branch <code>varnel/login</code></p></header>\n<div class=\"meta-row\"><span>0 passos</span><span class=\"add\">+0</span><span class=\"del\">−0</span>\n<span>começou 18 de dezembro, 09:05</span></div>\n<p>Nenhum passo ainda.</p>\n<footer>Exportado do Varnel em 18 de dezembro, 17:45.</footer>\n</main></body></html>"_s));
        // The two checks above skip most of the style sheet; the number of line breaks notices
        // when lines are added to it or lost.
        QCOMPARE(html.count(u'\n'), 26);
    }

    void oneStep()
    {
        // One line of each kind the page colours. The --- and +++ lines begin like a removal and
        // an addition but must come out as meta, so the file headers have to be recognized before
        // the plain signs.
        TaskExport::TurnData step = turn(1, 12, 3, 1, u"diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n ctx"_s);
        // The blank space around the request is trimmed on the page, while the review's text two
        // fields below keeps its own.
        step.turn.prompt = u"\n  faça o login \n\n"_s;
        step.turn.summary = u"Pronto."_s;
        step.turn.tests = tests(true, u"npm test"_s);
        step.turn.flows = QList<FlowResult>{FlowResult{u"entrar"_s, false, u"botão sumiu"_s}};
        step.turn.review = StepReview{u"Codex"_s, u"  ok  "_s};
        const QString html = page(sampleTask(), {step});
        QVERIFY(html.contains(u"<span>1 passo</span><span class=\"add\">+12</span><span class=\"del\">−3</span>"_s));
        QVERIFY(html.contains(u"<section class=\"turn\"><div class=\"head\"><span class=\"n\">Passo 1</span><h2>Tela de login</h2><span class=\"stat\"><b class=\"add\">+12</b> <b class=\"del\">−3</b> · 18 de dezembro, 10:30</span></div><p class=\"ask\"><small>Pedido</small>faça o login</p><p class=\"reply\"><small>O agente respondeu</small>Pronto.</p><p class=\"ok\">Testes passando (npm test)</p><p class=\"bad\">Fluxo entrar: botão sumiu</p><p class=\"reply\"><small>Segunda opinião · Codex</small>  ok  </p><details><summary>Mudanças (1 arquivo)</summary><pre>"_s));
        QVERIFY(html.contains(u"<pre><span class=\"meta\">diff --git a/x b/x</span>\n<span class=\"meta\">index 1..2</span>\n<span class=\"meta\">--- a/x</span>\n<span class=\"meta\">+++ b/x</span>\n<span class=\"h\">@@ -1 +1 @@</span>\n<span class=\"d\">-old</span>\n<span class=\"a\">+new</span>\n<span class=\"\"> ctx</span></pre></details></section>"_s));
    }

    void plurals_data()
    {
        QTest::addColumn<qint64>("files");
        QTest::addColumn<QString>("summary");
        QTest::newRow("none") << qint64(0) << u"Mudanças (0 arquivos)"_s;
        QTest::newRow("one") << qint64(1) << u"Mudanças (1 arquivo)"_s;
        QTest::newRow("two") << qint64(2) << u"Mudanças (2 arquivos)"_s;
    }

    void plurals()
    {
        QFETCH(qint64, files);
        QFETCH(QString, summary);
        // The patches must not be empty, or the part that carries the file count would be left
        // out. Two steps of +1 and −1 also give the +2 and −2 of the header.
        const QString html = page(sampleTask(), {turn(1, 1, 1, files, u"+a"_s), turn(2, 1, 1, files, u"+b"_s)});
        QVERIFY(html.contains(summary));
        QVERIFY(html.contains(u"<span>2 passos</span><span class=\"add\">+2</span><span class=\"del\">−2</span>"_s));
    }

    // A request made of blanks, an empty summary and an empty patch must drop their labels as
    // well, not leave a heading with nothing under it.
    void blankRequestsAndEmptyPatchesLeaveNothing()
    {
        TaskExport::TurnData step = turn(1, 0, 0, 0);
        step.turn.prompt = u" \n\t\n"_s;
        step.turn.summary = u""_s;
        const QString html = page(sampleTask(), {step});
        QVERIFY(!html.contains(u"Pedido"_s));
        QVERIFY(!html.contains(u"O agente respondeu"_s));
        QVERIFY(!html.contains(u"<details>"_s));
    }

    void aLongDiffIsCut()
    {
        QStringList lines;
        for (int i = 0; i < 750; ++i)
            lines.append(u"+linha %1"_s.arg(i));
        const QString html = page(sampleTask(), {turn(1, 750, 0, 1, lines.join(u'\n'))});
        const QString pre = between(html, u"<pre>"_s, u"</pre>"_s);
        // 600 lines are kept and one span tells how many were cut: 601. Lines are numbered from 0,
        // so 599 is the last one shown, and 750 - 600 gives the 150 in the note.
        QCOMPARE(pre.count(u"<span class="_s), 601);
        QVERIFY(pre.contains(u"+linha 599</span>"_s));
        QVERIFY(!pre.contains(u"+linha 600"_s));
        QVERIFY(pre.endsWith(u"<span class=\"\">… (150 linhas a mais)</span>"_s));
        // Exactly 600 lines come back unchanged: the cut starts at the 601st, and no note about
        // zero lines is added.
        QCOMPARE(TaskExport::shortened(lines.mid(0, 600).join(u'\n')), lines.mid(0, 600).join(u'\n'));
    }

    void everyTextIsEscaped()
    {
        TaskItem task = sampleTask();
        task.title = u"<script>alert('x')</script> & \"tudo\""_s;
        task.branch = u"a<b"_s;
        TaskExport::TurnData step = turn(1, 1, 0, 1, u"+<img src=x onerror=alert(1)>"_s);
        step.turn.aiTitle = u"</h2><h1>"_s;
        step.turn.prompt = u"<b>pedido</b>"_s;
        step.turn.tests = tests(false, u"make && echo \"ok\""_s);
        // Calls the page directly because the helper fixes the project and agent names, and these
        // need markup in them here.
        const QString html = TaskExport::html(task, u"<loja>"_s, u"A&B"_s, {step}, {}, {}, sp(18, 17), saoPaulo);
        // Apostrophes stay as they are, while double quotes become entities. Attribute values on
        // the page therefore have to stand in double quotes.
        const QString escapedTitle = u"&lt;script&gt;alert('x')&lt;/script&gt; &amp; &quot;tudo&quot;"_s;
        QVERIFY(html.contains(u"<title>"_s + escapedTitle + u"</title>"_s));
        QVERIFY(html.contains(u"<h1>"_s + escapedTitle + u"</h1>"_s));
        QVERIFY(html.contains(u"<p>&lt;loja&gt; · A&amp;B · branch <code>a&lt;b</code></p>"_s));
        QVERIFY(html.contains(u"<h2>&lt;/h2&gt;&lt;h1&gt;</h2>"_s));
        QVERIFY(html.contains(u"<p class=\"bad\">Testes falhando (make &amp;&amp; echo &quot;ok&quot;)</p>"_s));
        QVERIFY(html.contains(u"<span class=\"a\">+&lt;img src=x onerror=alert(1)&gt;</span>"_s));
        QVERIFY(!html.contains(u"<script"_s));
        // Letters are lowered and whatever stands between the words shrinks to one hyphen, with
        // none at either end. A title that leaves nothing, such as "!!!", falls back to a fixed
        // name.
        QCOMPARE(TaskExport::fileName(task.title), u"script-alert-x-script-tudo.html"_s);
        QCOMPARE(TaskExport::fileName(u"!!!"_s), u"tarefa.html"_s);
    }

    // An empty link column means the address must produce no link at all.
    void onlyWebAddressesBecomeLinks_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link");
        QTest::newRow("github") << u"https://github.com/o/r/pull/7"_s << u"<a href=\"https://github.com/o/r/pull/7\">PR</a>"_s;
        QTest::newRow("http") << u"http://git.local/o/r/pull/7"_s << u"<a href=\"http://git.local/o/r/pull/7\">PR</a>"_s;
        // Not a well-formed address: no link rather than a guess.
        QTest::newRow("quotes") << u"https://x.dev/a\"onmouseover=\"b"_s << QString();
        QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_s << QString();
        // The leading blank and the capitals test that the scheme is judged after parsing, not by
        // comparing the start of the text.
        QTest::newRow("javascript upper") << u" JavaScript:alert(1)"_s << QString();
        QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << QString();
        QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
        // The scheme is an accepted one, but no host follows it, so the scheme alone is not
        // enough.
        QTest::newRow("no host") << u"https:alert"_s << QString();
    }

    void onlyWebAddressesBecomeLinks()
    {
        QFETCH(QString, address);
        QFETCH(QString, link);
        TaskItem task = sampleTask();
        task.prURL = address;
        const QString html = page(task, {});
        const QString row = between(html, u"<div class=\"meta-row\">"_s, u"</div>"_s);
        if (link.isEmpty()) {
            QVERIFY(!row.contains(u"<a "_s));
            // The refused address must not show up as plain text either, in whatever case it was
            // written.
            QVERIFY(!html.contains(u"javascript"_s, Qt::CaseInsensitive));
        } else {
            QVERIFY(row.endsWith(link));
        }
    }

    void secretsAreMaskedEverywhere_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << u"sk-live-4f9a2b"_s;
        // Escaping turns this into a different text, so looking for the raw value in the finished
        // page would miss it. The rows with markup characters exist for that reason.
        QTest::newRow("ampersand") << u"a&b=c"_s;
        QTest::newRow("angle and quotes") << u"p<w>\"d'q"_s;
        // The raw value looks like something already escaped. On the page its ampersand would be
        // escaped once more, and both spellings have to be gone.
        QTest::newRow("entity-looking") << u"x&amp;y"_s;
        QTest::newRow("short") << u"k9"_s;
        QTest::newRow("one more than five") << u"abc123"_s;
        QTest::newRow("five") << u"z7&<\""_s;
    }

    // The same value goes into every text the page can show, the project and agent names included.
    // A text added to the page should be given the value here as well.
    void secretsAreMaskedEverywhere()
    {
        QFETCH(QString, value);
        TaskItem task = sampleTask();
        task.title = u"title "_s + value;
        task.branch = u"b-"_s + value;
        task.prURL = u"https://github.com/o/r/pull/7?t="_s + value;
        TaskExport::TurnData step = turn(1, 1, 0, 1, u"+TOKEN="_s + value + u"\n ctx"_s);
        step.turn.prompt = u"use "_s + value;
        step.turn.summary = value;
        step.turn.tests = tests(true, u"env K="_s + value + u" make"_s);
        step.turn.flows = QList<FlowResult>{FlowResult{value, true, value}};
        step.turn.review = StepReview{value, value};
        step.turn.aiTitle = value;
        const QMap<QString, QString> secrets{{u"API_KEY"_s, value}};
        const QString html = TaskExport::html(task, u"p "_s + value, value, {step}, {}, secrets, sp(18, 17), saoPaulo);
        // The message names the value because the page is too long to read in a failure.
        QVERIFY2(!html.contains(value), qPrintable(value));
        QVERIFY(!html.contains(TaskExport::escaped(value)));
        // A lower bound, not an exact count: the title alone appears twice, and an address with a
        // quote in it gives no link to mask.
        QVERIFY(html.count(u"[segredo API_KEY]"_s) >= 12);
        QVERIFY(html.contains(u"<span class=\"a\">+TOKEN=[segredo API_KEY]</span>"_s));
    }

    void overlappingSecretsLongestFirst()
    {
        // "abc" is the beginning of "abcdef". Replacing the shorter one first would leave "def"
        // readable after its marker, so the order goes by length and not by the order of the map.
        const QMap<QString, QString> secrets{{u"SHORT"_s, u"abc"_s}, {u"LONG"_s, u"abcdef"_s}, {u"EMPTY"_s, QString()}};
        QCOMPARE(TaskExport::masked(u"x abcdef y abc z"_s, secrets), u"x [segredo LONG] y [segredo SHORT] z"_s);
        // A marker is never searched again for another value.
        QCOMPARE(TaskExport::masked(u"seg"_s, {{u"S"_s, u"seg"_s}, {u"T"_s, u"segredo"_s}}), u"[segredo S]"_s);
    }

    void aSecretThatSpansLinesIsMaskedInTheDiff()
    {
        // Three lines long, so no single line of the diff holds the whole value. Masking has to
        // run on the patch before it is split into lines.
        const QString key = u"-----BEGIN KEY-----\nMIIEabc\n-----END KEY-----"_s;
        QStringList lines{u"@@ -0,0 +1,4 @@"_s, u" "_s + key};
        // These lines push the second copy of the key beyond the 600 that are shown. Masking must
        // also come before the cut, or a cut through the middle of a key would leave its first
        // lines unmasked.
        for (int i = 0; i < 700; ++i)
            lines.append(u" x"_s);
        // Past the cut too, and never split by it.
        const QString html = page(sampleTask(), {turn(1, 3, 0, 1, lines.join(u'\n') + u"\n "_s + key)}, {{u"PEM"_s, key}});
        QVERIFY(!html.contains(u"MIIEabc"_s));
        // The three lines of the key became one marker inside a single context line.
        QVERIFY(html.contains(u"<span class=\"\"> [segredo PEM]</span>"_s));
    }

    void stepsFromARealRepository()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        // The helper's repository already has a commit, which serves as the parent of the first
        // step.
        const QString base = repo.head();
        repo.writeFile(u"a.txt"_s, "um\ndois\n");
        const QString first = repo.commitAll(u"um"_s);
        repo.writeFile(u"a.txt"_s, "um\n2\n");
        const QString second = repo.commitAll(u"dois"_s);

        TaskItem task = sampleTask();
        task.worktree = repo.path();
        Turn t1;
        t1.index = 1;
        t1.parent = base;
        t1.commit = first;
        Turn t2;
        t2.index = 2;
        t2.parent = first;
        t2.commit = second;
        Turn noParent;
        noParent.index = 3;
        noParent.commit = second;
        Turn option; // a stored text that git would read as an option
        option.index = 4;
        option.parent = u"--output=/tmp/varnel-export-test"_s;
        option.commit = second;
        Turn shortId;
        shortId.index = 5;
        shortId.parent = first.left(7);
        shortId.commit = second;
        Turn across; // from a commit further back than the commit's parent
        across.index = 6;
        across.parent = base;
        across.commit = second;
        task.turns = {t1, t2, noParent, option, shortId, across};

        // A screenshot of step 2, with transparency.
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        picture.setPixelColor(1, 1, Qt::red);
        // The picture's path is derived from the task's id and the step's number, so collect finds
        // it there without a field in the task. The folder has to exist before saving.
        QDir().mkpath(QFileInfo(StepShots::shot(task.id, 2)).absolutePath());
        QVERIFY(picture.save(StepShots::shot(task.id, 2), "PNG"));

        const QList<TaskExport::TurnData> turns = TaskExport::collect(task);
        // Steps whose ids are refused stay in the list with an empty patch; dropping them would
        // shift the numbering and lose their texts.
        QCOMPARE(turns.size(), 6);
        QVERIFY(turns[0].patch.contains(u"+dois"_s));
        QVERIFY(turns[1].patch.contains(u"-dois\n+2"_s));
        // Exactly what git diff of the two commits prints, however it was read.
        const auto diff = [&](const QString &from, const QString &to) {
            // Two lines of context, as in the patches that collect returns. Changing that number
            // in one place without the other makes the three comparisons below fail.
            return repo.git({u"diff"_s, u"--no-color"_s, u"--unified=2"_s, from, to});
        };
        QCOMPARE(turns[0].patch, diff(base, first));
        QCOMPARE(turns[1].patch, diff(first, second));
        // Two commits lie between these ids, so the patch must come from comparing both ends and
        // not from showing the last commit alone.
        QCOMPARE(turns[5].patch, diff(base, second));
        QVERIFY(turns[2].patch.isEmpty());
        QVERIFY(turns[3].patch.isEmpty());
        // Had the stored text reached git as an argument, it would have been taken as an option
        // and created this file.
        QVERIFY(!QFile::exists(u"/tmp/varnel-export-test"_s));
        QVERIFY(turns[4].patch.isEmpty());
        QVERIFY(!turns[0].shot);
        QVERIFY(turns[1].shot);
        // QBuffer wants a pointer it could write through, but the reader just reads, so the
        // collected bytes stay unchanged for the page check below.
        QBuffer buffer(const_cast<QByteArray *>(&*turns[1].shot));
        QImageReader reader(&buffer, "JPEG");
        const QImage jpeg = reader.read();
        QCOMPARE(jpeg.size(), picture.size());
        // This point lies far from the one red pixel and was transparent. JPEG has no
        // transparency, so without a white ground laid under the picture the area would take some
        // other colour.
        QCOMPARE(jpeg.pixelColor(30, 10), QColor(Qt::white)); // transparency laid over white

        const QString html = page(task, turns);
        QVERIFY(html.contains(u"<img alt=\"Como a página ficou no passo 2\" src=\"data:image/jpeg;base64,"_s
                              + QString::fromLatin1(turns[1].shot->toBase64()) + u"\">"_s));
    }

    void theExport_data()
    {
        QTest::addColumn<bool>("keychainReadable");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("written");
        // The answer is false on purpose: with a readable keychain the question must not be asked,
        // so the file is written regardless.
        QTest::newRow("masked") << true << false << true;
        QTest::newRow("keychain unreadable, no") << false << false << false;
        QTest::newRow("keychain unreadable, yes") << false << true << true;
    }

    void theExport()
    {
        QFETCH(bool, keychainReadable);
        QFETCH(bool, answer);
        QFETCH(bool, written);
        AppStore store;
        TaskItem task = sampleTask();
        task.title = u"Consertar o login"_s;
        Turn step;
        step.index = 1;
        step.summary = u"a chave é sk-12345678"_s;
        task.turns = {step};
        store.setTasks({task});
        store.clock = [] { return sp(18, 18); };

        QTemporaryDir dir;
        FakeDialogs fake;
        // Chosen without an extension; the file is expected under the same name with .html added.
        fake.file = dir.filePath(u"saida"_s);
        // Otherwise the field keeps its empty optional, which is how the fake reports an
        // unreadable keychain.
        if (keychainReadable)
            fake.secrets = QMap<QString, QString>{{u"OPENAI_API_KEY"_s, u"sk-12345678"_s}};
        fake.unmaskedAnswer = answer;
        bool done = false;
        // Named, so its captures outlive the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            // The task gets a name and is then awaited by move, so it lives in the coroutine's
            // frame while the export is suspended.
            QCoro::Task<void> exporting = TaskExporter::exportTask(&store, task.id, fake.dialogs());
            co_await std::move(exporting);
            done = true;
        };
        // The coroutine starts here and runs to its first suspension. The handle stays in a local,
        // and the wait below spins the event loop so that the export can resume.
        QCoro::Task<void> job = run();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        QCOMPARE(fake.proposed, u"consertar-o-login.html"_s);
        QCOMPARE(fake.asked, keychainReadable ? 0 : 1);
        const QString path = dir.filePath(u"saida.html"_s);
        QCOMPARE(QFile::exists(path), written);
        // The file is shown to the user once, and not at all when nothing was written.
        QCOMPARE(fake.revealed, written ? QStringList{path} : QStringList());
        if (!written)
            return;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // The secret may stand in the file in one case: the keychain was unreadable and the user
        // agreed to go on without masking.
        QCOMPARE(html.contains(u"sk-12345678"_s), !keychainReadable);
        QVERIFY(html.contains(keychainReadable ? u"a chave é [segredo OPENAI_API_KEY]"_s : u"a chave é sk-12345678"_s));
        // The footer tells when the page was built, after collecting.
        QVERIFY(html.contains(u"Exportado do Varnel em 18 de dezembro, "_s));
    }

    // The pictures are encoded on the export's own workers: while they are
    // held up, the git queue serves the other work (an agent's step, a diff).
    void theGitQueueServesOthersWhilePicturesAreEncoded()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        const QString base = repo.head();
        repo.writeFile(u"a.txt"_s, "um\n");
        const QString first = repo.commitAll(u"um"_s);
        AppStore store;
        TaskItem task = sampleTask();
        task.worktree = repo.path();
        Turn step;
        step.index = 1;
        step.parent = base;
        step.commit = first;
        task.turns = {step};
        store.setTasks({task});
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QDir().mkpath(QFileInfo(StepShots::shot(task.id, 1)).absolutePath());
        QVERIFY(picture.save(StepShots::shot(task.id, 1), "PNG"));

        // Every picture worker held until the test lets go.
        QThreadPool *pool = TaskExport::picturePool();
        // The pool's real size is used, since a single free worker would let the picture through
        // and the test would prove nothing.
        const int workers = pool->maxThreadCount();
        QSemaphore holding;
        QSemaphore letGo;
        for (int i = 0; i < workers; ++i)
            pool->start([&] {
                holding.release();
                letGo.acquire();
            });
        // Waits until every blocking job is running, not merely queued, so the pool is certainly
        // full before the export starts.
        holding.acquire(workers);
        // A failed check returns from the test at once, and the workers would then wait forever.
        // This is declared after the semaphores, so its destructor runs while they still exist.
        struct Release
        {
            QSemaphore &s;
            int n;
            ~Release() { s.release(n); }
        } release{letGo, workers}; // also when a check fails

        QTemporaryDir dir;
        FakeDialogs fake;
        const QString path = dir.filePath(u"saida.html"_s);
        fake.file = path;
        fake.secrets = QMap<QString, QString>();
        bool done = false;
        // Named, so its captures outlive the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> exporting = TaskExporter::exportTask(&store, task.id, fake.dialogs());
            co_await std::move(exporting);
            done = true;
        };
        // The export has queued its git work once this returns: the chooser
        // answers at once.
        QCoro::Task<void> job = run();
        QCOMPARE(fake.proposed, u"login.html"_s);
        bool served = false;
        // Stands for unrelated git work. It is queued behind the export's own job and gets through
        // when that job does not wait for the picture.
        const auto other = [&]() -> QCoro::Task<void> {
            auto work = [] { return 1; };
            co_await store.runGit(std::move(work));
            served = true;
        };
        QCoro::Task<void> otherJob = other();
        QTRY_VERIFY_WITH_TIMEOUT(served, 20000);
        // Shows that the other job was served while the export was still waiting, not after it had
        // ended.
        QVERIFY(!done);

        letGo.release(workers);
        // The workers were released by hand, so the destructor has nothing left to give back.
        release.n = 0;
        QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
        QCOMPARE(fake.revealed, QStringList{path});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(u"<img alt=\"Como a página ficou no passo 1\" src=\"data:image/jpeg;base64,"_s));
        QVERIFY(html.contains(u"+um"_s));
    }

    // A line written in one step and taken out in the next is no change:
    // the header counts what every other view counts (git's net change
    // from the task's base), not the steps' counts added up, and the toast
    // says where the page went.
    void theHeaderCountsTheNetChangeAndTheToastNamesTheFile()
    {
        TempGitRepo repo;
        QVERIFY(repo.isValid());
        repo.writeFile(u"a.txt"_s, "um\n");
        const QString base = repo.commitAll(u"base"_s);
        repo.writeFile(u"a.txt"_s, "um\ndois\ntres\n");
        const QString first = repo.commitAll(u"dois linhas"_s);
        repo.writeFile(u"a.txt"_s, "um\ndois\n");
        const QString second = repo.commitAll(u"menos uma"_s);
        AppStore store;
        TaskItem task = sampleTask();
        task.worktree = repo.path();
        // The header's count starts from this commit, not from the first step's parent, although
        // they are the same here.
        task.baseCommit = base;
        Turn one;
        one.index = 1;
        one.parent = base;
        one.commit = first;
        // The steps' counts are set by hand to what their commits did. Added up they give +2 and
        // −1; the net change from base to the last commit is +1 and −0, which tells the two ways
        // apart.
        one.added = 2;
        Turn two;
        two.index = 2;
        two.parent = first;
        two.commit = second;
        two.deleted = 1;
        task.turns = {one, two};
        store.setTasks({task});

        QTemporaryDir dir;
        FakeDialogs fake;
        const QString path = dir.filePath(u"saida.html"_s);
        fake.file = path;
        fake.secrets = QMap<QString, QString>();
        bool done = false;
        // Named, so its captures outlive the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> exporting = TaskExporter::exportTask(&store, task.id, fake.dialogs());
            co_await std::move(exporting);
            done = true;
        };
        QCoro::Task<void> job = run();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY2(html.contains(u"<span>2 passos</span><span class=\"add\">+1</span><span class=\"del\">−0</span>"_s),
                 qPrintable(between(html, u"<div class=\"meta-row\">"_s, u"</div>"_s)));
        // The steps keep their own counts.
        QVERIFY(html.contains(u"<b class=\"add\">+2</b> <b class=\"del\">−0</b>"_s));
        QVERIFY(html.contains(u"<b class=\"add\">+0</b> <b class=\"del\">−1</b>"_s));

        const QList<Toast> toasts = store.live().toasts().items;
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().flash.taskID, task.id);
        QCOMPARE(toasts.first().flash.text, TaskExporter::savedText(path));
        QVERIFY(toasts.first().flash.text.startsWith(u"Página salva em "_s));
        QVERIFY(toasts.first().flash.text.endsWith(u"/saida.html"_s));
        // A path under the home folder is shortened with a tilde in the message.
        QCOMPARE(TaskExporter::savedText(QDir::homePath() + u"/Documentos/login.html"_s),
                 u"Página salva em ~/Documentos/login.html"_s);
    }

    void cancelledAndUnknownTasksWriteNothing()
    {
        AppStore store;
        const TaskItem task = sampleTask();
        store.setTasks({task});
        FakeDialogs fake;
        fake.secrets = QMap<QString, QString>();
        bool done = false;
        // Named, so its captures outlive the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            // Awaited to the end before the second export begins, so the fake is not used by both
            // at once. An id the store does not know must simply finish.
            QCoro::Task<void> unknown = TaskExporter::exportTask(&store, QUuid::createUuid(), fake.dialogs());
            co_await std::move(unknown);
            QCoro::Task<void> cancelled = TaskExporter::exportTask(&store, task.id, fake.dialogs()); // no file
            co_await std::move(cancelled);
            done = true;
        };
        QCoro::Task<void> job = run();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        // The name proves that the second export got as far as the chooser and was stopped by its
        // empty answer.
        QCOMPARE(fake.proposed, u"login.html"_s);
        QVERIFY(fake.revealed.isEmpty());
        // Cancelling is a choice, not a failure, so no error message may appear.
        QVERIFY(!store.navigation().errorMessage());
    }

    void aFailedWriteKeepsTheOldFileAndSaysSo()
    {
        AppStore store;
        const TaskItem task = sampleTask();
        store.setTasks({task});
        QTemporaryDir dir;
        // A folder stands where the file would go: nothing can replace it.
        const QString path = dir.filePath(u"velho.html"_s);
        // The file inside makes the folder non-empty, so it cannot be swapped for a file by a
        // rename either.
        QVERIFY(QDir().mkpath(path));
        {
            QFile old(path + u"/dentro.txt"_s);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("antigo");
        }
        FakeDialogs fake;
        fake.file = path;
        fake.secrets = QMap<QString, QString>();
        bool done = false;
        // Named, so its captures outlive the first suspension.
        const auto run = [&]() -> QCoro::Task<void> {
            QCoro::Task<void> exporting = TaskExporter::exportTask(&store, task.id, fake.dialogs());
            co_await std::move(exporting);
            done = true;
        };
        QCoro::Task<void> job = run();
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        QVERIFY(store.navigation().errorMessage());
        // The fixed sentence is followed by a blank line and then the details, which are not
        // compared because their wording depends on the system.
        QVERIFY(store.navigation().errorMessage()->startsWith(u"Não deu pra salvar.\n\n"_s));
        QFile old(path + u"/dentro.txt"_s);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("antigo"));
        // Hidden entries are listed as well, so a temporary file left behind by the failed write
        // would show up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{u"velho.html"_s});
        QVERIFY(fake.revealed.isEmpty());
    }
};

// Creates the application object whose event loop the waits above spin; without it a suspended
// export would not resume.
QTEST_MAIN(TaskExportTest)
#include "tst_taskexport.moc"
