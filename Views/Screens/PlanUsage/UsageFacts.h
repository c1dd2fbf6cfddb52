#pragma once

// What the usage bar and the window block ask of their values, for QML: the
// `UsageFacts` singleton of Varnel.Screens. The texts read the current time
// when the view asks (each time it is drawn anew); the rules themselves are
// PlanUsageTexts'. A pace reaches QML as the `usagePace` value type and one
// account's reading as `usageInfo`.

#include "Model/UsageInfo.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

struct UsagePaceValue
{
    Q_GADGET
    QML_FOREIGN(UsagePace)
    QML_VALUE_TYPE(usagePace)
};

struct UsageInfoValue
{
    Q_GADGET
    QML_FOREIGN(UsageInfo)
    QML_VALUE_TYPE(usageInfo)
};

class UsageFacts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit UsageFacts(QObject *parent = nullptr);

    // Tones (PlanUsageTexts::Tone as a number): 0 text3, 1 amber, 2 delText,
    // 3 text4, 4 green.
    Q_INVOKABLE int barTone(double used) const;
    Q_INVOKABLE double fillWidth(double width, double height, double used) const;
    Q_INVOKABLE double markerX(double width, double marker) const;

    // The block's texts and colours.
    Q_INVOKABLE QString percentText(double used) const;
    Q_INVOKABLE bool blockDanger(double used) const;
    Q_INVOKABLE QString remainingText(const UsagePace &pace) const;
    Q_INVOKABLE QString paceText(const UsagePace &pace) const;
    Q_INVOKABLE QString forecast(const UsagePace &pace) const;
};
