// The help texts, usage errors and unknown verbs of the varnel tool: exact
// bytes, streams and exit statuses, and no request sent.

#include "cli/CliProcess.h"

#include <QtTest>

using namespace CliTest;

namespace {

// Kept without a final newline: helpTexts and badInvocations add it themselves. The same text is
// expected on stdout for a help request and on stderr after the line that names an unknown verb,
// so an edit here changes both sets of rows.
const QByteArray usageText =
    "varnel — orquestração de agentes do Varnel\n"
    "\n"
    "  varnel agents                                  equipe disponível (contas, planos, limites)\n"
    "  varnel tasks                                   suas tarefas e o status de cada uma\n"
    "  varnel spawn --agent <nome> [--title <t>] <pedido>\n"
    "  varnel send <id> <mensagem>                    manda uma mensagem pro subagente\n"
    "  varnel read <id> [--lines N]                   última resposta + tela do terminal\n"
    "  varnel wait <id> [<id>...] [--timeout S]       espera as tarefas terminarem (padrão 100 s; rode de novo se precisar)\n"
    "  varnel diff <id>                               o que mudou no branch da tarefa\n"
    "  varnel note <texto>                            atualiza o plano que o usuário vê\n"
    "  varnel allow <pedido>                          (maestro) libera o pedido de permissão de um subagente\n"
    "  varnel deny <pedido> [motivo]                  (maestro) nega, dizendo o que fazer em vez disso\n"
    "  varnel escalate <pedido>                       (maestro) passa o pedido pro usuário decidir\n"
    "  varnel ask <pergunta>                          (subagente) pergunta algo ao maestro\n"
    "  varnel browser help                            navegador da tarefa (abrir o site, foto, clicar…)\n"
    "  varnel memory [add <texto>]                    memória do projeto (convenções que todo agente recebe)\n"
    "  varnel summary                                 o que está rodando e o que precisa de você\n"
    "  varnel new [--project P] [--agent A] <pedido>  novo pedido (sem --agent vai pro maestro)";

// Descriptions begin nine characters further left than in usageText. The line for `browser type`
// leaves a single blank before its description, so longer syntax there would push the text out of
// its column.
const QByteArray browserUsageText =
    "varnel browser — o navegador da sua tarefa no Varnel (o usuário vê na aba Navegador)\n"
    "\n"
    "  varnel browser open [endereço]        abre o site da cópia (sem endereço), um caminho (/checkout)\n"
    "                                        ou um endereço; fora do localhost o usuário precisa liberar\n"
    "  varnel browser shot [seletor]         foto da página (ou só do elemento); devolve o caminho do PNG\n"
    "  varnel browser text [seletor]         texto visível da página (ou do elemento)\n"
    "  varnel browser html [seletor]         HTML da página (ou do elemento)\n"
    "  varnel browser click <seletor|texto>  clica (seletor CSS ou o texto do botão/link)\n"
    "  varnel browser type <seletor> <texto> escreve num campo\n"
    "  varnel browser submit <seletor>       envia o formulário do campo (como apertar Enter)\n"
    "  varnel browser console [N]            últimas N linhas do console (logs e erros)\n"
    "  varnel browser eval <JavaScript>      roda JavaScript na página e mostra o resultado\n"
    "  varnel browser a11y                   problemas de acessibilidade da página\n"
    "  varnel browser flows | flow [nome]    fluxos gravados pelo usuário (roda um ou todos)\n"
    "  varnel browser size desktop|tablet|phone\n"
    "  varnel browser reload | back | status\n"
    "\n"
    "  --task <id>   (maestro) usa o navegador de um subagente";

} // namespace

// Each test runs the tool as a separate process in a fresh sandbox, once per row of its _data
// function. No bridge is started here, so a command that wrongly sent a request would find nobody
// to answer it. The proof that nothing was sent is that the request folder does not exist after
// the run, which holds only as long as CliSandbox does not create it in advance.
class UsageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpTexts_data();
    void helpTexts();
    void descriptionColumns_data();
    void descriptionColumns();
    void badInvocations_data();
    void badInvocations();
};

