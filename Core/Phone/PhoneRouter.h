#pragma once

// The answer to every request that reaches the phone server: the phone page
// (or, without the right access token, the locked page) and the small JSON
// API through which the page reads the tasks, answers pending decisions and
// types messages into agents. Holds no state; window's thread only.

#include "Phone/HttpMessages.h"

#include <QJsonObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class PhoneSource;

namespace PhoneRouter {

struct Outcome
{
    HTTPResponse response;
    // The request carried the right access token (the phone counts as seen).
    bool authorized = false;
};

// The phone page's own address: the token's cookie is scoped to it, and the
// pairing address leads there. The page answers at "/" and "/index.html" too.
inline const QString pagePath = QStringLiteral("/varnel");

// The longest message or plan feedback, in user-perceived characters.
inline constexpr int maxMessage = 4000;

// `source` must outlive the call (the server's source lives as long as it).
QCoro::Task<Outcome> route(HTTPRequest request, QString token, PhoneSource *source);

// The body read as a JSON object; nothing when it is empty, not JSON or
// not an object.
std::optional<QJsonObject> jsonObject(const QByteArray &body);

// The page shown without a valid token: static, no script.
QString lockedPage();

// The two security policies of the pages.
QString pagePolicy(const QString &nonce);
QString lockedPolicy();

} // namespace PhoneRouter
