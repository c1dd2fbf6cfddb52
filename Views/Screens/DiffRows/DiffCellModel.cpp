/*
 * Turns a document, a line index and a side into one set of facts that the output getters read
 * back. The setters store their input and call update(), which does nothing until the cell is
 * complete and then replaces the whole set, so the facts never mix old and new inputs. facts() is
 * static and uses no member state.
 */
#include "DiffCellModel.h"

namespace {

int numberAt(const DiffDoc::LineNumbers &numbers, int index)
{
    // An index past the list and a line without a number on that side both come out as -1.
    if (index < 0 || index >= numbers.size())
        return -1;
    return numbers.at(index).value_or(-1);
}

} // namespace

DiffCellModel::Facts DiffCellModel::facts(const DiffDoc &doc, int index, Side side)
{
    Facts f;
    f.file = doc.path();
    f.gutter = side == Side::unified ? 2 : 1;
    if (index < 0 || index >= doc.lines().size()) {
        f.numberSide = QStringLiteral("new");
        return f;
    }
    f.line = doc.lines().at(index);
    const int oldNumber = numberAt(doc.oldNumbers(), index);
    const int newNumber = numberAt(doc.newNumbers(), index);
    const bool deleted = f.line.kind == DiffLine::Kind::del;
    // A deleted line numbered 12 reports 12 on "old"; an unchanged line that is 12 in the old file
    // and 14 in the new one reports 14 on "new".
    f.number = deleted ? oldNumber : newNumber;
    f.numberSide = deleted ? QStringLiteral("old") : QStringLiteral("new");
    if (deleted || f.line.kind == DiffLine::Kind::add)
        f.highlights = doc.highlights().value(index);
    // Each half blanks the other side's number, while the unified column keeps both for its two
    // gutter columns.
    f.oldNumber = side == Side::right ? -1 : oldNumber;
    f.newNumber = side == Side::left ? -1 : newNumber;
    // An unchanged line is shown in both halves; only the right copy takes
    // comments, so one line never has two comment buttons.
    f.allowComments = !(side == Side::left && f.line.kind == DiffLine::Kind::ctx);
    return f;
}

DiffCellModel::Side DiffCellModel::sideFrom(const QString &text)
{
    if (text == QLatin1String("left"))
        return Side::left;
    if (text == QLatin1String("right"))
        return Side::right;
    // Unknown text lands here too, not just "unified".
    return Side::unified;
}

DiffCellModel::DiffCellModel(QObject *parent) : QObject(parent)
{
    // m_complete starts out true, so a cell made in C++ has its facts at once; one made from QML
    // is held back between classBegin() and componentComplete().
    update();
}

void DiffCellModel::setDoc(const QVariant &doc)
{
    const DiffDoc next = doc.value<DiffDoc>();
    if (next == m_doc)
        return;
    m_doc = next;
    update();
}

void DiffCellModel::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    update();
}

void DiffCellModel::setSide(const QString &side)
{
    if (side == m_sideText)
        return;
    m_sideText = side;
    update();
}

QVariantMap DiffCellModel::line() const
{
    return {{QStringLiteral("id"), m_facts.line.id},
            {QStringLiteral("kind"), m_facts.line.kindText()},
            {QStringLiteral("text"), m_facts.line.text}};
}

QVariantList DiffCellModel::highlights() const
{
    QVariantList out;
    for (const IntRange &r : m_facts.highlights)
        out << QVariant(QVariantList{r.lower, r.upper});
    return out;
}

void DiffCellModel::componentComplete()
{
    m_complete = true;
    update();
}

void DiffCellModel::update()
{
    if (!m_complete)
        return;
    m_facts = facts(m_doc, m_index, sideFrom(m_sideText));
    Q_EMIT inputChanged();
}
