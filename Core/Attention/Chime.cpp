/*
 * Picks a sound and volume for each kind of event and drops requests that come too soon after the
 * last one. play() asks shouldPlay(), records the time, then hands the sound to the installed
 * player or, without one, to a Qt Multimedia effect created from QML.
 */
#include "Attention/Chime.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace {

constexpr qint64 kSpacingMs = 1500;

// Qt Multimedia's sound effect, reached through its QML type so the core
// library needs no extra link. A missing module or file is skipped quietly.
void playShipped(const QUrl &sound, double volume)
{
    // QML objects belong to the application's thread, so a call from any other thread is dropped.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // The application owns the engine and the engine owns the component; both pointers turn null
    // once their objects are deleted.
    static QPointer<QQmlEngine> engine;
    static QPointer<QQmlComponent> component;
    if (!engine) {
        engine = new QQmlEngine(app);
        component = new QQmlComponent(engine);
        component->setData("import QtMultimedia\nSoundEffect {}\n", QUrl());
    }
    if (!component || !component->isReady())
        return;
    QObject *effect = component->create();
    if (!effect)
        return;
    effect->setParent(engine);
    effect->setProperty("volume", volume);
    effect->setProperty("source", sound);
    QMetaObject::invokeMethod(effect, "play");
    // Every sound is under a second; the copy goes away once it is done.
    QTimer::singleShot(3000, effect, &QObject::deleteLater);
}

} // namespace

Chime &Chime::shared()
{
    static Chime chime;
    return chime;
}

bool Chime::isNewRequest(const QList<Decision> &old, const QList<Decision> &now)
{
    QSet<QUuid> known;
    for (const Decision &d : old)
        known.insert(d.id);
    for (const Decision &d : now) {
        if (!known.contains(d.id))
            return true;
    }
    return false;
}

QUrl Chime::sound(ChimeKind kind)
{
    switch (kind) {
    case ChimeKind::done: return QUrl(QStringLiteral("qrc:/Views/Sounds/Glass.wav"));
    case ChimeKind::attention: return QUrl(QStringLiteral("qrc:/Views/Sounds/Tink.wav"));
    case ChimeKind::step: return QUrl(QStringLiteral("qrc:/Views/Sounds/Pop.wav"));
    }
    return {};
}

double Chime::volume(ChimeKind kind)
{
    return kind == ChimeKind::step ? 0.10 : 0.22;
}

bool Chime::shouldPlay(ChimeKind kind, bool enabled, const QDateTime &now) const
{
    if (!enabled)
        return false;
    // A done at 0 ms holds back the next done at 1499 ms but not at 1500 ms. A time before the
    // last one gives a negative difference and also counts as recent.
    auto recently = [&](ChimeKind k) {
        const auto it = m_lastPlayed.constFind(int(k));
        return it != m_lastPlayed.constEnd() && it->msecsTo(now) < kSpacingMs;
    };
    if (recently(kind))
        return false;
    // This works one way only: a done right after a step still plays.
    if (kind == ChimeKind::step && recently(ChimeKind::done))
        return false;
    return true;
}

void Chime::play(ChimeKind kind, bool enabled, const QDateTime &now)
{
    if (!shouldPlay(kind, enabled, now))
        return;
    // Only allowed plays are recorded, so refused requests never lengthen the silence.
    m_lastPlayed.insert(int(kind), now);
    const QUrl url = sound(kind);
    if (player)
        player(url, volume(kind));
    else
        playShipped(url, volume(kind));
}
