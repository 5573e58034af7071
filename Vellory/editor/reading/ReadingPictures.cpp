#include "editor/reading/ReadingPictures.h"

// The interface has no code of its own; this file gives its signals their home.
