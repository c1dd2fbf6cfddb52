#pragma once

// What a page on screen asks of the person, in the app's own words: an
// alert, a confirmation, a question that wants a text, a site's request for
// a user name and password, a file to send, a colour, or the page's menu.
// The engine's own dialogs (in English) never show: the page's glue makes
// one of these, a presenter shows it over the window of the page, and the
// person's answer goes back to the page exactly once. The page is
// untrusted: its message, its realm and its host are shown as plain text.
// Main thread only.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <functional>

class QWindow;

class PageDialog : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString kind READ kindText CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString defaultText READ defaultText CONSTANT)
    Q_PROPERTY(QString textLabel READ textLabel CONSTANT)
    Q_PROPERTY(QString acceptText READ acceptText CONSTANT)
    Q_PROPERTY(QString cancelText READ cancelText CONSTANT)
    Q_PROPERTY(bool asksText READ asksText CONSTANT)
    Q_PROPERTY(bool asksLogin READ asksLogin CONSTANT)
    Q_PROPERTY(QVariantList menuItems READ menuItems CONSTANT)
    Q_PROPERTY(QPointF position READ position CONSTANT)
    Q_PROPERTY(bool answered READ isAnswered NOTIFY answeredChanged)

public:
    enum class Kind { alert, confirm, prompt, login, files, color, menu };
    Q_ENUM(Kind)

    // What the person answered: accepted (OK, a chosen menu row, chosen
    // files), the text typed (or the menu row's id, or the colour), the
    // password of a login, the files chosen.
    struct Answer
    {
        bool accepted = false;
        QString text;
        QString password;
        QStringList files;
    };
    using Reply = std::function<void(const Answer &)>;

    // One row of the page's menu: what it does, and its words.
    struct MenuRow
    {
        QString id;
        QString text;
        bool enabled = true;
    };

    static PageDialog *alert(const QUrl &frame, const QString &message, Reply reply);
    static PageDialog *confirm(const QUrl &frame, const QString &message, Reply reply);
    // The page asks before it is left (a reload, a new address, closing).
    static PageDialog *leave(const QUrl &frame, Reply reply);
    static PageDialog *prompt(const QUrl &frame, const QString &message, const QString &defaultText, Reply reply);
    // `realm` is the site's own name for what it protects; `proxy` when a
    // proxy, not the site, asks.
    static PageDialog *login(const QUrl &site, const QString &realm, bool proxy, Reply reply);
    // `several`: the page takes more than one file; `folder`: a folder.
    static PageDialog *files(const QUrl &page, bool several, bool folder, Reply reply);
    static PageDialog *color(const QUrl &page, const QString &current, Reply reply);
    // `position`: where the menu opens, in the window's coordinates.
    static PageDialog *menu(const QList<MenuRow> &rows, QPointF position, Reply reply);

    ~PageDialog() override;

    Kind kind() const { return m_kind; }
    QString kindText() const;
    // The host of the page that asks ("Página" when it has none).
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QString defaultText() const { return m_defaultText; }
    // The label of the text field, for a colour.
    QString textLabel() const { return m_textLabel; }
    QString acceptText() const { return m_acceptText; }
    // Empty for an alert: it has one button.
    QString cancelText() const { return m_cancelText; }
    bool asksText() const { return m_kind == Kind::prompt || m_kind == Kind::color; }
    bool asksLogin() const { return m_kind == Kind::login; }
    // For the menu: {id, text, enabled} per row.
    QVariantList menuItems() const;
    QPointF position() const { return m_position; }
    // For files: whether several may be chosen, and whether a folder.
    bool several() const { return m_several; }
    bool folder() const { return m_folder; }
    bool isAnswered() const { return m_answered; }

    // The title of a page's host: its host, else "Página".
    static QString hostTitle(const QUrl &url);
    // A colour as a page takes it ("#rrggbb"), from what the person typed
    // ("3366ff", "#36f", "#3366FF"); empty when it is not one.
    static QString colorText(const QString &typed);

    // The person's answers; only the first counts. Closing the dialog any
    // other way (the window going, the page leaving) is a refusal.
    Q_INVOKABLE void accept(const QString &text = QString(), const QString &password = QString());
    Q_INVOKABLE void choose(const QString &id);
    Q_INVOKABLE void reject();
    void acceptFiles(const QStringList &files);

    // Shows `dialog` over `window` through the presenter the app installed.
    // Without one, or for no window, the dialog is refused at once, so a
    // page never waits for an answer nobody can give.
    using Presenter = std::function<void(QWindow *window, PageDialog *dialog)>;
    static void setPresenter(Presenter presenter);
    static void present(QWindow *window, PageDialog *dialog);

Q_SIGNALS:
    void answeredChanged();

private:
    PageDialog(Kind kind, Reply reply);
    void finish(const Answer &answer);

    Kind m_kind;
    Reply m_reply;
    QString m_title;
    QString m_message;
    QString m_defaultText;
    QString m_textLabel;
    QString m_acceptText = QStringLiteral("OK");
    QString m_cancelText = QStringLiteral("Cancelar");
    QList<MenuRow> m_rows;
    QPointF m_position;
    bool m_several = false;
    bool m_folder = false;
    bool m_answered = false;
};
