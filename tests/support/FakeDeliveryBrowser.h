#pragma once

// The user's browser in a test: installed for everyone while it lives;
// keeps every address a delivery opened instead of opening it.

#include "Delivery/Deliver.h"

#include <QStringList>

class FakeDeliveryBrowser final : public DeliveryBrowser
{
public:
    FakeDeliveryBrowser() { install(this); }

    QStringList opened;

    void open(const QString &url) override { opened.append(url); }
};
