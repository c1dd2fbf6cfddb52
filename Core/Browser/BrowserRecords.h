#pragma once

// What a browser page hands the app: console lines, the element the person
// picked, the steps of a flow being recorded, the findings of an
// accessibility check; and the recorded flows.

#include <QDateTime>
#include <QRectF>
#include <QList>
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
    // "click" or "type"; anything else replays as a click.
    QString kind;
    QString selector;
    // What was typed ("type"); never held for a secret field.
    std::optional<QString> value;
    // The clicked element's visible text ("click"): the replay's fallback
    // target when the selector no longer matches.
    std::optional<QString> text;
    // Typing into a password or one-time-code field: what was typed is
    // never recorded, and the replay leaves the field as it is.
    bool secret = false;

    friend bool operator==(const FlowStep &, const FlowStep &) = default;
};

// One finding of a page's accessibility check. The id is made fresh each
// time a check's answer is read: it tells rows apart, not findings across
// two checks.
struct A11yIssue
{
    QUuid id;
    // "idioma", "titulo", "imagem", "nome", "rotulo", "titulos", "id",
    // "tabindex" or "contraste"; empty when the page gave none.
    QString rule;
    // "erro" or "aviso".
    QString severity = QStringLiteral("aviso");
    // Points at the element; empty for a finding about the whole page.
    QString selector;
    QString message;

    bool isError() const { return severity == QLatin1String("erro"); }

    friend bool operator==(const A11yIssue &, const A11yIssue &) = default;
};

// A recorded walk of a project's site, replayed as a check of a task copy's
// site: where it starts (a path with an optional query, relative to the
// site), its steps, and a text that must show at the end.
struct BrowserFlow
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString startPath = QStringLiteral("/");
    QList<FlowStep> steps;
    // Absent or blank: no expectation.
    std::optional<QString> expectText;

    friend bool operator==(const BrowserFlow &, const BrowserFlow &) = default;
};
