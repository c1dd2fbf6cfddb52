/*
 * Turns recorded flows into JSON and back, and makes changes to a project's file. Reading is
 * forgiving about the list and strict inside a flow: a damaged element is left out and counted,
 * but a flow with one bad step is refused whole. A change reads the file again through
 * startChange, edits that list, and goes through write, which saves it and raises the version that
 * open lists watch. Reading alone reports nothing to the person; only changes do.
 */
#include "BrowserTools/FlowStore.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFiles.h"
#include "Model/TextRules.h"
#include "Store/LiveState.h"
#include "Store/Navigation.h"
#include "Store/StoreParts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>

namespace FlowSteps {

// Any kind other than "type" reads as a click. The secret case comes before the one that shows the
// value, so a value still held in memory never appears in the label.
QString label(const FlowStep &step)
{
    const QChar quote = QLatin1Char('"');
    if (step.kind == QLatin1String("type")) {
        if (step.secret)
            return QStringLiteral("Digitar (senha não gravada) em ") + step.selector;
        // A typed value is cut to 30 characters, so a 200-character text does not fill the list.
        return QStringLiteral("Digitar ") + quote + TextRules::firstCharacters(step.value.value_or(QString()), 30) + quote
            + QStringLiteral(" em ") + step.selector;
    }
    // An element with no usable text, such as an icon button, falls through to its selector.
    if (step.text && TextRules::nonEmpty(*step.text))
        return QStringLiteral("Clicar em ") + quote + *step.text + quote;
    return QStringLiteral("Clicar em ") + step.selector;
}

} // namespace FlowSteps

