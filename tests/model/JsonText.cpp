/*
 * Turns JSON fixtures written inside C++ strings into Qt values and stops the test program when
 * one does not parse.
 */
#include "model/JsonText.h"

#include <QJsonArray>
#include <QJsonParseError>
#include <QtGlobal>

namespace JsonText {

QJsonValue parse(const QByteArray &text)
{
    QJsonParseError error;
    QByteArray quoted = text;
    quoted.replace('\'', '"');
    // The brackets let a bare value parse too: null becomes [null], and element 0 is the answer.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + quoted + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad JSON in test fixture: %s (%s)", text.constData(),
               qPrintable(error.errorString()));
    return doc.array().at(0);
}

QJsonObject object(const QByteArray &text)
{
    return parse(text).toObject();
}

QStringList keys(const QJsonObject &object)
{
    QStringList list = object.keys();
    list.sort();
    return list;
}

} // namespace JsonText
