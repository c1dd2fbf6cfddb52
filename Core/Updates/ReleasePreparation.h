#pragma once

// Proving a downloaded release archive is the announced one and unpacking
// it beside the install, before anything installed is touched. Blocking:
// run it off the window's thread.

#include "Updates/Lancamento.h"

#include <QByteArray>
#include <QString>

// An install step's refusal, as a sentence shown unchanged.
struct FalhaAtualizacao
{
    QString mensagem;
};

namespace ReleasePreparation {

inline const QString badSignature =
    QStringLiteral("O arquivo baixado não bate com a assinatura do Varnel. Nada foi instalado.");
inline const QString badArchive = QStringLiteral("Não consegui abrir o arquivo baixado. Nada foi instalado.");
inline const QString wrongRelease =
    QStringLiteral("O app dentro do arquivo não é a versão anunciada. Nada foi instalado.");

// The name of the unpacked tree's top folder inside the archive.
inline const QString treeName = QStringLiteral("Varnel");
// Above this, no archive is downloaded whatever the record announces.
inline constexpr qint64 hardLimit = qint64(2) * 1024 * 1024 * 1024;

// Size, SHA-256 and signature of the file against the record, the hash and
// the signature worked out side by side. False on any mismatch or when
// the file cannot be read.
bool verify(const QString &archive, const Lancamento &release, const QByteArray &rawPublicKey);

// Whether the names an archive lists (one a line, as `tar -t` prints
// them) all lie inside one top folder `Varnel/`: no absolute path, no ".."
// component.
bool namesStayInside(const QByteArray &listing);

// Verifies the archive, unpacks it into `folder` with tar and checks the
// tree: only folders, plain files and links that stay inside it, and a
// build-info.json with the expected id and the announced build. Returns
// the unpacked tree's path; throws FalhaAtualizacao.
QString prepare(const QString &archive, const Lancamento &release, const QString &folder,
                const QString &expectedId);

} // namespace ReleasePreparation
