#pragma once

// The save sheet of a stopped recording: one row per recorded step (its
// number and how it reads), the name the flow gets, the text the page must
// show at the end, where the flow starts, and the save into the project's
// flows file. The default name is "Fluxo N" with the first N from the
// number of stored flows plus one that no stored flow uses, so the default
// never replaces a flow; a typed name that a stored flow already has says
// so under the field before saving replaces it. A save that could not be
// written keeps the sheet open (the app's alert says why).

#include "PendingFlow.h"

#include "Browser/BrowserRecords.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppStore;

class SaveFlowModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    // The stopped recording (a PendingFlow from RecordFlowModel.pending).
    Q_PROPERTY(QVariant pending READ pendingValue WRITE setPending NOTIFY pendingChanged)
    // The project whose flows receive the new one.
    Q_PROPERTY(QString projectId READ projectId WRITE setProjectId NOTIFY projectIdChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString expect READ expect WRITE setExpect NOTIFY expectChanged)
    Q_PROPERTY(QString startText READ startText NOTIFY pendingChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY pendingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY pendingChanged)
    // The typed name is a stored flow's: saving replaces that flow.
    Q_PROPERTY(bool replaces READ replaces NOTIFY nameChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString nameLabel READ nameLabel CONSTANT)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder CONSTANT)
    Q_PROPERTY(QString expectLabel READ expectLabel CONSTANT)
    Q_PROPERTY(QString expectPlaceholder READ expectPlaceholder CONSTANT)
    Q_PROPERTY(QString emptyNotice READ emptyNotice CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString replaceNote READ replaceNote CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(QString saveText READ saveText CONSTANT)

public:
    enum Role { NumberRole = Qt::UserRole + 1, LabelRole };
    Q_ENUM(Role)

    explicit SaveFlowModel(QObject *parent = nullptr); // saves through AppStore::shared()

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QVariant pendingValue() const;
    void setPending(const QVariant &pending);
    void setPending(const PendingFlow &pending);
    QString projectId() const;
    void setProjectId(const QString &id);
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString expect() const { return m_expect; }
    void setExpect(const QString &expect);

    QString startText() const;
    bool empty() const { return m_pending.steps.isEmpty(); }
    bool canSave() const { return !empty() && !m_project.isNull(); }
    bool replaces() const;

    // "Fluxo N": N from the stored count plus one, moved on past the names
    // stored flows already have.
    static QString defaultName(const QList<BrowserFlow> &stored);
    // The flow the sheet stores: the name trimmed (the default when blank),
    // the start path, the steps, the end check trimmed (none when blank).
    static BrowserFlow build(const PendingFlow &pending, const QString &name, const QString &expect,
                             const QList<BrowserFlow> &stored);

    static QString title() { return QStringLiteral("Salvar o fluxo"); }
    static QString nameLabel() { return QStringLiteral("Nome"); }
    static QString namePlaceholder() { return QStringLiteral("Fluxo 1"); }
    static QString expectLabel() { return QStringLiteral("Conferir no fim"); }
    static QString expectPlaceholder() { return QStringLiteral("Texto que deve aparecer (opcional)"); }
    static QString emptyNotice()
    {
        return QStringLiteral("Nenhum passo gravado. Grave de novo e clique ou digite na página enquanto grava.");
    }
    static QString note()
    {
        return QStringLiteral("Os fluxos viram testes: dá pra rodar pelo botão de fluxos ou a cada passo do agente.");
    }
    static QString replaceNote()
    {
        return QStringLiteral("Já existe um fluxo com esse nome: salvar troca o que está gravado por este.");
    }
    static QString cancelText() { return QStringLiteral("Cancelar"); }
    static QString saveText() { return QStringLiteral("Salvar"); }

    // Stores the flow; true when it was written (the sheet then closes).
    Q_INVOKABLE bool save();

Q_SIGNALS:
    void pendingChanged();
    void projectIdChanged();
    void nameChanged();
    void expectChanged();

private:
    QList<BrowserFlow> stored() const;
    // The stored flows as the sheet opened (for the name and its warning),
    // so typing reads no file.
    void reload();

    QList<BrowserFlow> m_stored;
    PendingFlow m_pending;
    QUuid m_project;
    QString m_name;
    QString m_expect;
};
