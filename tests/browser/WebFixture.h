#pragma once

// The browser tests' local web site (fixture_server.py): pages with links,
// forms and popups, a redirect, error statuses and an endless answer. The
// same site answers as 127.0.0.1, which the tests allow, and as localhost,
// which they refuse.

#include <QProcess>
#include <QString>
#include <QUrl>

class WebFixture
{
public:
    WebFixture() = default;
    ~WebFixture();
    WebFixture(const WebFixture &) = delete;
    WebFixture &operator=(const WebFixture &) = delete;

    // Starts the server; false (with the reason in `failure`) when it did not.
    bool start();
    QString failure() const { return m_failure; }

    // An address of the site under the allowed name, and under the refused one.
    QUrl url(const QString &path) const;
    QUrl away(const QString &path) const;
    int port() const { return m_port; }

    // A port on which nothing listens.
    static int closedPort();

private:
    QProcess m_server;
    int m_port = 0;
    QString m_failure;
};
