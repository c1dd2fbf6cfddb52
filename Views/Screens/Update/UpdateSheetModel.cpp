/*
 * Works out what the sheet shows from the updater at the moment each getter is read, and keeps
 * only the notes list, the last notice title, the folder notice and a flag for an open chooser.
 * One changed() signal, relayed from six updater signals, tells QML to read every property again.
 * Two modes share the getters: with a source path the texts and the primary button speak of
 * building a folder, without one of downloading a release. Actions go back to the updater, and its
 * signals bring the new state round. The updater sits in a QPointer, so it is checked for null
 * before use.
 */
#include "UpdateSheetModel.h"

#include "Shared/DesktopChoosers.h"
#include "Sessions/PTYSessions.h"
#include "Updates/Atualizacao.h"
#include "Updates/Updater.h"

#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QLocale>
#include <QUrl>

#include <cmath>


namespace {

// Static inside a function, so every model in the process shares one slot; it stays empty until a
// test fills it.
UpdateSheetModel::Chooser &testChooser()
{
    static UpdateSheetModel::Chooser chooser;
    return chooser;
}

const QString chooserTitle = QStringLiteral("Escolha a pasta do código do Varnel");
const QString chooserAccept = QStringLiteral("Usar esta pasta");

// The desktop's chooser (the portal's, else Qt's own).
QCoro::Task<std::optional<QString>> chooseWithDesktop()
{
    co_return co_await DesktopChoosers::folder(chooserTitle, chooserAccept);
}

} // namespace

using Kind = Updater::Kind;

UpdateSheetModel::UpdateSheetModel(QObject *parent)
    : UpdateSheetModel(&Updater::shared(), parent)
{
}

