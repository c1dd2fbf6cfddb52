#pragma once

#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantList>

// The small rules behind the fact views: key caps of a shortcut, the five
// squares of a change, the glyph ids of a morphing text.
class Facts : public QObject
{
    Q_OBJECT
public:
    explicit Facts(QObject *parent = nullptr);
    static Facts *instance();

    // "⌘ Enter" -> ⌘, Enter; "⇧⌘P" -> ⇧, ⌘, P; "Ctrl+Shift+K" -> Ctrl,
    // Shift, K; "F12" -> F12. Key names stay whole, symbols are one cap each.
    static QStringList splitKeys(const QString &text);
    // (green, red) squares out of five for a change of added/deleted lines.
    static QPair<int, int> splitBlocks(int added, int deleted);
    // One id per character: its position, a colon and the character.
    static QStringList glyphIds(const QString &text);

    Q_INVOKABLE QStringList keycapSplit(const QString &text) const { return splitKeys(text); }
    // [green, red]
    Q_INVOKABLE QVariantList diffBlocksSplit(int added, int deleted) const;
    // [{ id, char }]
    Q_INVOKABLE QVariantList morphGlyphs(const QString &text) const;
    // The facts joined with " · ", empty and missing parts dropped.
    Q_INVOKABLE QString metaLine(const QVariantList &parts) const;
    // A task status ("running", … or 0 to 3 in that order) in the person's
    // words; anything unknown reads as idle.
    Q_INVOKABLE QString statusLabel(const QVariant &status) const;
    // The same status as its raw text ("running", …), for the views' colours.
    Q_INVOKABLE QString statusName(const QVariant &status) const;
    // Whether the dot-matrix font can draw every character of the text.
    Q_INVOKABLE bool dotSupports(const QString &text) const;
};
