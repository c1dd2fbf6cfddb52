#pragma once

// The prices the cost estimate uses: US dollars per million tokens of each
// kind, looked up by the model name's prefix in a fixed table (the first
// prefix that matches wins, so the more specific ones come first).

#include <QList>
#include <QString>

#include <optional>

struct ModelPrice
{
    double input = 0;
    double output = 0;
    double cacheWrite = 0;
    double cacheRead = 0;

    bool operator==(const ModelPrice &other) const = default;
};

namespace Pricing {

struct Row
{
    const char *prefix; // lower case
    ModelPrice price;
};

// The table, in the order it is searched.
const QList<Row> &table();

// The price of a model, whatever the case of its name; none when no
// prefix matches (its tokens are counted but not priced).
std::optional<ModelPrice> price(const QString &model);

} // namespace Pricing
