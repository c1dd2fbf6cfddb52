/*
 * Keeps named secrets per project in the Secret Service through libsecret's blocking calls. Each
 * item is found by two attributes, the service and an account made of the project id, a slash and
 * the name; listing searches by service alone and cuts the names out of the accounts. Reads report
 * trouble as an empty result or none, while set, rename and remove throw Failure. The static
 * helpers work on names, text and maps without touching the keychain.
 */
#include "Secrets/SecretsStore.h"

#include "Foundation/IdText.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>

// libsecret's headers use "signals" as an identifier in places; they are C and
// do not care about Qt's keywords, which this project keeps off anyway.
extern "C" {
#include <libsecret/secret.h>
}

namespace {

// Items carry the service and the account as attributes, so a project's names
// can be listed by searching the service.
const SecretSchema *schema()
{
    // Not matching the schema name means a search goes by the attributes alone. The struct is
    // static because callers receive a pointer to it.
    static const SecretSchema s = {
        "dev.varnel.Secret", SECRET_SCHEMA_DONT_MATCH_NAME,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// UUIDs are rewritten to one spelling, so the same project always leads to the same accounts;
// other ids pass unchanged.
QString canonicalProject(const QString &projectID)
{
    const QUuid uuid(projectID);
    if (!uuid.isNull())
        return IdText::of(uuid);
    return projectID;
}

// The attribute table for one libsecret call. It borrows the UTF-8 buffers held beside it, so the
// object must outlive the call that uses the table. A copy would point into another object's
// buffers and release the table twice, which is why copying is off.
struct Attributes
{
    GHashTable *table;
    QByteArray service;
    QByteArray account;

    Attributes(const QString &serviceText, const QString &accountText)
        : table(g_hash_table_new(g_str_hash, g_str_equal))
        , service(serviceText.toUtf8())
        , account(accountText.toUtf8())
    {
        g_hash_table_insert(table, const_cast<char *>("service"), service.data());
        // A null account leaves the attribute out, which widens a search to the whole service. An
        // empty but non-null text would instead ask for an account that is empty.
        if (!accountText.isNull())
            g_hash_table_insert(table, const_cast<char *>("account"), account.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;
};

// A GError turned into the keychain failure the callers show.
SecretsStore::Failure failureFrom(GError *error)
{
    // Code and message are read before the error is freed. A missing error or a code of 0 becomes
    // -1, so a keychain failure made here does not carry 0, the status that invalidName uses.
    const int code = error ? error->code : -1;
    const QString text = error && error->message ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    return SecretsStore::Failure::keychain(code == 0 ? -1 : code, text);
}

// The items of one account (normally one), unlocked ones only: a locked
// keychain is never prompted from here, it simply has nothing to give.
GList *findItems(const QString &service, const QString &account, GError **error)
{
    Attributes attrs(service, account);
    return secret_password_searchv_sync(schema(), attrs.table, SECRET_SEARCH_ALL, nullptr, error);
}

} // namespace

SecretsStore::Failure::Failure(Kind kind, QString name, int status, QString message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_name(std::move(name))
    , m_status(status)
    , m_message(std::move(message))
{
}

SecretsStore::Failure SecretsStore::Failure::invalidName(const QString &name)
{
    // The sentence comes from the same check that refused the name; the fallback serves a name in
    // which that check finds no fault.
    const QString text = SecretsStore::nameProblem(name).value_or(QStringLiteral("Nome inválido."));
    return Failure(Kind::InvalidName, name, 0, text);
}

SecretsStore::Failure SecretsStore::Failure::keychain(int status, const QString &systemMessage)
{
    // The system's own message comes first, then the wording for a missing item, then the bare
    // number: status 7 without a message gives "erro 7".
    QString detail = systemMessage;
    if (detail.isEmpty() && status == itemNotFound)
        detail = QStringLiteral("o item não foi encontrado");
    if (detail.isEmpty())
        detail = QStringLiteral("erro %1").arg(status);
    return Failure(Kind::Keychain, QString(), status,
                   QStringLiteral("O chaveiro do sistema não aceitou (") + detail + QStringLiteral(")."));
}

SecretsStore::SecretsStore(QString service)
    : m_service(std::move(service))
{
}

QString SecretsStore::account(const QString &projectID, const QString &name) const
{
    return canonicalProject(projectID) + QLatin1Char('/') + name;
}

// Entries must be upper case, because nameProblem compares them with the upper-cased name.
QStringList SecretsStore::reserved()
{
    static const QStringList names = {
        QStringLiteral("PATH"), QStringLiteral("HOME"), QStringLiteral("SHELL"),
        QStringLiteral("USER"), QStringLiteral("LOGNAME"), QStringLiteral("TERM"),
        QStringLiteral("COLORTERM"), QStringLiteral("LANG"), QStringLiteral("PWD"),
        QStringLiteral("TMPDIR"), QStringLiteral("PORT"), QStringLiteral("COMPOSE_PROJECT_NAME"),
        QStringLiteral("CLAUDE_CONFIG_DIR"), QStringLiteral("CODEX_HOME"), QStringLiteral("GEMINI_CLI_HOME"),
    };
    return names;
}

// Returns the first problem found, in words for the person, or none for a usable name. Case is
// ignored against the reserved list, so "path" is refused like "PATH". A name of 100 characters
// passes and one of 101 does not.
std::optional<QString> SecretsStore::nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Dê um nome, ex.: OPENAI_API_KEY.");
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!pattern.match(name).hasMatch())
        return QStringLiteral("Use só letras, números e _ (sem começar com número), ex.: STRIPE_SECRET_KEY.");
    if (name.size() > 100)
        return QStringLiteral("Nome comprido demais.");
    const QString upper = name.toUpper();
    if (reserved().contains(upper) || upper.startsWith(QLatin1String("VARNEL_")))
        return name + QStringLiteral(" já é usado pelo Varnel ou pelo terminal. Escolha outro nome.");
    return std::nullopt;
}

// Builds the sentence from names alone; values never enter it. The first name serves as the
// example in both spellings, process.env.NAME and $NAME.
std::optional<QString> SecretsStore::hint(const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    const QString first = names.first();
    return QStringLiteral("Segredos deste projeto já estão nas variáveis de ambiente do seu terminal: ")
        + names.join(QStringLiteral(", ")) + QStringLiteral(". ")
        + QStringLiteral("Use pelo nome (ex.: process.env.") + first + QStringLiteral(" ou $") + first
        + QStringLiteral("); nunca imprima os valores nem escreva eles em arquivos.");
}

QString SecretsStore::redact(const QString &text, const QMap<QString, QString> &secrets)
{
    QList<std::pair<QString, QString>> pairs;
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        pairs.append({it.key(), it.value()});
    // Longer values go first because one secret may contain another. With "abcdef" and "abcdefgh",
    // replacing the short one first would leave "gh" of the long one in the text. Equal lengths
    // keep the map's name order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.second.size() > b.second.size(); });
    QString out = text;
    for (const auto &[name, value] : pairs) {
        // Values of five characters or fewer stay in the text, since replacing something that
        // short would also hit ordinary words and numbers; six is the shortest replaced.
        if (value.size() > 5)
            out.replace(value, QStringLiteral("[segredo ") + name + QLatin1Char(']'));
    }
    return out;
}

QMap<QString, QString> SecretsStore::withSecrets(QMap<QString, QString> environment,
                                                 const QMap<QString, QString> &secrets)
{
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it) {
        if (nameProblem(it.key()))
            continue;
        // A variable already in the environment wins over a secret of the same name.
        if (!environment.contains(it.key()))
            environment.insert(it.key(), it.value());
    }
    return environment;
}

bool SecretsStore::available()
{
    // libsecret hands out a service object whether or not anything owns the
    // name: ask the bus who answers, or could be started to.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QString name = QStringLiteral("org.freedesktop.secrets");
    // A service that is not running still counts when the bus can start it, so both lists are
    // asked before giving up.
    if (!bus.interface()->isServiceRegistered(name).value()
        && !bus.interface()->activatableServiceNames().value().contains(name))
        return false;
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (error)
        g_error_free(error);
    if (!service)
        return false;
    g_object_unref(service);
    return true;
}

// Folds a failed search into an empty list. Callers that must tell "no secrets" from "could not
// look" need readNames.
QStringList SecretsStore::names(const QString &projectID) const
{
    return readNames(projectID).value_or(QStringList());
}

std::optional<QStringList> SecretsStore::readNames(const QString &projectID) const
{
    GError *error = nullptr;
    // The null account makes this a search over every project of the service; the prefix below
    // picks out the ones wanted.
    GList *items = findItems(m_service, QString(), &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    // The slash is part of the prefix so that project "demo" does not take in "demo2/API_KEY".
    // From "demo/API_KEY" it leaves "API_KEY".
    const QString prefix = canonicalProject(projectID) + QLatin1Char('/');
    QStringList result;
    for (GList *l = items; l; l = l->next) {
        auto *item = static_cast<SecretRetrievable *>(l->data);
        GHashTable *attributes = secret_retrievable_get_attributes(item);
        if (attributes) {
            const auto *acc = static_cast<const char *>(g_hash_table_lookup(attributes, "account"));
            if (acc) {
                const QString account = QString::fromUtf8(acc);
                if (account.startsWith(prefix))
                    result.append(account.mid(prefix.size()));
            }
            g_hash_table_unref(attributes);
        }
    }
    g_list_free_full(items, g_object_unref);
    // Several items can share one account, and unique only drops neighbours, so the sort has to
    // come first.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

std::optional<QString> SecretsStore::value(const QString &projectID, const QString &name) const
{
    GError *error = nullptr;
    GList *items = findItems(m_service, account(projectID, name), &error);
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    std::optional<QString> result;
    if (items) {
        // Only the first match is read. A retrieval that fails yields no secret, and the result
        // stays none.
        auto *item = static_cast<SecretRetrievable *>(items->data);
        SecretValue *secret = secret_retrievable_retrieve_secret_sync(item, nullptr, nullptr);
        if (secret) {
            gsize length = 0;
            const gchar *bytes = secret_value_get(secret, &length);
            // The bytes belong to the secret, so they are decoded before it is released, by length
            // and not up to a terminator. Stateless decoding counts a character cut off at the end
            // as an error, so a value that is not whole UTF-8 gives none instead of altered text.
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
            if (!decoder.hasError())
                result = text;
            secret_value_unref(secret);
        }
    }
    g_list_free_full(items, g_object_unref);
    return result;
}

// All or nothing: one name whose value can't be read voids the whole result, so a returned map
// covers every name found. An empty map means the project has no secrets; environment, by
// contrast, leaves out what it can't read.
std::optional<QMap<QString, QString>> SecretsStore::readEnvironment(const QString &projectID) const
{
    // Without a Secret Service the search finds nothing and says nothing.
    if (!available())
        return std::nullopt;
    const std::optional<QStringList> found = readNames(projectID);
    if (!found)
        return std::nullopt;
    QMap<QString, QString> env;
    for (const QString &name : *found) {
        const std::optional<QString> v = value(projectID, name);
        if (!v)
            return std::nullopt; // locked, or not text
        env.insert(name, *v);
    }
    return env;
}

QMap<QString, QString> SecretsStore::environment(const QString &projectID) const
{
    QMap<QString, QString> env;
    for (const QString &name : names(projectID)) {
        // Items in the keychain may carry names that set would refuse, such as PATH; they are kept
        // out of the environment here.
        if (name.isEmpty() || nameProblem(name))
            continue;
        if (const auto v = value(projectID, name))
            env.insert(name, *v);
    }
    return env;
}

// Refuses a bad name before the keychain is touched, then updates the item if there is one and
// creates it otherwise. The one attribute table serves both the search and the store.
void SecretsStore::set(const QString &projectID, const QString &name, const QString &value) const
{
    if (nameProblem(name))
        throw Failure::invalidName(name);
    const QString acc = account(projectID, name);
    const QByteArray bytes = value.toUtf8();

    // An existing item only gets its value changed; its label stays that of
    // its creation.
    GError *error = nullptr;
    Attributes attrs(m_service, acc);
    GList *items = secret_password_searchv_sync(schema(), attrs.table, SECRET_SEARCH_ALL, nullptr, &error);
    if (error)
        throw failureFrom(error);
    if (items) {
        SecretValue *secret = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
        const gboolean ok = secret_item_set_secret_sync(static_cast<SecretItem *>(items->data), secret,
                                                        nullptr, &error);
        secret_value_unref(secret);
        // The secret and the items are released before the result is checked, so the throw below
        // leaks neither.
        g_list_free_full(items, g_object_unref);
        if (!ok)
            throw failureFrom(error);
        return;
    }

    const QByteArray label = (QStringLiteral("Varnel · ") + name).toUtf8();
    // Creation goes to the default collection, the same one whose lock KeychainLock reads and
    // opens.
    const gboolean ok = secret_password_storev_sync(schema(), attrs.table, SECRET_COLLECTION_DEFAULT,
                                                    label.constData(), bytes.constData(), nullptr, &error);
    if (!ok)
        throw failureFrom(error);
}

// The new name is checked before anything is read. The old one is not, so a secret can still be
// moved away from a name that is no longer allowed. An item already under the new name has its
// value replaced.
void SecretsStore::rename(const QString &projectID, const QString &from, const QString &to) const
{
    if (from == to)
        return;
    if (nameProblem(to))
        throw Failure::invalidName(to);
    const auto current = value(projectID, from);
    if (!current)
        throw Failure::keychain(itemNotFound);
    set(projectID, to, *current);
    // The old item goes only after the new one is written: if set throws, the secret is still
    // there under its old name. If this removal throws, both names exist.
    remove(projectID, from);
}

void SecretsStore::remove(const QString &projectID, const QString &name) const
{
    GError *error = nullptr;
    Attributes attrs(m_service, account(projectID, name));
    // Success is judged by the error alone. Clearing a name that has no item sets none, so
    // removing twice is not a failure.
    secret_password_clearv_sync(schema(), attrs.table, nullptr, &error);
    if (error)
        throw failureFrom(error);
}

// Clears name by name and drops each error, so one item that can't be removed doesn't stop the
// rest. It reports nothing, and when the names can't be listed it removes nothing.
void SecretsStore::removeAll(const QString &projectID) const
{
    for (const QString &name : names(projectID)) {
        GError *error = nullptr;
        Attributes attrs(m_service, account(projectID, name));
        secret_password_clearv_sync(schema(), attrs.table, nullptr, &error);
        if (error)
            g_error_free(error);
    }
}
