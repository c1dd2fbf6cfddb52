/*
 * Serves the fixed table of tour pages to QML in two ways: as list rows with roles, and as
 * properties of the page at m_page. next() and back() both go through setPage(), which keeps the
 * index in range and emits the signals; on the last page next() goes to close() instead, which
 * stores the seen flag and closes the tour through the store's navigation. The words of the
 * shortcuts page are put together on each read, because they depend on whether a demonstration is
 * available at that moment.
 */
#include "TourModel.h"

#include "App/MenuRows.h"
#include "Store/AppStore.h"
#include "Store/Navigation.h"

#include <QSettings>

namespace {

// The strings are literals that live as long as the program, so plain pointers are enough. A null
// text is allowed and marks the page whose words come from shortcutsText(); the other three fields
// are converted without a null check and must be set.
struct Page
{
    const char *symbol;
    const char *tint;
    const char *title;
    const char *text;
};

// The shortcuts page names the keys of this platform's menus, and only those
// whose action works in this build (see shortcutsText()).
const Page pages[] = {
    {"wand.and.stars", "coral", "Um maestro e a sua equipe",
     "Você pede uma vez. O maestro divide o trabalho e delega pros agentes que você tem "
     "(Claude, Codex, Gemini…), cada um numa cópia própria do projeto."},
    {"capsule.tophalf.filled", "blue", "A ilha",
     "No topo mostra quem está trabalhando e no quê. Quando alguém precisa de você, ela abre "
     "com Aprovar e Negar. Quando termina, ela avisa."},
    {"clock.arrow.circlepath", "amber", "Passos",
     "Cada resposta de um agente vira um passo: dá pra ver o que mudou, voltar pra qualquer "
     "um, derivar uma tarefa nova ou comparar duas versões lado a lado."},
    {"arrow.triangle.merge", "green", "Levar pro projeto",
     "Gostou? Junte no seu branch ou abra um PR. Testes, segunda opinião de outro agente e "
     "regras de segurança ajudam a confiar antes."},
    {"keyboard", "text2", "Atalhos", nullptr},
};

// Taken from the table, so a page added there moves the row count, the range check in setPage()
// and the last-page tests together.
constexpr int pageCount = int(std::size(pages));

// The shortcuts the tour can name, in its order, each with the menu command
// its keys give.
struct Shortcut
{
    const char *command;
    const char *keys;
    const char *sentence;
};

const Shortcut shortcuts[] = {
    {MenuCommand::search, "Ctrl+Shift+K", "procura tudo."},
    {MenuCommand::newRequest, "Ctrl+Shift+N", "é um pedido novo."},
    {MenuCommand::toggleSidebar, "Ctrl+Alt+S", "recolhe a barra lateral."},
    {MenuCommand::startDemo, "Ctrl+Shift+Alt+D", "mostra uma demonstração sem gastar nada."},
};

// Search opens only a placeholder box until the palette is built; the tour
// names it again once this says so.
constexpr bool searchBuilt = false;

} // namespace

TourModel::TourModel(QObject *parent)
    : TourModel(AppStore::shared(), parent)
{
}

TourModel::TourModel(AppStore *store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
{
}

int TourModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : pageCount;
}

QVariant TourModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, rows out of range and indexes of another model, so the table
    // lookup below stays in bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Page &p = pages[index.row()];
    switch (role) {
    case SymbolRole: return QString::fromUtf8(p.symbol);
    case TintRole: return QString::fromUtf8(p.tint);
    case TitleRole: return QString::fromUtf8(p.title);
    case TextRole: return pageText(index.row());
    case CurrentRole: return index.row() == m_page;
    }
    return {};
}

QHash<int, QByteArray> TourModel::roleNames() const
{
    return {{SymbolRole, "symbol"}, {TintRole, "tint"}, {TitleRole, "title"},
            {TextRole, "text"}, {CurrentRole, "current"}};
}

int TourModel::count() const { return pageCount; }
QString TourModel::symbol() const { return QString::fromUtf8(pages[m_page].symbol); }
QString TourModel::tint() const { return QString::fromUtf8(pages[m_page].tint); }
QString TourModel::title() const { return QString::fromUtf8(pages[m_page].title); }
QString TourModel::text() const { return pageText(m_page); }

QString TourModel::pageText(int page) const
{
    return pages[page].text ? QString::fromUtf8(pages[page].text) : shortcutsText();
}

QString TourModel::primaryLabel() const
{
    // With five pages the last index is 4: 4 + 1 == 5 gives "Começar", while index 3 still gives
    // "Próximo".
    return m_page + 1 == pageCount ? QStringLiteral("Começar") : QStringLiteral("Próximo");
}

void TourModel::setPage(int page)
{
    // The range check lives here, not in the callers: back() on the first page asks for -1 and
    // nothing happens. Asking for the current page emits nothing either.
    if (page == m_page || page < 0 || page >= pageCount)
        return;
    // Two rows change their "current" role, the one left and the one entered, so the old index is
    // kept for its own signal. m_page is set before the signals, since views read data() again
    // while handling them.
    const int before = m_page;
    m_page = page;
    Q_EMIT dataChanged(index(before), index(before), {CurrentRole});
    Q_EMIT dataChanged(index(page), index(page), {CurrentRole});
    Q_EMIT pageChanged();
}

void TourModel::next()
{
    if (m_page + 1 == pageCount)
        close();
    else
        setPage(m_page + 1);
}

void TourModel::back()
{
    setPage(m_page - 1);
}

void TourModel::close()
{
    QSettings settings;
    settings.setValue(QString::fromLatin1(seenKey), true);
    // Writes the flag out now instead of leaving it to a later event loop turn.
    settings.sync();
    if (m_store)
        m_store->navigation().setTourOpen(false);
}

void TourModel::showDemo()
{
    // Closing comes first and does not depend on the demonstration: without one, the tour still
    // ends and counts as seen.
    close();
    if (demoAvailable())
        m_store->services().demo->startDemo();
}

bool TourModel::demoAvailable() const
{
    // The store is tested first because m_store is a QPointer, null when no store was given or
    // once it is destroyed.
    return m_store && m_store->services().demo->hasDemo();
}

QString TourModel::shortcutsText() const
{
    QStringList sentences;
    for (const Shortcut &s : shortcuts) {
        const QLatin1String command(s.command);
        // QLatin1String compares the characters, not the pointers, so the match does not rely on
        // both sides being the same literal.
        if (command == QLatin1String(MenuCommand::search) && !searchBuilt)
            continue;
        if (command == QLatin1String(MenuCommand::startDemo) && !demoAvailable())
            continue;
        // The sentences hold accented letters and need UTF-8; the key names are plain ASCII. Each
        // entry reads like "Ctrl+Shift+N é um pedido novo."
        sentences << QString::fromLatin1(s.keys) + QLatin1Char(' ') + QString::fromUtf8(s.sentence);
    }
    return sentences.join(QLatin1Char(' '));
}
