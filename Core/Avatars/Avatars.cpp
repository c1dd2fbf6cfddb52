#include "Avatars/Avatars.h"

#include "Foundation/IdText.h"
#include "Foundation/Paths.h"
#include "Foundation/PictureBudget.h"
#include "Foundation/PictureDecoder.h"
#include "Foundation/ProcessRunner.h"
#include "Foundation/ShellQuote.h"
#include "Git/GitError.h"
#include "Model/AgentProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <utility>

#include <pwd.h>
#include <unistd.h>

namespace Avatars {

namespace {

const QString noPicture = QStringLiteral(
    "O Codex não gerou a imagem. Confira se o Codex está logado (rode `codex` no Terminal) e tente de novo.");

// The request is this opening, the subject and the closing, with nothing
// between them. Codex checks transparency with `file`, which every Debian
// has and which names the colour type ("RGBA", "gray+alpha") of a PNG.
const char opening[] =
    "Use your image generation tool to create ONE image with a transparent background and save it in the current "
    "folder as avatar.png. If the result has an opaque background, regenerate requesting transparency (check with: "
    "file avatar.png, which must report RGBA). Subject: a cute abstract mascot character shaped like ";
const char closing[] =
    ". Material and style: glossy translucent gummy-jelly candy, soft subsurface scattering with a gentle inner "
    "glow, tiny surface sparkle highlights, smooth squishy rounded edges, premium 3D render, soft studio lighting "
    "from top-left. Face: only two tiny glossy black bead eyes with small white specular highlights, on the front "
    "face. No limbs, no accessories, no text, no letters, no logos. One single character, centered, fully visible "
    "with generous padding, slight 3/4 front view. Background: fully TRANSPARENT (PNG with alpha), no floor, no "
    "shadow plane. Exactly 1024x1024. After saving, reply only with the file name.";

const char *const shapes[8] = {
    "a soft chubby rounded heart", "a soft chubby rounded moon crescent", "a soft chubby rounded square",
    "a soft chubby droplet",       "a soft chubby rounded clover",        "a soft chubby rounded octagon",
    "a soft chubby bean",          "a soft chubby rounded shield",
};

QString colourOf(AgentKind kind)
{
    switch (kind) {
    case AgentKind::claude: return QStringLiteral("terracotta orange (#D97757)");
    case AgentKind::codex: return QStringLiteral("pearly white with a faint cool blue tint");
    case AgentKind::gemini: return QStringLiteral("bright periwinkle blue (#6C8BFF)");
    case AgentKind::opencode: return QStringLiteral("mint green (#4FD1B5)");
    case AgentKind::custom:
    case AgentKind::shell: return QStringLiteral("warm amber yellow (#F5B544)");
    }
    return QStringLiteral("warm amber yellow (#F5B544)");
}

// A picture in the source tree's Assets/Avatars, found from the running
// program's folder or one of its four nearest ancestors: runs from a build
// folder have no installed resources.
QString devAsset(const QString &name)
{
    const QString start = QCoreApplication::applicationDirPath();
    if (start.isEmpty())
        return QString();
    QDir dir(start);
    for (int level = 0; level < 5; ++level) {
        const QString candidate = dir.filePath(QStringLiteral("Assets/Avatars/") + name + QStringLiteral(".png"));
        if (QFileInfo(candidate).isFile())
            return candidate;
        if (!dir.cdUp())
            break;
    }
    return QString();
}

QString resourceOrAsset(const QString &name)
{
    const QString resource = QStringLiteral(":/Avatars/") + name + QStringLiteral(".png");
    if (QFileInfo::exists(resource))
        return resource;
    return devAsset(name);
}

// The command's words as a POSIX shell would split them, quotes and
// backslashes removed, but nothing else given meaning: no variables,
// substitutions, separators or globs. Each word is then quoted again, so the
// shell runs exactly these words.
QStringList splitWords(const QString &command)
{
    QStringList words;
    QString word;
    bool inWord = false;
    enum { plain, single, twin } quote = plain;
    for (qsizetype i = 0; i < command.size(); ++i) {
        const QChar c = command[i];
        if (quote == single) {
            if (c == QLatin1Char('\''))
                quote = plain;
            else
                word += c;
        } else if (quote == twin) {
            if (c == QLatin1Char('"'))
                quote = plain;
            else if (c == QLatin1Char('\\') && i + 1 < command.size()
                     && QStringLiteral("\\\"$`").contains(command[i + 1]))
                word += command[++i];
            else
                word += c;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(std::exchange(word, QString()));
            inWord = false;
        } else {
            inWord = true;
            if (c == QLatin1Char('\''))
                quote = single;
            else if (c == QLatin1Char('"'))
                quote = twin;
            else if (c == QLatin1Char('\\') && i + 1 < command.size())
                word += command[++i];
            else
                word += c;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

} // namespace

const QList<GalleryEntry> &gallery()
{
    static const QList<GalleryEntry> entries{
        {QStringLiteral("nota"), QStringLiteral("Nota")},
        {QStringLiteral("metronomo"), QStringLiteral("Metrônomo")},
        {QStringLiteral("mascara"), QStringLiteral("Máscara")},
        {QStringLiteral("holofote"), QStringLiteral("Holofote")},
        {QStringLiteral("claquete"), QStringLiteral("Claquete")},
        {QStringLiteral("batuta"), QStringLiteral("Batuta")},
    };
    return entries;
}

QString folder()
{
    static const QString path = QDir(Paths::root()).filePath(QStringLiteral("avatars"));
    return path;
}

QString profileFile(const QUuid &profile)
{
    return QDir(folder()).filePath(IdText::of(profile) + QStringLiteral(".png"));
}

std::optional<QString> defaultName(AgentKind kind, bool maestro)
{
    if (maestro)
        return QStringLiteral("maestro");
    if (kind == AgentKind::shell)
        return std::nullopt;
    return rawText(kind);
}

QString defaultFile(AgentKind kind, bool maestro)
{
    const std::optional<QString> name = defaultName(kind, maestro);
    return name ? resourceOrAsset(*name) : QString();
}

QString galleryFile(const QString &file)
{
    for (const GalleryEntry &entry : gallery())
        if (entry.file == file)
            return resourceOrAsset(QStringLiteral("galeria/") + file);
    return QString();
}

QString pictureFile(const std::optional<QUuid> &profile, AgentKind kind, bool maestro)
{
    if (profile) {
        const QString own = profileFile(*profile);
        if (QFileInfo::exists(own))
            return own;
    }
    return defaultFile(kind, maestro);
}

QImage decode(const QString &path, int side)
{
    if (!path.startsWith(QLatin1String(":/"))) {
        // Any file, the source tree's defaults too: a profile's picture is
        // one an agent made, and every agent can write the avatar folder.
        PictureDecoder::Request request;
        request.side = side > 0 ? side : PictureDecoder::maxSide;
        return PictureDecoder::decode(path, request).image;
    }
    // The app's own pictures, built into it.
    QImageReader reader(path);
    if (!PictureBudget::allows(reader))
        return QImage();
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && side > 0) {
        // The stored size is before rotation; a quarter turn swaps the sides.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        if (size.width() > side || size.height() > side) {
            QSize bounded = size.scaled(side, side, Qt::KeepAspectRatio);
            bounded = bounded.expandedTo(QSize(1, 1));
            if (reader.transformation() & QImageIOHandler::TransformationRotate90)
                bounded.transpose();
            reader.setScaledSize(bounded);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return QImage();
    // Readers that cannot scale hand back the whole picture: bound it here.
    if (side > 0 && (image.width() > side || image.height() > side))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString prompt(const AgentProfile &profile)
{
    const QByteArray bytes = profile.id.toRfc4122();
    const int shape = bytes.isEmpty() ? 0 : (uchar(bytes[0]) & 7);
    QString subject = QString::fromLatin1(shapes[shape]) + QStringLiteral(" in ") + colourOf(profile.kind);
    if (!profile.strengths.isEmpty())
        subject += QStringLiteral(", with an expression that fits someone good at: ") + profile.strengths;
    return QString::fromLatin1(opening) + subject + QString::fromLatin1(closing);
}

QString loginShell()
{
    const auto usable = [](const QString &path) {
        const QFileInfo info(path);
        return info.isAbsolute() && info.isFile() && info.isExecutable();
    };
    const QString fromEnvironment = qEnvironmentVariable("SHELL");
    if (usable(fromEnvironment))
        return fromEnvironment;
    if (const passwd *account = ::getpwuid(::getuid()); account && account->pw_shell) {
        const QString own = QString::fromLocal8Bit(account->pw_shell);
        if (usable(own))
            return own;
    }
    return QStringLiteral("/bin/sh");
}

QString commandLine(const QString &codexCommand, const QString &request)
{
    QStringList words = splitWords(codexCommand);
    if (words.isEmpty())
        words = {QStringLiteral("codex")};
    return shellJoin(words) + QStringLiteral(" exec --skip-git-repo-check --sandbox workspace-write ")
        + shellQuote(request);
}

namespace {

// The file's bytes, after the checks on the file itself; the refusal in
// `why` otherwise.
std::optional<QByteArray> readPicture(const QString &path, QString &why)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        why = noPicture;
        return std::nullopt;
    }
    if (info.isSymLink() || !info.isFile()) {
        why = QStringLiteral("O Codex deixou um atalho no lugar da imagem, e atalhos não são aceitos. Tente de novo.");
        return std::nullopt;
    }
    if (info.size() > maxPictureBytes) {
        why = QStringLiteral("A imagem do Codex passa de 20 MB. Tente de novo.");
        return std::nullopt;
    }
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(maxPictureBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxPictureBytes) {
        why = noPicture;
        return std::nullopt;
    }
    return bytes;
}

// The checks on the picture itself, decoded by the picture decoder (Codex
// leaves whatever it was made to leave).
QString pictureRefusal(const QByteArray &bytes)
{
    const PictureDecoder::Picture picture = PictureDecoder::decodeBytes(bytes, PictureDecoder::Request{});
    const QSize size = picture.stored;
    if (picture.image.isNull() || !size.isValid())
        return noPicture;
    if (size.width() > maxPictureSide || size.height() > maxPictureSide || size.width() < minPictureSide
        || size.height() < minPictureSide)
        return QStringLiteral("A imagem do Codex tem %1 × %2 pixels; o avatar precisa ter entre 16 e 4096 de lado. "
                              "Tente de novo.")
            .arg(size.width())
            .arg(size.height());
    if (!picture.alpha)
        return QStringLiteral("A imagem do Codex saiu sem fundo transparente. Tente de novo.");
    return QString();
}

} // namespace

QString refusal(const QString &path)
{
    QString why;
    const std::optional<QByteArray> bytes = readPicture(path, why);
    return bytes ? pictureRefusal(*bytes) : why;
}

QByteArray generate(const QString &request, const QString &codexCommand, double timeout)
{
    // Private to the user (0700), unique, and removed when this returns: by
    // then the whole process group has ended, so nothing still writes there.
    QTemporaryDir work(QDir(QDir::tempPath()).filePath(QStringLiteral("varnel-avatar-XXXXXX")));
    if (!work.isValid())
        throw GitError(QStringLiteral("Não consegui criar a pasta temporária do avatar (%1).").arg(work.errorString()));
    try {
        // A login, interactive shell: the user's own PATH and settings find Codex.
        ProcessRunner::run(loginShell(), {QStringLiteral("-ilc"), commandLine(codexCommand, request)}, work.path(),
                           std::nullopt, timeout, ProcessRunner::GroupEnd::always);
    } catch (const ProcessLaunchError &e) {
        throw GitError(QStringLiteral("Não consegui abrir o shell para gerar o avatar (%1).")
                           .arg(QString::fromUtf8(e.what())));
    }
    // What is checked is what is returned: the bytes are read once.
    QString why;
    const std::optional<QByteArray> bytes = readPicture(QDir(work.path()).filePath(QStringLiteral("avatar.png")), why);
    if (!bytes)
        throw GitError(why);
    why = pictureRefusal(*bytes);
    if (!why.isEmpty())
        throw GitError(why);
    return *bytes;
}

} // namespace Avatars
