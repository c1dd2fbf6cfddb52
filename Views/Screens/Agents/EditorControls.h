#pragma once

// The rules behind the profile editor's two small controls: the row of
// chips that picks one suggestion or none (FlowChips.qml), and the minus /
// plus stepper kept inside a closed range (Counter.qml). Both only say what
// the control shows and what a click makes of the value; the control writes
// the value back through its own binding.

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class ChipChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList options READ options WRITE setOptions NOTIFY optionsChanged)
    // The chosen text; empty when nothing is chosen.
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged)

public:
    enum Role { TextRole = Qt::UserRole + 1, ChosenRole };

    explicit ChipChoiceModel(QObject *parent = nullptr);

    QStringList options() const { return m_options; }
    void setOptions(const QStringList &options);
    QString selection() const { return m_selection; }
    void setSelection(const QString &selection);

    // The chips shown: the options, led by the selection when it is not one
    // of them.
    static QStringList itemsFor(const QStringList &options, const QString &selection);
    // The selection after a click on the chip with this text: the chosen
    // chip clears it, any other chip takes its place.
    Q_INVOKABLE QString clicked(const QString &text) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void optionsChanged();
    void selectionChanged();

private:
    void rebuild();

    QStringList m_options;
    QString m_selection;
    QStringList m_items;
};

class StepperRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY changed)
    Q_PROPERTY(int from READ from WRITE setFrom NOTIFY changed)
    Q_PROPERTY(int to READ to WRITE setTo NOTIFY changed)
    Q_PROPERTY(bool canDecrease READ canDecrease NOTIFY changed)
    Q_PROPERTY(bool canIncrease READ canIncrease NOTIFY changed)

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void setValue(int value);
    int from() const { return m_from; }
    void setFrom(int from);
    int to() const { return m_to; }
    void setTo(int to);

    // Whether value + delta stays inside the range (or, for a value stored
    // outside it, moves back towards it).
    Q_INVOKABLE bool canStep(int delta) const;
    // value + delta clamped into the range.
    Q_INVOKABLE int stepped(int delta) const;
    bool canDecrease() const { return canStep(-1); }
    bool canIncrease() const { return canStep(1); }
    // "Menos uma" below a delta of 1, else "Mais uma".
    Q_INVOKABLE QString stepName(int delta) const;

Q_SIGNALS:
    void changed();

private:
    int m_value = 0;
    int m_from = 0;
    int m_to = 0;
};
