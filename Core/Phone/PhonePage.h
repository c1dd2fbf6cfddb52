#pragma once

// The phone page: one self-contained HTML document with its style and
// script inline, built into the app. It holds the placeholders "{{NONCE}}"
// (the script's nonce, the same as the response's security policy allows)
// and "{{TOKEN}}" (the access token the page starts with), filled for every
// response.

#include <QString>

namespace PhonePage {

// The page's text with its placeholders.
const QString &html();

} // namespace PhonePage
