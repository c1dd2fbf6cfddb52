/*
 * Decides where updates come from and whether the running install can replace itself. An address
 * from the environment takes the place of the built-in one only if it passes the checks in
 * baseFrom; a bad one yields no base at all. For the install, inspect gathers facts from the file
 * system without judging them, and problemaDeLocal turns those facts into the first sentence that
 * applies, or none. Keeping the two apart lets the rules run on facts made by hand. Nothing here
 * changes the disk.
 */
#include "Updates/Atualizacao.h"

#include "Updates/InstallTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <openssl/evp.h>

#include <unistd.h>

namespace Atualizacao {

QUrl builtInBase()
{
    return QUrl(QStringLiteral("https://baixar.varnel.dev/linux/"));
}

std::optional<QUrl> baseFrom(const QByteArray &override, const QUrl &builtIn)
{
    // An unset variable and one set to nothing both arrive here as empty bytes, so both mean the
    // built-in address.
    if (override.isEmpty())
        return builtIn;
    const QUrl url(QString::fromUtf8(override), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

std::optional<QUrl> base()
{
    return baseFrom(qgetenv("VARNEL_BAIXAR"), builtInBase());
}

QUrl fileAt(const QUrl &base, const QString &name)
{
    QUrl url = base;
    QString path = url.path();
    // Without the slash the name would fuse with the last folder: "/linux" and "a.json" must give
    // "/linux/a.json", not "/linuxa.json".
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + name);
    return url;
}

qint64 parseBuild(const QString &text)
{
    if (text.isEmpty())
        return 0;
    qsizetype i = 0;
    if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))
        i = 1;
    if (i == text.size())
        return 0;
    // Checked by hand so that only ASCII digits pass: "+12" gives 12, while "12a", "+-5" and "1 2"
    // all give 0.
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < QLatin1Char('0') || text[j] > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    // Read in the C locale's rules whatever the person's locale.
    const qint64 value = QStringView(text).mid(i).toLongLong(&ok);
    // Digits too many for 64 bits end up as 0, like any other unusable text.
    if (!ok)
        return 0;
    return text[0] == QLatin1Char('-') ? -value : value;
}

qint64 buildAtual()
{
    return BuildInfo::compiled().build;
}

QString versaoAtual()
{
    const QString version = BuildInfo::compiled().version;
    return version.isEmpty() ? QStringLiteral("dev") : version;
}

QString userAgent()
{
    return QStringLiteral("Varnel/%1 (%2)").arg(versaoAtual()).arg(buildAtual());
}

bool valeInstalar(const Lancamento &release, qint64 build)
{
    return release.build > build;
}

InstallFacts inspect(const QString &executableFolder, const QString &expectedId)
{
    InstallFacts facts;
    facts.expectedId = expectedId;
    facts.imageOrStore = qEnvironmentVariableIsSet("APPIMAGE") || qEnvironmentVariableIsSet("FLATPAK_ID")
        || qEnvironmentVariableIsSet("SNAP");
    // Each early return below leaves root empty, which problemaDeLocal reports as having no
    // install folder of its own.
    const QFileInfo bin(executableFolder);
    if (bin.fileName() != QLatin1String("bin"))
        return facts;
    const QString root = QDir::cleanPath(bin.absolutePath());
    // Never the home folder, the file system's root or a folder above them:
    // replacing one of those would take far more than the app with it.
    const QString home = QDir::cleanPath(QDir::homePath());
    // The added slash compares whole path components: with home "/home/ana", root "/home" is
    // refused but "/home/an" is not taken for a folder above it. A root inside home, such as
    // "/home/ana/.local", passes.
    if (root == QLatin1String("/") || home == root || home.startsWith(root + QLatin1Char('/')))
        return facts;
    const QFileInfo marker(root + QLatin1Char('/') + QLatin1String(BuildInfo::fileName));
    // exists() follows links, so a dangling one needs isSymLink(). Root is then still set, but
    // readTree refuses links, and the person is told the mark is lacking.
    if (!marker.exists() && !marker.isSymLink())
        return facts;
    facts.root = root;
    facts.marker = BuildInfo::readTree(root);
    facts.foreign = InstallTree::foreignEntry(root);
    const QString parent = QFileInfo(root).absolutePath();
    // Creating or renaming entries in a folder takes both write and search permission on it.
    facts.parentWritable = ::access(QFile::encodeName(parent).constData(), W_OK | X_OK) == 0;
    return facts;
}

InstallFacts inspectRunning()
{
    return inspect(QCoreApplication::applicationDirPath(), BuildInfo::compiled().id);
}

std::optional<QString> problemaDeLocal(const InstallFacts &facts)
{
    // The order matters: an image or a package manager's tree gets its own advice before any
    // complaint about folders or permissions.
    if (facts.imageOrStore)
        return QStringLiteral("Este Varnel veio de uma loja ou de um AppImage. Atualize por onde você o instalou.");
    if (facts.marker && !facts.marker->selfUpdating())
        return QStringLiteral("Este Varnel é atualizado pelo gerenciador de pacotes do sistema. "
                              "Instale a versão nova por ele.");
    if (!facts.root)
        return QStringLiteral("Este Varnel não roda de uma pasta de instalação própria. "
                              "Instale a versão nova do mesmo jeito que instalou esta.");
    if (!facts.marker || facts.marker->id != facts.expectedId)
        return QStringLiteral("A pasta ") + *facts.root
            + QStringLiteral(" não tem a marca de instalação do Varnel. Nada foi trocado.");
    if (facts.foreign)
        return InstallTree::foreignSentence(*facts.root, *facts.foreign);
    if (!facts.parentWritable)
        return QStringLiteral("Sem permissão para trocar o app em ") + QFileInfo(*facts.root).absolutePath()
            + QStringLiteral(". Instale o Varnel numa pasta sua (por exemplo com cmake --install build "
                             "--prefix ~/.local) para receber atualizações.");
    return std::nullopt;
}

QString sha256Hex(const char *data, qsizetype size)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which can't equal a real 64-digit sum.
    if (EVP_Digest(data, size_t(size), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex());
}

QString sha256Hex(const QByteArray &bytes)
{
    return sha256Hex(bytes.constData(), bytes.size());
}

} // namespace Atualizacao
