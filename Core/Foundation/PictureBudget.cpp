/*
 * Judges a picture by its format and, for SVG, by its XML, without drawing anything. One pass over
 * the elements records the size of each subtree and whether it holds a reference; a second pass
 * over the gathered references adds up what they would draw. The second has to wait, since a
 * reference may come before its target.
 */
#include "Foundation/PictureBudget.h"

#include <QHash>
#include <QImageReader>
#include <QIODevice>
#include <QList>
#include <QXmlStreamReader>

namespace PictureBudget {

namespace {

// The target of a reference, "#id" in either spelling of the attribute.
QString referenced(const QXmlStreamAttributes &attributes)
{
    QString href = attributes.value(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href")).toString();
    if (href.isEmpty())
        href = attributes.value(QStringLiteral("href")).toString();
    // Last resort for an href bound to some other namespace: only the local name is compared.
    if (href.isEmpty()) {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.name() == QLatin1String("href"))
                href = attribute.value().toString();
        }
    }
    // A target outside the document gives an empty name, which matches nothing later because empty
    // ids are never recorded.
    return href.startsWith(QLatin1Char('#')) ? href.mid(1) : QString();
}

bool svgWithinBudget(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    // The element holding each id, and whether anything inside it is a
    // reference; the references to check once every id is known.
    QHash<QString, int> elementOfId;
    // These three lists share one index, the element's position in document order; open holds the
    // indexes of the ancestors not yet closed.
    QList<bool> holdsUse;
    QList<int> firstInside;
    QList<int> size;
    QList<int> open;
    QList<QString> uses;
    int elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // Entities multiply text before the drawing is even read.
            return false;
        case QXmlStreamReader::StartElement: {
            if (++elements > kMaxSvgElements || open.size() >= kMaxSvgDepth)
                return false;
            const int index = int(holdsUse.size());
            holdsUse.append(false);
            firstInside.append(elements);
            size.append(1);
            const QString id = xml.attributes().value(QStringLiteral("id")).toString();
            if (!id.isEmpty())
                elementOfId.insert(id, index);
            if (xml.name() == QLatin1String("use")) {
                if (int(uses.size()) >= kMaxSvgUses)
                    return false;
                uses.append(referenced(xml.attributes()));
                // The reference itself and all its open ancestors are marked, so pointing at
                // another reference, or at an element around itself, is refused below.
                holdsUse[index] = true;
                for (const int outer : std::as_const(open))
                    holdsUse[outer] = true;
            }
            open.append(index);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty()) {
                const int index = open.takeLast();
                // Elements are numbered from 1 as they start. A group that is element 2 and holds
                // elements 3 and 4 closes with a size of 4 - 2 + 1 = 3.
                size[index] = elements - firstInside.at(index) + 1;
            }
            break;
        default:
            break;
        }
    }
    // Malformed or cut-off XML ends the loop early, with counts that cover only part of the
    // drawing.
    if (xml.hasError())
        return false;
    // A reference to what holds references multiplies: refused. Otherwise
    // each reference draws its target once more.
    qint64 drawn = elements;
    for (const QString &target : std::as_const(uses)) {
        const auto found = elementOfId.constFind(target);
        if (found == elementOfId.cend())
            continue;
        if (holdsUse.at(*found))
            return false;
        // With 6 elements, two of them references to a group of 3, the total is 6 + 3 + 3 = 12.
        drawn += size.at(*found);
    }
    return drawn <= kMaxSvgDrawn;
}

} // namespace

bool allows(QImageReader &reader)
{
    const QByteArray format = reader.format().toLower();
    if (format == "svgz")
        return false;
    if (format != "svg")
        return true;
    QIODevice *device = reader.device();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return false;
    if (!device->isSequential() && device->size() - device->pos() > kMaxSvgBytes)
        return false;
    // One byte past the cap is enough to tell an oversized drawing on a sequential device, whose
    // size is not known ahead. Peeking leaves the bytes for the decoder.
    const QByteArray bytes = device->peek(kMaxSvgBytes + 1);
    return bytes.size() <= kMaxSvgBytes && svgWithinBudget(bytes);
}

} // namespace PictureBudget
