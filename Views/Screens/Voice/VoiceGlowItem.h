#pragma once

#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Draws the voice glow (VoiceGlowRenderer) clipped to a rounded rectangle,
// up to 30 frames a second while the glow is shown (listening or
// processing), none while hidden. While listening each frame reads the
// microphone level. `still` stands the picture still (reduce motion); the
// level still scales it. It takes no input.
class VoiceGlowItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool listening READ listening WRITE setListening NOTIFY listeningChanged)
    Q_PROPERTY(bool processing READ processing WRITE setProcessing NOTIFY processingChanged)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool still READ still WRITE setStill NOTIFY stillChanged)
    Q_PROPERTY(bool light READ light WRITE setLight NOTIFY lightChanged)
    // Whether frames are being drawn now.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit VoiceGlowItem(QQuickItem *parent = nullptr);

    bool listening() const { return m_listening; }
    void setListening(bool on);
    bool processing() const { return m_processing; }
    void setProcessing(bool on);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double r);
    bool still() const { return m_still; }
    void setStill(bool on);
    bool light() const { return m_light; }
    void setLight(bool on);
    bool running() const { return m_frames.isActive(); }

    // Seconds since 1 January 2001 UTC, the clock the picture moves by.
    static double frameTime();

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void listeningChanged();
    void processingChanged();
    void cornerRadiusChanged();
    void stillChanged();
    void lightChanged();
    void runningChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void updateTimeline();

    bool m_listening = false;
    bool m_processing = false;
    double m_cornerRadius = 0;
    bool m_still = false;
    bool m_light = false;
    // The last picture was left blank because the glow was fully faded.
    bool m_paintedBlank = false;
    QTimer m_frames;
};
