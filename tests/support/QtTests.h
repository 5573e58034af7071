#pragma once

namespace vellory::testing {

// Runs the tests of a program of the application's views: in the application, with the tests' fonts
// and the application's own fonts and look, on a desktop-sized screen.
int runQtTests(int& argc, char** argv);

} // namespace vellory::testing
