/*
 * Builds one object per question a page puts to the person and brings the answer back through a
 * callback. A factory fills in the words, present hands the dialog to the installed presenter, and
 * accept, choose, reject or acceptFiles turns what the person did into an Answer. All of them end
 * in finish, which runs the callback for the first answer only; the destructor goes there too if
 * nothing was answered. The factories return a dialog without a parent, so its deletion is up to
 * whoever receives it, except where present cannot show it.
 */
#include "Browser/PageDialog.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

PageDialog::Presenter &installedPresenter()
{
    // Empty until setPresenter is called, which is the state present tests for before showing
    // anything.
    static PageDialog::Presenter presenter;
    return presenter;
}

} // namespace

PageDialog::PageDialog(Kind kind, Reply reply)
    : m_kind(kind)
    , m_reply(std::move(reply))
{
}

PageDialog::~PageDialog()
{
    // Gone unanswered (its window closed, the page left): a refusal.
    if (!m_answered)
        finish({});
}

QString PageDialog::hostTitle(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() ? QStringLiteral("Página") : host;
}

PageDialog *PageDialog::alert(const QUrl &frame, const QString &message, Reply reply)
{
    auto *dialog = new PageDialog(Kind::alert, std::move(reply));
    dialog->m_title = hostTitle(frame);
    dialog->m_message = message;
    dialog->m_cancelText.clear();
    return dialog;
}

PageDialog *PageDialog::confirm(const QUrl &frame, const QString &message, Reply reply)
{
    auto *dialog = new PageDialog(Kind::confirm, std::move(reply));
    dialog->m_title = hostTitle(frame);
    dialog->m_message = message;
    return dialog;
}

PageDialog *PageDialog::leave(const QUrl &frame, Reply reply)
{
    // Shares the confirm kind, so a presenter sees "confirm" in kindText; only the words and the
    // button labels differ.
    auto *dialog = new PageDialog(Kind::confirm, std::move(reply));
    dialog->m_title = hostTitle(frame);
    dialog->m_message = QStringLiteral("Sair desta página? O que você preencheu nela pode se perder.");
    dialog->m_acceptText = QStringLiteral("Sair");
    dialog->m_cancelText = QStringLiteral("Ficar");
    return dialog;
}

PageDialog *PageDialog::prompt(const QUrl &frame, const QString &message, const QString &defaultText, Reply reply)
{
    auto *dialog = new PageDialog(Kind::prompt, std::move(reply));
    dialog->m_title = hostTitle(frame);
    dialog->m_message = message;
    dialog->m_defaultText = defaultText;
    return dialog;
}

PageDialog *PageDialog::login(const QUrl &site, const QString &realm, bool proxy, Reply reply)
{
    auto *dialog = new PageDialog(Kind::login, std::move(reply));
    dialog->m_title = hostTitle(site);
    QString message = proxy ? QStringLiteral("O proxy pede usuário e senha pra deixar a página passar.")
                            : QStringLiteral("O site pede usuário e senha pra entrar.");
    const QString said = realm.trimmed();
    // A realm made of blanks adds nothing, so the message never ends in an empty quotation.
    if (!said.isEmpty())
        message += QStringLiteral(" Ele diz: “") + said + QStringLiteral("”");
    dialog->m_message = message;
    dialog->m_acceptText = QStringLiteral("Entrar");
    return dialog;
}

PageDialog *PageDialog::files(const QUrl &page, bool several, bool folder, Reply reply)
{
    auto *dialog = new PageDialog(Kind::files, std::move(reply));
    // A folder takes precedence in the title: with both flags set it asks for one folder, while
    // both flags still reach the presenter.
    dialog->m_title = folder ? QStringLiteral("Escolher uma pasta pra ") + hostTitle(page)
        : several            ? QStringLiteral("Escolher arquivos pra ") + hostTitle(page)
                             : QStringLiteral("Escolher um arquivo pra ") + hostTitle(page);
    dialog->m_acceptText = QStringLiteral("Escolher");
    dialog->m_several = several;
    dialog->m_folder = folder;
    return dialog;
}

PageDialog *PageDialog::color(const QUrl &page, const QString &current, Reply reply)
{
    auto *dialog = new PageDialog(Kind::color, std::move(reply));
    dialog->m_title = hostTitle(page);
    dialog->m_message = QStringLiteral("A página pede uma cor.");
    dialog->m_textLabel = QStringLiteral("Cor em hexadecimal, como #3366ff");
    // The page's current colour is offered as it came; it is checked only when it returns through
    // accept.
    dialog->m_defaultText = current;
    return dialog;
}

