#pragma once

#include "model/records/Project.h"

// The built-in sample: a short novel that shows the main kinds of content together, offered to an
// author whose library is empty.
namespace vellory::SampleData {

// "The Night Ferry", with new identifiers and the current time on every call.
Project project();

} // namespace vellory::SampleData
