#pragma once

#include "DiffDoc/DiffDoc.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The document a diff view shows, held once for all its rows: a changed
// block's view reads its lines from here. QML only passes it along and reads
// its path; the document itself stays on the C++ side.
class ShownDiff : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the view that shows a document")
    Q_PROPERTY(QString path READ path NOTIFY changed)

public:
    explicit ShownDiff(QObject *parent = nullptr);

    // None while nothing is shown.
    const std::shared_ptr<const DiffDoc> &document() const { return m_doc; }
    QString path() const { return m_doc ? m_doc->path() : QString(); }
    // Shows another document (or none); nothing happens for the same one.
    void setDocument(std::shared_ptr<const DiffDoc> doc);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<const DiffDoc> m_doc;
};
