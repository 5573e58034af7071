/*
 * Hands the arguments to the shared Qt runner and returns its result.
 */
#include "support/QtTests.h"

int main(int argc, char** argv)
{
    return vellory::testing::runQtTests(argc, argv);
}
