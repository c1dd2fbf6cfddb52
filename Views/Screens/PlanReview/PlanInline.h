#pragma once

// A line of an agent's plan as rich text: its inline Markdown (strong and
// plain emphasis, strike-through, code spans, links) drawn, every other
// character shown as written. The plan is agent text: all of it is escaped,
// links keep only their words (nothing on screen leads to an address the
// agent chose) and images only their description. A marker without its
// closing partner stays as written.

#include <QString>

namespace PlanInline {

// Rich text for a Text item (Text.RichText): escaped, its white space kept.
QString markup(const QString &line);

} // namespace PlanInline