PageDialog *PageDialog::menu(const QList<MenuRow> &rows, QPointF position, Reply reply)
{
    auto *dialog = new PageDialog(Kind::menu, std::move(reply));
    dialog->m_rows = rows;
    dialog->m_position = position;
    return dialog;
}

QString PageDialog::kindText() const
{
    switch (m_kind) {
    case Kind::alert: return QStringLiteral("alert");
    case Kind::confirm: return QStringLiteral("confirm");
    case Kind::prompt: return QStringLiteral("prompt");
    case Kind::login: return QStringLiteral("login");
    case Kind::files: return QStringLiteral("files");
    case Kind::color: return QStringLiteral("color");
    case Kind::menu: return QStringLiteral("menu");
    }
    return QString();
}

QVariantList PageDialog::menuItems() const
{
    QVariantList out;
    // Disabled rows are listed too, in the same order; choose is what refuses them.
    for (const MenuRow &row : m_rows)
        out.append(QVariantMap{{QStringLiteral("id"), row.id},
                               {QStringLiteral("text"), row.text},
                               {QStringLiteral("enabled"), row.enabled}});
    return out;
}

QString PageDialog::colorText(const QString &typed)
{
    // Anchored at both ends with exactly three or six digits, so a colour name or an eight-digit
    // value with alpha does not match.
    static const QRegularExpression hex(QStringLiteral("^#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    const QRegularExpressionMatch m = hex.match(typed.trimmed());
    if (!m.hasMatch())
        return QString();
    QString digits = m.captured(1).toLower();
    // Each digit of the short form is doubled: "#36F" is captured as "36f" and becomes "33" + "66"
    // + "ff", giving "#3366ff".
    if (digits.size() == 3)
        digits = QString(2, digits[0]) + QString(2, digits[1]) + QString(2, digits[2]);
    return QLatin1Char('#') + digits;
}

// Text and password are passed on as given for every kind but a colour. There "3366FF" is answered
// as "#3366ff", and "blue" becomes empty text and so a refusal.
void PageDialog::accept(const QString &text, const QString &password)
{
    Answer answer;
    answer.accepted = true;
    answer.text = text;
    answer.password = password;
    if (m_kind == Kind::color) {
        answer.text = colorText(text);
        // Not a colour: the page keeps the one it had.
        answer.accepted = !answer.text.isEmpty();
    }
    finish(answer);
}

void PageDialog::choose(const QString &id)
{
    // Looks for an enabled row with this id, so a disabled row is passed over even if its id was
    // sent. When no row fits, the page gets a refusal rather than silence.
    for (const MenuRow &row : std::as_const(m_rows)) {
        if (row.id == id && row.enabled) {
            Answer answer;
            answer.accepted = true;
            answer.text = id;
            finish(answer);
            return;
        }
    }
    reject();
}

void PageDialog::reject()
{
    finish({});
}

void PageDialog::acceptFiles(const QStringList &files)
{
    Answer answer;
    // Confirming with nothing chosen counts as a refusal.
    answer.accepted = !files.isEmpty();
    answer.files = files;
    finish(answer);
}

void PageDialog::finish(const Answer &answer)
{
    if (m_answered)
        return;
    // Set before the callback runs, so an answer given from inside it returns at the check above
    // instead of replying twice.
    m_answered = true;
    // Moved into a local so that the callback and whatever it captured are released when this call
    // ends, not when the dialog is deleted. A moved-from function has no specified state, hence
    // the explicit null after it.
    const Reply reply = std::move(m_reply);
    m_reply = nullptr;
    if (reply)
        reply(answer);
    Q_EMIT answeredChanged();
}

void PageDialog::setPresenter(Presenter presenter)
{
    installedPresenter() = std::move(presenter);
}

void PageDialog::present(QWindow *window, PageDialog *dialog)
{
    if (!dialog)
        return;
    const Presenter &presenter = installedPresenter();
    if (!window || !presenter) {
        // The refusal reaches the page before present returns, while the deletion waits for the
        // event loop, so the caller's pointer is still valid on return.
        dialog->reject();
        dialog->deleteLater();
        return;
    }
    // From here the presenter has the dialog: present neither waits for the answer nor deletes it.
    presenter(window, dialog);
}
