#pragma once

// The store's tests include the folder helper by this path; it lives in tests/support now.
#include "support/TemporaryFolder.h"
