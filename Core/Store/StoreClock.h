#pragma once

// The store's clock: the current time as the store and its screens read it.
// The store owns the one clock; tests set its source (`store->clock = [&] {
// return fixed; };`) and everything that reads the time through it follows.

#include <QDateTime>

#include <functional>
#include <utility>

class StoreClock
{
public:
    using Source = std::function<QDateTime()>;

    StoreClock &operator=(Source source)
    {
        m_source = std::move(source);
        return *this;
    }

    QDateTime now() const { return m_source(); }

private:
    Source m_source = [] { return QDateTime::currentDateTimeUtc(); };
};
