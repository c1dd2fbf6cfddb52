#include "AppearanceModel.h"

#include "Design/WindowGlassSetting.h"
#include "Store/AppSettings.h"
#include "Store/AppStore.h"

#include <cmath>

AppearanceModel::AppearanceModel(QObject *parent)
    : AppearanceModel(AppStore::shared(), parent)
{
}

AppearanceModel::AppearanceModel(AppStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    if (store) {
        const AppSettings *settings = &store->settings();
        connect(settings, &AppSettings::themeChanged, this, &AppearanceModel::changed);
        connect(settings, &AppSettings::terminalFontSizeChanged, this, &AppearanceModel::changed);
        connect(settings, &AppSettings::soundsChanged, this, &AppearanceModel::changed);
    }
    connect(WindowGlassSetting::instance(), &WindowGlassSetting::levelChanged, this, &AppearanceModel::changed);
}

QString AppearanceModel::theme() const
{
    return m_store ? rawText(m_store->settings().theme()) : rawText(AppTheme::dark);
}

void AppearanceModel::setTheme(const QString &raw)
{
    const std::optional<AppTheme> theme = fromRawText<AppTheme>(raw);
    if (theme && m_store)
        m_store->settings().setTheme(*theme);
}

QString AppearanceModel::glass() const
{
    return WindowGlassSetting::instance()->level();
}

void AppearanceModel::setGlass(const QString &raw)
{
    if (WindowGlassSetting::parse(raw))
        WindowGlassSetting::instance()->setLevel(raw);
}

int AppearanceModel::fontSize() const
{
    return m_store ? int(std::floor(m_store->settings().terminalFontSize())) : 12;
}

void AppearanceModel::setFontSize(int size)
{
    if (m_store)
        m_store->settings().setTerminalFontSize(double(qBound(minFontSize, size, maxFontSize)));
}

QString AppearanceModel::fontSizeText() const
{
    return QString::number(fontSize()) + QStringLiteral(" pt");
}

bool AppearanceModel::sounds() const
{
    return m_store && m_store->settings().sounds();
}

void AppearanceModel::setSounds(bool on)
{
    if (m_store)
        m_store->settings().setSounds(on);
}
