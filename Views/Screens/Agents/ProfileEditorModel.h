#pragma once

// The profile editor's draft: a private copy of one agent profile that
// every control edits, the kind menu's defaults, plan detection, and the
// three ways out: "Salvar" hands the whole draft to the store, "Cancelar"
// drops it, "Remover este agente" deletes the stored profile (asking first
// when tasks still use it). Secret-looking extra variables go to the
// keychain before the profile is saved, and never into the state file; a
// keychain that refuses them keeps the editor open with its draft.

#include "Model/AgentProfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class AppStore;

class ProfileEditorModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileId READ profileId NOTIFY changed)
    Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY changed)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY changed)
    Q_PROPERTY(QString plan READ plan WRITE setPlan NOTIFY changed)
    Q_PROPERTY(QStringList plans READ plans NOTIFY changed)
    Q_PROPERTY(QString strengths READ strengths WRITE setStrengths NOTIFY changed)
    Q_PROPERTY(int maxParallel READ maxParallel WRITE setMaxParallel NOTIFY changed)
    Q_PROPERTY(bool editsAlone READ editsAlone WRITE setEditsAlone NOTIFY changed)
    Q_PROPERTY(QString command READ command WRITE setCommand NOTIFY changed)
    Q_PROPERTY(QString commandPrompt READ commandPrompt NOTIFY changed)
    Q_PROPERTY(QString configDir READ configDir WRITE setConfigDir NOTIFY changed)
    Q_PROPERTY(bool hasFolder READ hasFolder NOTIFY changed)
    Q_PROPERTY(QString folderHint READ folderHint NOTIFY changed)
    Q_PROPERTY(QString extraEnv READ extraEnv WRITE setExtraEnv NOTIFY changed)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
    Q_PROPERTY(bool detectsPlan READ detectsPlan NOTIFY changed)
    Q_PROPERTY(QString detectNote READ detectNote NOTIFY changed)
    Q_PROPERTY(bool reading READ reading NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString removeQuestion READ removeQuestion NOTIFY changed)
    Q_PROPERTY(bool showAdvanced READ showAdvanced WRITE setShowAdvanced NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY generatingChanged)
    // The kinds the menu offers (raw texts; "shell" is never offered).
    Q_PROPERTY(QStringList kindChoices READ kindChoices CONSTANT)

public:
    explicit ProfileEditorModel(QObject *parent = nullptr); // AppStore::shared()
    explicit ProfileEditorModel(AppStore *store, QObject *parent = nullptr);

    // Starts editing a copy of `profile` (an AgentProfile): new when the
    // store holds no profile with its id. Every other state starts over.
    Q_INVOKABLE void edit(const QVariant &profile);
    void edit(const AgentProfile &profile);

    const AgentProfile &draft() const { return m_draft; }
    QString profileId() const;
    bool isNew() const { return m_isNew; }
    QString name() const { return m_draft.name; }
    void setName(const QString &v);
    QString kind() const { return rawText(m_draft.kind); }
    QString kindLabel() const { return label(m_draft.kind); }
    QString account() const { return m_draft.account; }
    void setAccount(const QString &v);
    QString plan() const { return m_draft.plan; }
    void setPlan(const QString &v);
    QStringList plans() const;
    QString strengths() const { return m_draft.strengths; }
    void setStrengths(const QString &v);
    int maxParallel() const { return int(m_draft.maxParallel); }
    void setMaxParallel(int v);
    bool editsAlone() const { return m_draft.autonomy == Autonomy::edits; }
    void setEditsAlone(bool on);
    QString command() const { return m_draft.command; }
    void setCommand(const QString &v);
    QString commandPrompt() const;
    QString configDir() const { return m_draft.configDir; }
    void setConfigDir(const QString &v);
    bool hasFolder() const;
    QString folderHint() const;
    QString extraEnv() const { return m_draft.extraEnv; }
    void setExtraEnv(const QString &v);
    bool enabled() const { return m_draft.enabled; }
    void setEnabled(bool on);
    bool detectsPlan() const;
    QString detectNote() const { return m_detectNote; }
    bool reading() const { return m_reading; }
    bool canSave() const;
    bool saving() const { return m_saving; }
    QString error() const { return m_error; }
    QString removeQuestion() const { return m_removeQuestion; }
    bool showAdvanced() const { return m_showAdvanced; }
    void setShowAdvanced(bool on);
    bool generating() const;
    static QStringList kindChoices();

    Q_INVOKABLE QString kindName(const QString &raw) const;
    // The kind menu's choice (a raw kind text).
    Q_INVOKABLE void setKind(const QString &raw);
    // Reads the plan and e-mail of the login of the draft's kind and folder
    // (off the window's thread); the draft and the note follow when it ends.
    Q_INVOKABLE void detectPlan();
    // Saves the draft (its secrets into the keychain first); closeRequested
    // follows once it is stored.
    Q_INVOKABLE void save();
    // Removes the stored profile, or asks first when tasks still use it.
    Q_INVOKABLE void remove();
    // The answers to that question.
    Q_INVOKABLE void confirmRemove();
    Q_INVOKABLE void keepProfile();
    Q_INVOKABLE void generateAvatar();

    // The keychain service the secrets go to (tests use their own).
    void setKeychainService(const QString &service) { m_keychainService = service; }

Q_SIGNALS:
    void changed();
    void generatingChanged();
    // The editor is done (saved, removed): the sheet closes.
    void closeRequested();

private:
    template<class T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }
    void finishSave(const AgentProfile &profile);
    void removeNow();

    QPointer<AppStore> m_store;
    AgentProfile m_draft;
    bool m_isNew = true;
    // The secret names the stored profile keeps in the keychain.
    QStringList m_storedSecrets;
    QString m_detectNote;
    bool m_reading = false;
    bool m_saving = false;
    QString m_error;
    QString m_removeQuestion;
    bool m_showAdvanced = false;
    QString m_keychainService = QStringLiteral("dev.varnel.secrets");
};
