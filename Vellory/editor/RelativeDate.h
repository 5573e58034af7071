#pragma once

#include "model/time/Instant.h"

#include <QString>

namespace vellory::app {

// When something happened, relative to now, as the author's locale says it, with the named forms
// where it has them: "now", "3 minutes ago", "yesterday", "last week", "in 2 hours". The largest
// unit that is not zero is used (seconds, minutes, hours, days, weeks, months, years), counted in
// whole units of elapsed time.
QString relativeDateText(Instant when, Instant now);

} // namespace vellory::app
