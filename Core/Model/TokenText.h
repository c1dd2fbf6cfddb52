#pragma once

#include <QString>

// A token count in the short words the app shows everywhere: "950 tokens",
// "12 mil tokens", "2,3 mi tokens". The same text whatever the user's
// locale: plain digits, no grouping, a comma before the one decimal.
QString tokenText(qint64 tokens);
