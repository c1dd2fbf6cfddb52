#pragma once

// The one live service of updating the app: what it is doing now (the
// phase the update sheet draws), the release the last check announced, the
// check on demand and every six hours, and the online install: download,
// verification, swap and relaunch. Main thread only; hashing, verifying and
// unpacking run on a worker.

#include "Updates/Atualizacao.h"
#include "Updates/BuildInfo.h"
#include "Updates/Lancamento.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int phase READ phaseKind NOTIFY phaseChanged)
    Q_PROPERTY(double progress READ progress NOTIFY phaseChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY phaseChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY phaseChanged)
    Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY showingChanged)
    Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY disponivelChanged)
    Q_PROPERTY(QString releaseVersion READ releaseVersion NOTIFY disponivelChanged)
    Q_PROPERTY(QString lastLine READ lastLine NOTIFY lastLineChanged)
    Q_PROPERTY(bool swapped READ swapped NOTIFY phaseChanged)

public:
    enum class Kind { idle, checking, downloading, verifying, building, relaunching, failed };
    Q_ENUM(Kind)

    struct Phase
    {
        Kind kind = Kind::idle;
        double progress = 0;
        QString message;
        QDateTime started;
        bool operator==(const Phase &) const = default;
    };

    struct SourceState
    {
        std::optional<QString> commit;
        std::optional<QString> subject;
        bool dirty = false;
    };

    // What the updater needs of the world; tests give their own.
    struct Setup
    {
        BuildInfo running;
        InstallFacts install;
        std::function<std::optional<QUrl>()> base;
        std::function<QDateTime()> now;
        // Whether the environment allows checks by the app itself.
        bool automaticAllowed = true;
        int checkTimeoutMs = 20000;
        // A download that receives nothing for this long has failed.
        int downloadStallMs = 20000;
        // Writes the store's hook-event read positions with its state.
        std::function<void()> saveOffsets;
        // Starts the new app once this process has ended (and, after a swap,
        // puts the old tree back when the new app ends without having shown
        // its window); false when that could not be arranged.
        std::function<QCoro::Task<bool>(QString executable)> relaunch;
        // Ends this process.
        std::function<void()> quit;
        // Puts a sentence before the person outside the update sheet (what a
        // start found beside the install).
        std::function<void(QString sentence)> warn;
        // How long after asking to quit the app counts as kept open.
        int quitGraceMs = 15000;
        // A source folder the person chose to rebuild from, and the commit
        // this build was made from.
        std::optional<QString> sourcePath;
        std::optional<QString> installedCommit;
        // Where a source build's output goes.
        QString buildLog;
        // The folder the agents work in, which is never rebuilt from.
        QString dataRoot;
        // Keeps the person's chosen source folder for the next start.
        std::function<void(QString folder)> rememberSource;
        // The source folder's commit, subject and uncommitted changes.
        std::function<QCoro::Task<SourceState>(QString folder)> readSource;

        // The running app's.
        static Setup forRunningApp();
    };

    explicit Updater(Setup setup, QObject *parent = nullptr);
    ~Updater() override;

    // The app's instance, made on first use.
    static Updater &shared();

    // Whether the environment lets the app check by itself: off in tests,
    // with another data folder, in the demonstration and in background runs.
    static bool automaticAllowedByEnvironment();

    const Phase &phase() const { return m_phase; }
    int phaseKind() const { return int(m_phase.kind); }
    double progress() const { return m_phase.progress; }
    QString failure() const { return m_phase.kind == Kind::failed ? m_phase.message : QString(); }
    bool busy() const;
    bool showing() const { return m_showing; }
    void setShowing(bool showing);
    const std::optional<Lancamento> &disponivel() const { return m_disponivel; }
    bool hasRelease() const { return m_disponivel.has_value(); }
    QString releaseVersion() const { return m_disponivel ? m_disponivel->versao : QString(); }
    const std::optional<QDateTime> &ultimaVerificacao() const { return m_ultimaVerificacao; }
    const std::optional<QString> &avisoVerificacao() const { return m_avisoVerificacao; }
    const BuildInfo &running() const { return m_setup.running; }
    // Why this install cannot replace itself; none when it can.
    std::optional<QString> locationProblem() const { return Atualizacao::problemaDeLocal(m_setup.install); }

    // Never in source-build mode: a source build does not ask the server.
    bool verificaSozinho() const { return m_setup.automaticAllowed && !m_setup.sourcePath; }
    // The check the app makes by itself when it becomes active, at most
    // every six hours.
    Q_INVOKABLE void verificarDeVezEmQuando();
    Q_INVOKABLE void verificar(bool silencioso);
    // Shows the update sheet and checks (not silently).
    Q_INVOKABLE void abrir();
    Q_INVOKABLE void instalarOnline();

    // Source-build mode: on while the person's chosen source folder is set.
    const std::optional<QString> &sourcePath() const { return m_setup.sourcePath; }
    const std::optional<QString> &installedCommit() const { return m_setup.installedCommit; }
    const SourceState &source() const { return m_source; }
    QString lastLine() const { return m_lastLine; }
    bool hasNewVersion() const;
    QString buildLog() const { return m_setup.buildLog; }
    // Reads the source folder's state again.
    Q_INVOKABLE void refresh();
    // Makes `folder` the source folder the app rebuilds from, kept for the
    // next start; the reason it was refused otherwise (a folder the agents
    // could write is never built and run). Not while an update runs.
    std::optional<QString> chooseSource(const QString &folder);
    // Back to the signed online releases: the chosen source folder is
    // forgotten, here and for the next start. The reason it was refused
    // otherwise (not while an update runs).
    std::optional<QString> forgetSource();
    // Builds from the source folder and swaps the result in; retries after
    // a failure.
    Q_INVOKABLE void update();

    // The new tree already took the running one's place in this process:
    // a retry only reopens, and the old tree is never cleared away for it.
    bool swapped() const { return m_swapped; }

    // What a start of the app runs before anything else: an interrupted swap
    // is finished or taken back, and what earlier updates left goes. A
    // journal that is not the swap's own moves nothing and is told about.
    void resumeInstall();
    // The window has been shown once: this build works, so the old tree it
    // replaced goes for good.
    void confirmStarted();

    static constexpr qint64 checkInterval = 21600;
    // The release record is small; a server sending more is not one.
    static constexpr qint64 recordLimit = 1024 * 1024;
    static inline const QString checkFailed =
        QStringLiteral("Não consegui ver se tem versão nova. Confira a internet e tente de novo.");
    static inline const QString stillOpen =
        QStringLiteral("O Varnel não fechou. Feche o app para terminar a atualização; a versão nova abre em seguida.");
    static inline const QString downloadFailed =
        QStringLiteral("O download não terminou. Confira a internet e tente de novo.");

    // The source folder's commit, subject and uncommitted changes to tracked
    // files, each empty (or clean) when its git command fails; on the one
    // git queue while the app's store exists.
    static QCoro::Task<SourceState> readSourceFolder(QString folder);

    // Starts `executable` once the process `pid` has ended, from a shell
    // that outlives this one; false when that could not be arranged. With
    // the install tree given and a swap pending there, the shell waits for
    // the new app too: when it ends before its window confirmed the swap,
    // the old tree goes back in place and starts instead.
    static QCoro::Task<bool> relaunchAfter(qint64 pid, QString executable, QString installed = {});

    // For tests: sets the state a screen draws without a server.
    void showForTests(const Phase &phase, const std::optional<Lancamento> &release,
                      const std::optional<QDateTime> &checked, const std::optional<QString> &notice);

    void showSourceForTests(const SourceState &state)
    {
        m_source = state;
        Q_EMIT sourceChanged();
    }

