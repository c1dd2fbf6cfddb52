#pragma once

#include <QByteArray>
#include <QPainterPath>
#include <QString>

#include <optional>

// Reads SVG 1.1 path data (the "d" attribute mini-language) into a
// QPainterPath. It never fails: it stops at the first thing it cannot read and
// returns what was drawn up to there. Pure; safe on any thread.
namespace SvgPath {

// A cursor over the UTF-8 bytes of the path data.
struct Scanner
{
    QByteArray bytes;
    qsizetype pos = 0;

    explicit Scanner(QByteArray data) : bytes(std::move(data)) {}

    bool atEnd() const { return pos >= bytes.size(); }
    char peek() const { return atEnd() ? '\0' : bytes.at(pos); }
    void skipSeparators();
    // The next number, in the compact forms real path data uses ("-.5",
    // "1.5.5", "2-3", "1e3"). On failure the position goes back to where the
    // number would have started (separators stay skipped).
    std::optional<double> number();
    // One arc flag: a single "0" or "1" byte, optionally after separators.
    std::optional<bool> flag();
};

QPainterPath parse(const QString &data);
// `stoppedAt`, when given, receives where reading ended: the start of the
// command that could not be read, or the size of the data when all was read.
QPainterPath parse(const QByteArray &utf8, qsizetype *stoppedAt = nullptr);

} // namespace SvgPath