void UsageTest::helpTexts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("expected");

    // Running the tool with no words is a request for help and exits with 0. A single empty word
    // is different: the "empty verb" row of badInvocations expects exit status 1 for it.
    QTest::newRow("no arguments") << QStringList{} << usageText;
    QTest::newRow("help") << QStringList{"help"} << usageText;
    QTest::newRow("-h") << QStringList{"-h"} << usageText;
    QTest::newRow("--help") << QStringList{"--help"} << usageText;
    // Words after a help word change nothing: there is no separate text for spawn, and in the next
    // row --agent is not examined as a flag.
    QTest::newRow("help with words") << QStringList{"help", "spawn"} << usageText;
    QTest::newRow("help with a flag") << QStringList{"--help", "--agent", "x"} << usageText;
    QTest::newRow("browser alone") << QStringList{"browser"} << browserUsageText;
    QTest::newRow("browser help") << QStringList{"browser", "help"} << browserUsageText;
    QTest::newRow("browser -h") << QStringList{"browser", "-h"} << browserUsageText;
    QTest::newRow("browser --help") << QStringList{"browser", "--help"} << browserUsageText;
    // Once the flag and its value are set aside no browser command is left, so the result is the
    // same as for `browser` alone.
    QTest::newRow("browser with only --task") << QStringList{"browser", "--task", "abc123"} << browserUsageText;
}

void UsageTest::helpTexts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, expected);
    CliSandbox sandbox;
    QVERIFY(sandbox.isValid());

    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 0);
    // The comparison is byte for byte, so a missing newline at the end fails just as a second one
    // does.
    QCOMPARE(result.out, expected + "\n");
    QCOMPARE(result.err, QByteArray());
    QVERIFY2(!QFileInfo::exists(sandbox.rpcDir()), "a help text must not touch the request folder");
}

void UsageTest::descriptionColumns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("column");

    // Columns are zero-based indexes. The longest syntax, `varnel new` with both options, ends
    // after 47 characters; two blanks follow, and the description starts at index 49.
    QTest::newRow("usage") << QStringList{} << 49;
    QTest::newRow("browser usage") << QStringList{"browser"} << 40;
}

// Widths count characters: lines with accented syntax ("endereço") must line up
// with the plain ones.
void UsageTest::descriptionColumns()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, column);
    CliSandbox sandbox;
    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);

    // The command lines without a description, and the --task line with its own
    // column, are left out.
    const QStringList bare{"spawn --agent", "size desktop", "reload | back", "--task <id>"};
    // Decoding has to come before measuring. In UTF-8 the "ç" of "endereço" takes two bytes, so in
    // raw bytes the description of `browser open` would seem to start at 41 instead of 40.
    const QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'));
    int described = 0;
    for (const QString &line : lines) {
        // Drops the title and the blank lines. The second line of a wrapped description is also
        // indented, so it stays in and must start at the same column.
        if (!line.startsWith(QLatin1String("  ")))
            continue;
        // The phrases are looked for anywhere in the line, so a new line that happens to contain
        // one of them would go unchecked.
        if (std::any_of(bare.begin(), bare.end(), [&](const QString &word) { return line.contains(word); }))
            continue;
        ++described;
        // This must come before the next check, because QString::at needs an index inside the
        // string. A failed QVERIFY2 leaves the function, so the access below is not reached for a
        // short line.
        QVERIFY2(line.size() > column, qPrintable(line));
        // One blank before the column is enough, and the column itself must hold text. This
        // catches a description that starts too early as well as one that starts too late.
        QVERIFY2(line.at(column - 1) == QLatin1Char(' ') && line.at(column) != QLatin1Char(' '), qPrintable(line));
    }
    // Keeps the loop from passing without having checked anything, for example on empty output.
    // The general text has 15 described lines and the browser text exactly 12, so removing one
    // from the latter means lowering this number.
    QVERIFY(described >= 12);
}