Q_SIGNALS:
    void phaseChanged();
    void showingChanged();
    void disponivelChanged();
    void checkChanged();
    void sourceChanged();
    void lastLineChanged();

private:
    QCoro::Task<> check(bool silencioso);
    QCoro::Task<> install(Lancamento release);
    // The body of a GET, capped; none on any failure or a status other than 200.
    QCoro::Task<std::optional<QByteArray>> fetch(QUrl url, qint64 limit);
    QCoro::Task<> relaunch(QString tree, QString folder);
    // A retry once the new tree is in place: only the reopening.
    QCoro::Task<> reopen();
    QCoro::Task<> readSource();
    QCoro::Task<> build();
    void setLastLine(const QString &line);
    void requestQuit();
    void setPhase(const Phase &phase);
    void setDisponivel(const std::optional<Lancamento> &release);
    void fail(const QString &message);

    Setup m_setup;
    QNetworkAccessManager *m_network;
    Phase m_phase;
    bool m_showing = false;
    std::optional<Lancamento> m_disponivel;
    std::optional<QDateTime> m_ultimaVerificacao;
    std::optional<QString> m_avisoVerificacao;
    SourceState m_source;
    QString m_lastLine;
    bool m_swapped = false;
    // The shell that starts the new app once this one ends is waiting.
    bool m_relaunchArranged = false;
};
