#pragma once

// The first-run tour: its five pages (a list model), the page shown, what
// the buttons read and what they do. Closing through the tour's own
// buttons marks the tour as seen ("varnel.tour.seen"), so the window stops
// opening it by itself; each new model starts on the first page.

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AppStore;

class TourModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString symbol READ symbol NOTIFY pageChanged)
    Q_PROPERTY(QString tint READ tint NOTIFY pageChanged) // a Theme token
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(QString text READ text NOTIFY pageChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pageChanged)
    // "Próximo", or "Começar" on the last page.
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY pageChanged)

public:
    enum Role { SymbolRole = Qt::UserRole, TintRole, TitleRole, TextRole, CurrentRole };
    Q_ENUM(Role)

    explicit TourModel(QObject *parent = nullptr); // AppStore::shared()
    explicit TourModel(AppStore *store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int page() const { return m_page; }
    int count() const;
    QString symbol() const;
    QString tint() const;
    QString title() const;
    QString text() const;
    bool canGoBack() const { return m_page > 0; }
    QString primaryLabel() const;

    // The main button: the next page, or on the last page close().
    Q_INVOKABLE void next();
    Q_INVOKABLE void back();
    // Marks the tour as seen, then ends its presentation.
    Q_INVOKABLE void close();
    // Closes the tour, then starts the demonstration.
    Q_INVOKABLE void showDemo();
    // Whether there is a demonstration to show in this build.
    Q_INVOKABLE bool demoAvailable() const;

    // The shortcuts page: one sentence per shortcut whose action works in
    // this build, in Linux key names.
    QString shortcutsText() const;

    static constexpr char seenKey[] = "varnel.tour.seen";

Q_SIGNALS:
    void pageChanged();

private:
    void setPage(int page);
    QString pageText(int page) const;

    QPointer<AppStore> m_store;
    int m_page = 0;
};
