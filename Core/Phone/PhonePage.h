#pragma once

// The phone page: one self-contained HTML document with its style and
// script inline, built into the app. It holds the placeholders "{{NONCE}}"
// (the script's nonce, the same as the response's security policy allows),
// "{{TOKEN}}" (the access token the page starts with) and "{{HERE}}" ("1"
// when the page was asked for from this computer, which may only watch;
// "0" from a phone), filled for every response.

#include <QString>

namespace PhonePage {

// The page's text with its placeholders.
const QString &html();

} // namespace PhonePage
