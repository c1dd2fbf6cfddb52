#pragma once

// Pictures of a task's running preview site, one per saved step: one hidden
// 1280×800 page, made at the first picture and reused, takes one picture at
// a time (later requests wait their turn, so two tasks never share a load).
// It loads the address, waits for the load (polls every 0.25 s, at most
// 10 s), lets the page settle 0.9 s more and photographs it. A load that
// failed (the engine's error page) or a picture that could not be taken
// gives none: an error page is never kept as a step's picture.

#include "Preview/PreviewShooter.h"

#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>
#include <optional>

class WebEngineBrowser;
class WebPage;
template<class T>
class Settled;

class WebPreviewShooter : public QObject, public PreviewShooter
{
    Q_OBJECT
public:
    explicit WebPreviewShooter(WebEngineBrowser &engine, QObject *parent = nullptr);
    ~WebPreviewShooter() override;

    QCoro::Task<std::optional<QImage>> capture(QUrl url) override;

    // The hidden page, once the first picture made it.
    WebPage *page() const { return m_page.get(); }

private:
    QCoro::Task<std::optional<QImage>> shoot(QUrl url);

    WebEngineBrowser &m_engine;
    std::unique_ptr<WebPage> m_page;
    // Settled when the picture before the newest request is done.
    std::shared_ptr<Settled<bool>> m_last;
};
