/*
 * Lays out the general help text and the browser one. Each is built on the first call of its
 * function and kept in a static string, so the references handed out stay valid for the rest of
 * the run. helpText() writes a title and a table of commands; commandLine() makes one row, padded
 * by character count so the descriptions line up. The width is the column where descriptions
 * start, with the two leading blanks included.
 */
#include "UsageText.h"

#include <initializer_list>
#include <utility>

namespace {

// Characters, not bytes: the syntax column holds non-ASCII letters.
std::size_t characterCount(const std::string &text)
{
    std::size_t count = 0;
    for (const char c : text) {
        // In UTF-8 each byte after a character's first has the form 10xxxxxx and is skipped here.
        // The ç of "endereço" is C3 A7: C3 counts, A7 does not, so the word is 8 characters in 9
        // bytes.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

// Two blanks and the syntax; with a description, blanks up to `width`
// characters (at least one) and the description.
std::string commandLine(const std::string &syntax, const std::string &description, std::size_t width)
{
    std::string line = "  " + syntax;
    if (description.empty())
        return line;
    const std::size_t used = characterCount(line);
    // With width 40, "  varnel browser open [endereço]" has 32 characters and gets 8 blanks. The
    // comparison must come before the subtraction: the sizes are unsigned, so a syntax longer than
    // the column would wrap around to a huge count.
    line.append(used < width ? width - used : 1, ' ');
    return line + description;
}

std::string helpText(const std::string &title,
                     std::initializer_list<std::pair<const char *, const char *>> commands,
                     std::size_t width)
{
    std::string text = title + "\n";
    // Rows begin with a line break instead of ending with one. After the title's own break this
    // leaves an empty line above the table and nothing after the last row.
    for (const auto &[syntax, description] : commands)
        text += "\n" + commandLine(syntax, description, width);
    return text;
}

} // namespace

const std::string &usage()
{
    static const std::string text = helpText(
        "varnel — orquestração de agentes do Varnel",
        {
            {"varnel agents", "equipe disponível (contas, planos, limites)"},
            {"varnel tasks", "suas tarefas e o status de cada uma"},
            {"varnel spawn --agent <nome> [--title <t>] <pedido>", ""},
            {"varnel send <id> <mensagem>", "manda uma mensagem pro subagente"},
            {"varnel read <id> [--lines N]", "última resposta + tela do terminal"},
            {"varnel wait <id> [<id>...] [--timeout S]",
             "espera as tarefas terminarem (padrão 100 s; rode de novo se precisar)"},
            {"varnel diff <id>", "o que mudou no branch da tarefa"},
            {"varnel note <texto>", "atualiza o plano que o usuário vê"},
            {"varnel allow <pedido>", "(maestro) libera o pedido de permissão de um subagente"},
            {"varnel deny <pedido> [motivo]", "(maestro) nega, dizendo o que fazer em vez disso"},
            {"varnel escalate <pedido>", "(maestro) passa o pedido pro usuário decidir"},
            {"varnel ask <pergunta>", "(subagente) pergunta algo ao maestro"},
            {"varnel browser help", "navegador da tarefa (abrir o site, foto, clicar…)"},
            {"varnel memory [add <texto>]", "memória do projeto (convenções que todo agente recebe)"},
            {"varnel summary", "o que está rodando e o que precisa de você"},
            {"varnel new [--project P] [--agent A] <pedido>", "novo pedido (sem --agent vai pro maestro)"},
        },
        49);
    return text;
}

const std::string &browserUsage()
{
    static const std::string text = [] {
        std::string built = helpText(
            "varnel browser — o navegador da sua tarefa no Varnel (o usuário vê na aba Navegador)",
            {
                {"varnel browser open [endereço]", "abre o site da cópia (sem endereço), um caminho (/checkout)"},
            },
            40);
        // Second line of the description of "open", indented by the same 40 blanks the table uses.
        // It has to follow that row directly, so the other commands are added after it.
        built += "\n" + std::string(40, ' ') + "ou um endereço; fora do localhost o usuário precisa liberar";
        const std::pair<const char *, const char *> commands[] = {
            {"varnel browser shot [seletor]", "foto da página (ou só do elemento); devolve o caminho do PNG"},
            {"varnel browser text [seletor]", "texto visível da página (ou do elemento)"},
            {"varnel browser html [seletor]", "HTML da página (ou do elemento)"},
            {"varnel browser click <seletor|texto>", "clica (seletor CSS ou o texto do botão/link)"},
            {"varnel browser type <seletor> <texto>", "escreve num campo"},
            {"varnel browser submit <seletor>", "envia o formulário do campo (como apertar Enter)"},
            {"varnel browser console [N]", "últimas N linhas do console (logs e erros)"},
            {"varnel browser eval <JavaScript>", "roda JavaScript na página e mostra o resultado"},
            {"varnel browser a11y", "problemas de acessibilidade da página"},
            {"varnel browser flows | flow [nome]", "fluxos gravados pelo usuário (roda um ou todos)"},
            {"varnel browser size desktop|tablet|phone", ""},
            {"varnel browser reload | back | status", ""},
        };
        for (const auto &[syntax, description] : commands)
            built += "\n" + commandLine(syntax, description, 40);
        // This row has a narrower column of its own: "  --task <id>" is 13 characters, so 3 blanks
        // follow.
        built += "\n\n" + commandLine("--task <id>", "(maestro) usa o navegador de um subagente", 16);
        return built;
    }();
    return text;
}
