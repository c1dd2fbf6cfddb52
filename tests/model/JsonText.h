#pragma once

// Small helpers for tests that write JSON documents inline.

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace JsonText {

// Parses a JSON text written with ' for " (fixtures stay readable in C++
// strings); aborts the test program on a typo in the fixture.
QJsonValue parse(const QByteArray &text);
QJsonObject object(const QByteArray &text);
// The sorted key names of an object.
QStringList keys(const QJsonObject &object);

} // namespace JsonText
