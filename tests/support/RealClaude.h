#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The real Claude Code, driven offline by the tests' scripted model
// (tests/support/scripted_model.py): where the installed program and the
// model server are, the server itself, and the home folder the program reads
// its settings from. Tests that use it skip when either is missing, or fail
// where the CI variable is set (REQUIRE_PREREQUISITE).
class RealClaude
{
public:
    // A key of the shape the program accepts; the model server takes any.
    static constexpr const char *kKey = "sk-ant-api03-varneltestsvarneltestsvarneltests0123";

    ~RealClaude();

    // The installed program (scripts/install-claude-code.sh), or empty.
    static QString program();
    // The scripted model server, or empty when python3 is missing.
    static QString modelScript();
    // Why a test cannot run here, or empty when it can.
    static QString missing();

    // Starts the scripted model with these rules (JSON) written into
    // `folder`, where it logs every request to "requests.jsonl"; answers
    // false when it did not come up.
    bool startModel(const QString &folder, const QByteArray &rules);
    QString port() const { return m_port; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:") + m_port; }

    // Writes `<home>/.claude.json`: onboarding done, the key approved, and
    // the given folders (and everything below them) trusted.
    static bool writeHome(const QString &home, const QStringList &trusted);

    // What the program needs in its environment besides HOME and PATH.
    QStringList environment() const;

    void stopModel();

private:
    std::unique_ptr<QProcess> m_server;
    QString m_port;
};