void UsageTest::badInvocations_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // Shared by the spawn rows below, which reach the same answer in different ways. Each of them
    // also holds words that could serve as the request, so the agent is the only thing missing.
    const QByteArray noAgent = "Falta --agent. Veja os nomes com: varnel agents";
    QTest::newRow("capitalised verb") << QStringList{"Spawn", "--agent", "x", "y"}
                                      << QByteArray("Comando desconhecido: Spawn\n\n" + usageText);
    // The verb is repeated as it was typed, so an empty one leaves only the blank after the colon.
    QTest::newRow("empty verb") << QStringList{""} << QByteArray("Comando desconhecido: \n\n" + usageText);
    QTest::newRow("bridge-only command") << QStringList{"browse"}
                                         << QByteArray("Comando desconhecido: browse\n\n" + usageText);
    QTest::newRow("spawn without --agent") << QStringList{"spawn", "faz", "isso"} << noAgent;
    QTest::newRow("spawn with only --title") << QStringList{"spawn", "--title", "t", "faz"} << noAgent;
    // A flag with no word after it has no value and counts as not given.
    QTest::newRow("spawn --agent as last word") << QStringList{"spawn", "faz", "--agent"} << noAgent;
    // Only the form with the value as a separate word is recognised. Joined with "=", it does not
    // name an agent.
    QTest::newRow("spawn --agent=value") << QStringList{"spawn", "--agent=claude", "faz"} << noAgent;
    QTest::newRow("spawn flag case") << QStringList{"spawn", "--Agent", "claude", "faz"} << noAgent;
    // After "--" the words are plain text, so --agent and claude become part of the request.
    QTest::newRow("spawn flag after --") << QStringList{"spawn", "--", "--agent", "claude", "faz"} << noAgent;
    QTest::newRow("send without words") << QStringList{"send"} << QByteArray("Uso: varnel send <id> <mensagem>");
    QTest::newRow("send with only an id") << QStringList{"send", "abc123"} << QByteArray("Uso: varnel send <id> <mensagem>");
    // The 5 belongs to --lines and must not be mistaken for the missing id. The wait row at the
    // end checks the same for --timeout.
    QTest::newRow("read without id") << QStringList{"read", "--lines", "5"} << QByteArray("Uso: varnel read <id> [--lines N]");
    QTest::newRow("diff without id") << QStringList{"diff"} << QByteArray("Uso: varnel diff <id>");
    QTest::newRow("note without text") << QStringList{"note"} << QByteArray("Uso: varnel note <texto>");
    QTest::newRow("note with one empty word") << QStringList{"note", ""} << QByteArray("Uso: varnel note <texto>");
    QTest::newRow("allow without id") << QStringList{"allow"} << QByteArray("Uso: varnel allow <pedido>");
    QTest::newRow("deny without id") << QStringList{"deny"} << QByteArray("Uso: varnel deny <pedido> [motivo]");
    QTest::newRow("escalate without id") << QStringList{"escalate"} << QByteArray("Uso: varnel escalate <pedido>");
    QTest::newRow("ask without text") << QStringList{"ask"} << QByteArray("Uso: varnel ask <pergunta>");
    QTest::newRow("ask with one empty word") << QStringList{"ask", ""} << QByteArray("Uso: varnel ask <pergunta>");
    QTest::newRow("memory add alone") << QStringList{"memory", "add"} << QByteArray("Uso: varnel memory add <texto>");
    // There are two words after `add`, but neither holds a visible character, so they count as no
    // text.
    QTest::newRow("memory add blanks") << QStringList{"memory", "add", " \t ", ""}
                                       << QByteArray("Uso: varnel memory add <texto>");
    QTest::newRow("new without text") << QStringList{"new", "--project", "web", "--agent", "codex"}
                                      << QByteArray("Uso: varnel new [--project P] [--agent A] <pedido>");
    QTest::newRow("wait without id") << QStringList{"wait", "--timeout", "5"}
                                     << QByteArray("Uso: varnel wait <id> [<id>...] [--timeout S]");
}

// The mirror image of helpTexts: the text goes to stderr, stdout stays empty and the exit status
// is 1, so a script can tell an error from requested help.
void UsageTest::badInvocations()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    CliSandbox sandbox;
    QVERIFY(sandbox.isValid());

    const CliResult result = runCli(arguments, sandbox.environment());
    QVERIFY(result.finished);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.err, message + "\n");
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(!QFileInfo::exists(sandbox.rpcDir()), "a usage error must not send a request");
}

// Runs with a QCoreApplication, so no display is needed. The .moc include that follows is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(UsageTest)
#include "tst_usage.moc"
