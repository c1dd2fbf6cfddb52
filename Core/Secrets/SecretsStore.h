#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// Per-project secrets (API keys and the like) kept only in the system keychain
// through the Secret Service: one item per project and name, whose account is
// "<PROJECT-ID>/<name>". Nothing about secrets is stored anywhere else.
//
// Every call goes to the keychain synchronously on the caller's thread; reading
// never fails (a locked or absent keychain looks like a project without
// secrets), writing reports through SecretsStore::Failure.
class SecretsStore
{
public:
    // The error of the writing operations. `message()` is the only text shown.
    class Failure : public std::runtime_error
    {
    public:
        enum class Kind { InvalidName, Keychain };

        static Failure invalidName(const QString &name);
        static Failure keychain(int status, const QString &systemMessage = {});

        Kind kind() const { return m_kind; }
        QString name() const { return m_name; }
        int status() const { return m_status; }
        QString message() const { return m_message; }

    private:
        Failure(Kind kind, QString name, int status, QString message);
        Kind m_kind;
        QString m_name;
        int m_status = 0;
        QString m_message;
    };

    // The keychain's "item not found" status, used where a missing secret is an error.
    static constexpr int itemNotFound = -25300;

    explicit SecretsStore(QString service = QStringLiteral("dev.varnel.secrets"));

    QString service() const { return m_service; }

    QStringList names(const QString &projectID) const;
    std::optional<QString> value(const QString &projectID, const QString &name) const;
    QMap<QString, QString> environment(const QString &projectID) const;
    // The same, telling a keychain that cannot be read (no Secret Service,
    // a locked item, an unreadable value) apart from a project without
    // secrets: none then.
    std::optional<QMap<QString, QString>> readEnvironment(const QString &projectID) const;

    void set(const QString &projectID, const QString &name, const QString &value) const;
    void rename(const QString &projectID, const QString &from, const QString &to) const;
    void remove(const QString &projectID, const QString &name) const;
    void removeAll(const QString &projectID) const;

    static QStringList reserved();
    static std::optional<QString> nameProblem(const QString &name);
    static std::optional<QString> hint(const QStringList &names);
    static QString redact(const QString &text, const QMap<QString, QString> &secrets);
    // Lays the allowed secrets over an environment; the environment's own
    // values win over a secret of the same name.
    static QMap<QString, QString> withSecrets(QMap<QString, QString> environment,
                                              const QMap<QString, QString> &secrets);

    // Whether a Secret Service answers on the session bus at all.
    static bool available();

private:
    std::optional<QStringList> readNames(const QString &projectID) const;
    QString account(const QString &projectID, const QString &name) const;
    QString m_service;
};
