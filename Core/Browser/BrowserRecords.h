#pragma once

// What a browser page hands the app: console lines, the element the person
// picked, the steps of a flow being recorded.

#include <QDateTime>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

struct ConsoleLine
{
    QUuid id;
    // "log", "info", "warn", "error" or "debug"; the app adds "error" for a
    // failed load and "info" for dialogs and windows of the page.
    QString level;
    QString text;
    QDateTime date;

    friend bool operator==(const ConsoleLine &, const ConsoleLine &) = default;
};

struct PickedElement
{
    QString selector;
    QString tag;
    QString text;
    QString html;
    // CSS pixels, relative to the page's viewport at the click.
    QRectF rect;
    QString url;
    // The PNG of the element, once written.
    std::optional<QString> shot;

    friend bool operator==(const PickedElement &, const PickedElement &) = default;
};

struct FlowStep
{
    // "click" or "type".
    QString kind;
    QString selector;
    std::optional<QString> value;
    std::optional<QString> text;

    friend bool operator==(const FlowStep &, const FlowStep &) = default;
};