UpdateSheetModel::UpdateSheetModel(Updater *updater, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
{
    // Kept before the model's own change signal goes out for the same change.
    connect(updater, &Updater::disponivelChanged, this, &UpdateSheetModel::keepNoticeTitle);
    // The braced list deduces a single pointer type, so a signal added here must have the same
    // signature as the others.
    for (auto signal : {&Updater::phaseChanged, &Updater::showingChanged, &Updater::disponivelChanged,
                        &Updater::checkChanged, &Updater::sourceChanged, &Updater::lastLineChanged})
        connect(updater, signal, this, &UpdateSheetModel::changed);
    // The notes reach the view through their own list model, not through changed().
    connect(updater, &Updater::disponivelChanged, this, &UpdateSheetModel::refreshNotes);
    // The updater may already hold a release when the model is made, and no signal would come for
    // that one.
    refreshNotes();
    keepNoticeTitle();
}

void UpdateSheetModel::keepNoticeTitle()
{
    if (m_updater && m_updater->disponivel())
        m_lastNoticeTitle = QStringLiteral("Versão ") + m_updater->disponivel()->versao + QStringLiteral(" disponível");
}

void UpdateSheetModel::refreshNotes()
{
    // A withdrawn release empties the list. Equal lists are left alone, because setStringList()
    // resets the model and a view would rebuild all its rows.
    const QStringList notes = m_updater && m_updater->disponivel() ? m_updater->disponivel()->notas : QStringList();
    if (m_notes.stringList() != notes)
        m_notes.setStringList(notes);
}

bool UpdateSheetModel::open() const
{
    return m_updater && m_updater->showing();
}

QString UpdateSheetModel::installed() const
{
    // The build falls back only without an updater; the version also does so when the updater
    // reports an empty one.
    const qint64 build = m_updater ? m_updater->running().build : Atualizacao::buildAtual();
    const QString version = m_updater && !m_updater->running().version.isEmpty() ? m_updater->running().version
                                                                                  : Atualizacao::versaoAtual();
    return version + QStringLiteral(" (build ") + QString::number(build) + QLatin1Char(')');
}

QString UpdateSheetModel::offered() const
{
    if (!m_updater || !m_updater->disponivel())
        return {};
    const Lancamento &r = *m_updater->disponivel();
    // SI units count in thousands, with one decimal in the default locale's style: 48300000 bytes
    // reads as 48.3 MB in English.
    return r.versao + QStringLiteral(" (build ") + QString::number(r.build) + QStringLiteral(") · ")
        + QLocale().formattedDataSize(r.tamanho, 1, QLocale::DataSizeSIFormat);
}

bool UpdateSheetModel::showsNotes() const
{
    return m_updater && m_updater->disponivel() && !m_updater->disponivel()->notas.isEmpty();
}

QString UpdateSheetModel::upToDate() const
{
    // Claimed only when a check has taken place, left no notice and found no release, and nothing
    // is going on now.
    if (!m_updater || m_updater->disponivel() || m_updater->phase().kind != Kind::idle
        || !m_updater->ultimaVerificacao() || m_updater->avisoVerificacao())
        return {};
    return QStringLiteral("Você está na versão mais nova.");
}

QString UpdateSheetModel::checkNotice() const
{
    return m_updater ? m_updater->avisoVerificacao().value_or(QString()) : QString();
}

QString UpdateSheetModel::status() const
{
    if (!m_updater)
        return {};
    // Checking, verifying and relaunching share the plain line. A Kind added later would land
    // there too, with an empty statusText() until it gets its words.
    switch (m_updater->phase().kind) {
    case Kind::idle: return {};
    case Kind::downloading: return QStringLiteral("progress");
    case Kind::building: return QStringLiteral("building");
    case Kind::failed: return QStringLiteral("failed");
    default: return QStringLiteral("line");
    }
}

QString UpdateSheetModel::downloadingText(double progress)
{
    // NaN and infinity count as 0, since turning them into an int is undefined. Rounding down
    // means 0.999 still reads 99%, and 100% appears only at 1.
    const double share = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    return QStringLiteral("Baixando… ") + QString::number(int(std::floor(share * 100))) + QLatin1Char('%');
}

QString UpdateSheetModel::statusText() const
{
    if (!m_updater)
        return {};
    switch (m_updater->phase().kind) {
    case Kind::checking: return QStringLiteral("Procurando versão nova…");
    case Kind::downloading: return downloadingText(m_updater->phase().progress);
    case Kind::verifying: return QStringLiteral("Conferindo a assinatura…");
    case Kind::building: return QStringLiteral("Compilando");
    case Kind::relaunching: return QStringLiteral("Pronto. Reabrindo…");
    default: return {};
    }
}

double UpdateSheetModel::progress() const
{
    const double p = m_updater ? m_updater->phase().progress : 0;
    // std::clamp alone would let NaN through to the bar, hence the test for a finite value first.
    return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0.0;
}

QString UpdateSheetModel::failure() const
{
    return m_updater ? m_updater->failure() : QString();
}

QString UpdateSheetModel::primaryLabel() const
{
    // sourceMode() is true only with a live updater, so this branch may dereference it unchecked.
    // Every phase but idle gets the retry label.
    if (sourceMode())
        return m_updater->phase().kind == Kind::idle ? QStringLiteral("Atualizar agora") : QStringLiteral("Tentar de novo");
    if (!m_updater || !m_updater->disponivel())
        return QStringLiteral("Procurar de novo");
    return m_updater->phase().kind == Kind::idle ? QStringLiteral("Baixar e instalar") : QStringLiteral("Tentar de novo");
}

bool UpdateSheetModel::primaryEnabled() const
{
    return m_updater && !m_updater->busy();
}

QString UpdateSheetModel::sessionsWarning() const
{
    if (PTYSessions::enabled())
        return {};
    return QStringLiteral("Os agentes vão parar: \"continuar rodando com o app fechado\" está desligado em Agentes e contas.");
}

bool UpdateSheetModel::noticeShown() const
{
    return m_updater && m_updater->disponivel();
}

QString UpdateSheetModel::noticeTitle() const
{
    // Withdrawn: the last title, for the card that fades out.
    return m_lastNoticeTitle;
}

void UpdateSheetModel::primary()
{
    // Asked again here because a call can arrive after the button's state was last read. It also
    // proves the updater non-null for the branches below.
    if (!primaryEnabled())
        return;
    // Tested in the same order as in primaryLabel(), so the press does what the label says: a
    // source path wins over an offered release.
    if (sourceMode())
        m_updater->update();
    else if (m_updater->disponivel())
        m_updater->instalarOnline();
    else
        m_updater->verificar(false);
}

void UpdateSheetModel::close()
{
    if (m_updater)
        m_updater->setShowing(false);
}

void UpdateSheetModel::openSheet()
{
    if (m_updater)
        m_updater->abrir();
}

QString UpdateSheetModel::failureHeading() const
{
    // Once the new tree took the running one's place, "the same" would no
    // longer be true: only the reopening is missing.
    if (m_updater && m_updater->swapped())
        return QStringLiteral("A versão nova já está instalada, mas o app não reabriu.");
    return sourceMode() ? QStringLiteral("O build falhou. O app continua o mesmo.")
                        : QStringLiteral("Não deu para atualizar. O app continua o mesmo.");
}

// Picks the mode for the whole class. True also implies that m_updater is not null, and several
// methods rely on that.
bool UpdateSheetModel::sourceMode() const
{
    return m_updater && m_updater->sourcePath().has_value();
}

QString UpdateSheetModel::subtitle() const
{
    return sourceMode()
        ? QStringLiteral("Compila o código da pasta do projeto, troca o app e reabre. Os agentes continuam trabalhando.")
        : QStringLiteral("Baixa a versão nova, confere a assinatura, troca o app e reabre. Os agentes continuam trabalhando.");
}

QString UpdateSheetModel::sourceFolder() const
{
    if (!sourceMode())
        return {};
    // Both paths are cleaned so that a trailing slash or a ".." does not spoil the comparison.
    const QString path = QDir::cleanPath(*m_updater->sourcePath());
    const QString home = QDir::cleanPath(QDir::homePath());
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps a sibling folder from matching: with home /home/me, /home/me/app becomes
    // ~/app while /home/me2/app stays whole.
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

QString UpdateSheetModel::sourceInstalled() const
{
    return m_updater && m_updater->installedCommit() ? *m_updater->installedCommit() : QStringLiteral("—");
}

QString UpdateSheetModel::sourceNow() const
{
    if (!m_updater)
        return {};
    // Either piece may be missing: a clean tree shows the commit alone, and a dirty one adds the
    // second piece after a space.
    QStringList pieces;
    if (m_updater->source().commit)
        pieces << *m_updater->source().commit;
    if (m_updater->source().dirty)
        pieces << QStringLiteral("+ mudanças sem commit");
    return pieces.join(QLatin1Char(' '));
}

QString UpdateSheetModel::sourceSubject() const
{
    return m_updater ? m_updater->source().subject.value_or(QString()) : QString();
}

QString UpdateSheetModel::sourceUpToDate() const
{
    // Without a known commit there is nothing to compare, so nothing is claimed.
    if (!sourceMode() || m_updater->phase().kind != Kind::idle || m_updater->hasNewVersion()
        || !m_updater->source().commit)
        return {};
    return QStringLiteral("Você já está na versão do código. Dá pra compilar de novo mesmo assim.");
}

QString UpdateSheetModel::lastLine() const
{
    return m_updater ? m_updater->lastLine() : QString();
}

bool UpdateSheetModel::showsLog() const
{
    return sourceMode() && m_updater->phase().kind == Kind::failed;
}

QString UpdateSheetModel::elapsed(double nowMs) const
{
    if (!m_updater || m_updater->phase().kind != Kind::building || !m_updater->phase().started.isValid())
        return {};
    // A clock set back during the build would give a negative span; it reads 0:00 instead.
    const qint64 seconds = qMax<qint64>(0, (qint64(nowMs) - m_updater->phase().started.toMSecsSinceEpoch()) / 1000);
    // Seconds are padded to two digits and minutes run on past the hour: 125 s gives 2:05, 3665 s
    // gives 61:05.
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void UpdateSheetModel::openLog()
{
    // An empty path means there is no log to open.
    if (m_updater && !m_updater->buildLog().isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_updater->buildLog()));
}

void UpdateSheetModel::setChooserForTests(Chooser chooser)
{
    testChooser() = std::move(chooser);
}

bool UpdateSheetModel::canChooseFolder() const
{
    // m_choosing keeps a second chooser from opening while the first still waits for its answer.
    return m_updater && !m_updater->busy() && !m_choosing;
}

void UpdateSheetModel::chooseFolder()
{
    if (!canChooseFolder())
        return;
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without a
    // holder.
    askForFolder();
}

QCoro::Task<> UpdateSheetModel::askForFolder()
{
    // The model can be destroyed while the chooser is open. This pointer lives in the coroutine's
    // frame, so it can still be tested after the wait, before any member is touched.
    QPointer<UpdateSheetModel> self = this;
    // Set and announced before the wait, so canChooseFolder() is already false while the chooser
    // is up.
    m_choosing = true;
    Q_EMIT changed();
    // The copy in the coroutine's frame keeps the callable alive through the wait, even if
    // testChooser() is replaced meanwhile.
    const Chooser chooser = testChooser() ? testChooser() : Chooser(chooseWithDesktop);
    const std::optional<QString> folder = co_await chooser();
    if (!self)
        co_return;
    // Cleared before takeFolder(), which emits changed() itself; readers of that signal must not
    // find the chooser still marked as open.
    m_choosing = false;
    // No folder means no choice was made: the source and the earlier notice stay as they were.
    if (folder)
        takeFolder(*folder);
    Q_EMIT changed();
}

bool UpdateSheetModel::canForgetFolder() const
{
    return sourceMode() && !m_updater->busy() && !m_choosing;
}

void UpdateSheetModel::forgetFolder()
{
    if (!canForgetFolder())
        return;
    // No message back clears whatever notice an earlier choice left.
    m_folderNotice = m_updater->forgetSource().value_or(QString());
    Q_EMIT changed();
}

void UpdateSheetModel::takeFolder(const QString &folder)
{
    if (!m_updater)
        return;
    // A message from the updater becomes the notice, and none clears it. The notice belongs to
    // this model, so changed() has to be emitted here.
    m_folderNotice = m_updater->chooseSource(folder).value_or(QString());
    Q_EMIT changed();
}