namespace FlowJson {

namespace {

// A present string, or none for a missing or null key; false when the key
// holds anything else.
bool optionalString(const QJsonObject &object, const char *key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    // On a wrong type `out` keeps what it had, so callers must give up on false and not use it.
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

std::optional<QUuid> readId(const QJsonValue &value)
{
    // The form is checked first because QUuid::fromString answers text it cannot parse with a null
    // id, not a failure, and also takes the form in braces, which is refused here. Upper and lower
    // case both pass.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                                                        "[0-9A-Fa-f]{12}$"));
    if (!value.isString() || !form.match(value.toString()).hasMatch())
        return std::nullopt;
    return QUuid::fromString(value.toString());
}

} // namespace

QJsonObject step(const FlowStep &step)
{
    // Kind and selector are always written because readStep refuses a step without them. The other
    // keys go in only when they hold something, and a missing key reads back as none.
    QJsonObject out{{QStringLiteral("kind"), step.kind}, {QStringLiteral("selector"), step.selector}};
    // A secret field's value never reaches the file, whatever the record holds.
    if (step.value && !step.secret)
        out.insert(QStringLiteral("value"), *step.value);
    if (step.text)
        out.insert(QStringLiteral("text"), *step.text);
    if (step.secret)
        out.insert(QStringLiteral("secret"), true);
    return out;
}

QJsonObject flow(const BrowserFlow &flow)
{
    QJsonArray steps;
    for (const FlowStep &s : flow.steps)
        steps.append(step(s));
    QJsonObject out{{QStringLiteral("id"), IdText::of(flow.id)},
                    {QStringLiteral("name"), flow.name},
                    {QStringLiteral("startPath"), flow.startPath},
                    {QStringLiteral("steps"), steps}};
    if (flow.expectText)
        out.insert(QStringLiteral("expectText"), *flow.expectText);
    return out;
}

std::optional<FlowStep> readStep(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue kind = object.value(QLatin1String("kind"));
    const QJsonValue selector = object.value(QLatin1String("selector"));
    if (!kind.isString() || !selector.isString())
        return std::nullopt;
    FlowStep out;
    out.kind = kind.toString();
    out.selector = selector.toString();
    if (!optionalString(object, "value", out.value) || !optionalString(object, "text", out.text))
        return std::nullopt;
    // A missing key means not secret, the counterpart of step(), which writes it only when true.
    out.secret = object.value(QLatin1String("secret")).toBool(false);
    // The rule holds on the way in too: a value found in the file beside a secret mark is
    // forgotten here.
    if (out.secret)
        out.value.reset();
    return out;
}

std::optional<BrowserFlow> readFlow(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<QUuid> id = readId(object.value(QLatin1String("id")));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue startPath = object.value(QLatin1String("startPath"));
    const QJsonValue steps = object.value(QLatin1String("steps"));
    if (!id || !name.isString() || !startPath.isString() || !steps.isArray())
        return std::nullopt;
    BrowserFlow out;
    out.id = *id;
    out.name = name.toString();
    out.startPath = startPath.toString();
    if (!optionalString(object, "expectText", out.expectText))
        return std::nullopt;
    // One bad step refuses the whole flow, since replaying it with a gap would do something else
    // than was recorded. With the third of five steps damaged, the result is none, and read()
    // counts one dropped flow, not one step.
    for (const QJsonValue &s : steps.toArray()) {
        const std::optional<FlowStep> read = readStep(s);
        if (!read)
            return std::nullopt;
        out.steps.append(*read);
    }
    return out;
}

} // namespace FlowJson

namespace FlowStore {

namespace {

// A copy of a file that could not be read whole, beside it, before anything
// writes over it; none when it could not be made.
std::optional<QString> copyAside(const QString &path, const QUuid &project)
{
    const QDir dir(folder());
    const qint64 seconds = QDateTime::currentSecsSinceEpoch();
    const QString stem = IdText::of(project) + QStringLiteral("-ilegivel-%1").arg(seconds);
    QString backup = dir.filePath(stem + QStringLiteral(".json"));
    // Two copies within one second get different names: the stem alone, then the stem with -2, -3
    // and so on. The link test is needed because exists() follows links and says false for one
    // whose target is gone.
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo(backup).isSymLink(); ++n)
        backup = dir.filePath(stem + QStringLiteral("-%1.json").arg(n));
    if (!QFile::copy(path, backup))
        return std::nullopt;
    // QFile::copy carries over the source's permissions, so the copy is given the data file's own.
    QFile::setPermissions(backup, PrivateFiles::dataFile);
    return backup;
}

// The project's list as a change starts from it; none (with the store told
// why) when the file holds something that cannot be read and cannot be
// kept either.
std::optional<QList<BrowserFlow>> startChange(const StoreParts &store, const QUuid &project)
{
    const Read found = read(project);
    // A missing file passes here too, with an empty list, so a project's first flow needs no
    // special case.
    if (!found.unreadable && found.dropped == 0)
        return found.flows;
    const QString path = file(project);
    const std::optional<QString> backup = copyAside(path, project);
    if (!backup) {
        store.navigation->reportError(QStringLiteral("Não consegui ler o arquivo de fluxos %1 nem guardar uma cópia "
                                                      "dele, então não gravei nada por cima. Confira as permissões "
                                                      "desse arquivo (ou copie-o para um lugar seguro) e tente de "
                                                      "novo.")
                                           .arg(QDir::toNativeSeparators(path)));
        return std::nullopt;
    }
    const QString what = found.unreadable
        ? QStringLiteral("Não consegui ler o arquivo de fluxos deste projeto")
        : QStringLiteral("Não consegui ler %1 fluxo(s) do arquivo de fluxos deste projeto: ficaram de fora")
              .arg(found.dropped);
    store.navigation->reportError(what + QStringLiteral(". Guardei uma cópia do arquivo como estava em ")
                                   + QDir::toNativeSeparators(*backup) + QLatin1Char('.'));
    // Work goes on with what could be read: nothing for an unreadable file, five flows when two of
    // seven were damaged. Once the change is written those damaged elements exist only in the
    // copy.
    return found.flows;
}

bool write(const StoreParts &store, const QList<BrowserFlow> &flows, const QUuid &project)
{
    const QString failure = save(flows, project);
    if (!failure.isEmpty())
        store.navigation->reportError(QStringLiteral("Não consegui gravar os fluxos em %1 (%2). O que estava gravado "
                                                      "continua como antes: libere espaço ou confira as permissões "
                                                      "da pasta e tente de novo.")
                                           .arg(QDir::toNativeSeparators(file(project)), failure));
    // Raised after a failed save as well, so open lists load again and show what is really on
    // disk.
    store.live->setFlowsVersion(store.live->flowsVersion() + 1);
    return failure.isEmpty();
}

} // namespace

QString folder()
{
    return QDir(Paths::root()).filePath(QStringLiteral("flows"));
}

QString file(const QUuid &project)
{
    return QDir(folder()).filePath(IdText::of(project) + QStringLiteral(".json"));
}

Read read(const QUuid &project)
{
    Read out;
    QFile in(file(project));
    out.exists = in.exists();
    if (!out.exists)
        return out;
    if (!in.open(QIODevice::ReadOnly)) {
        out.unreadable = true;
        return out;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    // An empty file ends up here, as it holds no list, while a file with just [] is a good one
    // with no flows.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        out.unreadable = true;
        return out;
    }
    for (const QJsonValue &element : doc.array()) {
        if (const std::optional<BrowserFlow> flow = FlowJson::readFlow(element))
            out.flows.append(*flow);
        else
            ++out.dropped;
    }
    return out;
}

QList<BrowserFlow> load(const QUuid &project)
{
    return read(project).flows;
}

QString save(const QList<BrowserFlow> &flows, const QUuid &project)
{
    // The folder is made on every save, so nothing else has to prepare it before the first one.
    if (!PrivateFiles::makeFolder(folder()))
        return QStringLiteral("não deu pra criar a pasta %1").arg(QDir::toNativeSeparators(folder()));
    QJsonArray list;
    for (const BrowserFlow &flow : flows)
        list.append(FlowJson::flow(flow));
    return PrivateFiles::replace(file(project), QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString path(const std::optional<QUrl> &address)
{
    // A file's path on disk means nothing to a site, so such a recording starts at the root.
    if (!address || address->isLocalFile())
        return QStringLiteral("/");
    QString out = address->path(QUrl::FullyEncoded);
    if (out.isEmpty())
        out = QStringLiteral("/");
    // Host, port and fragment are left out, which lets the flow run against another address of the
    // same site. Path /loja with query p=2 and fragment topo gives /loja?p=2. Both parts stay
    // percent-encoded, so a space remains %20.
    if (address->hasQuery())
        out += QLatin1Char('?') + address->query(QUrl::FullyEncoded);
    return out;
}

bool saveFlow(const StoreParts &store, const BrowserFlow &flow, const QUuid &project)
{
    // The change starts from the file as it is now, not from a list the caller may have loaded
    // earlier.
    std::optional<QList<BrowserFlow>> flows = startChange(store, project);
    if (!flows)
        return false;
    flows->removeIf([&flow](const BrowserFlow &kept) { return kept.name == flow.name; });
    flows->append(flow);
    return write(store, *flows, project);
}

bool deleteFlow(const StoreParts &store, const QUuid &flow, const QUuid &project)
{
    std::optional<QList<BrowserFlow>> flows = startChange(store, project);
    if (!flows)
        return false;
    // An unknown id removes nothing, yet the file is still written and the version raised.
    flows->removeIf([&flow](const BrowserFlow &kept) { return kept.id == flow; });
    return write(store, *flows, project);
}

} // namespace FlowStore
