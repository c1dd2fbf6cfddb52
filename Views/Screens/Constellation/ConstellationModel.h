#pragma once

// The constellation of a Maestro's team: the Maestro in the centre of the
// picture, its subagents spread at equal angles on an ellipse around it,
// and a line from the Maestro to each of them.

#include "TeamPictureModel.h"

#include <QPointF>
#include <QSizeF>

class ConstellationModel : public TeamPictureModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY sizeChanged)
    Q_PROPERTY(int avatarSize READ avatarSize NOTIFY changed)

public:
    explicit ConstellationModel(QObject *parent = nullptr);

    // The centres of `count` nodes on the ellipse of a picture of `size`:
    // radii half the width less 42 and half the height less 34, the first
    // node half a step clockwise past the top.
    static QList<QPointF> layout(int count, QSizeF size);
    // 30 points for up to six subagents, 24 from seven.
    static int avatarSizeFor(int count);

    double width() const { return m_size.width(); }
    void setWidth(double width);
    double height() const { return m_size.height(); }
    void setHeight(double height);
    int avatarSize() const { return avatarSizeFor(teamCount()); }

Q_SIGNALS:
    void sizeChanged();

protected:
    void place(const QList<TaskItem> &team) override;

private:
    QSizeF m_size{308, 120};
};
