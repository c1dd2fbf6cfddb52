#pragma once

// The release record the download server publishes as `ultima.json`: the
// newest release, its archive's address, exact size, SHA-256 and Ed25519
// signature, and its notes. Read strictly: a missing required key or a
// wrong type makes the whole document unreadable.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct Lancamento
{
    QString versao;
    qint64 build = 0;
    std::optional<QString> commit;
    std::optional<QString> data;
    QString url;
    qint64 tamanho = 0;
    QString sha256;
    QString assinatura;
    // Kept so a record round-trips; no Linux release needs it.
    std::optional<QString> macosMinimo;
    QStringList notas;

    // None when the bytes are not such a record.
    static std::optional<Lancamento> decode(const QByteArray &bytes);
    // The same keys, in the same order; absent optional keys left out.
    QByteArray encode() const;

    bool operator==(const Lancamento &) const = default;
};
