#pragma once

#include "model/Project.h"

namespace vellory::testdata {

// A project the size of a long novel, the same on every call: 5 parts of 6 chapters of 4 scenes,
// 3,000 paragraphs of 50 words (150,000 words), a comment on every 7th paragraph (every other one
// resolved), a suggestion on every 20th, 200 story-bible entries with attributes, beats,
// relations and images, 60 days of progress and a page setup.
Project makeLargeProject();

} // namespace vellory::testdata
