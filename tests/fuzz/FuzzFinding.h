#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken rule is a finding: said on the error stream, then an abort, so that libFuzzer keeps
// the input.
inline void reportFinding(const std::string& problem)
{
    if (problem.empty())
        return;
    std::fputs(problem.c_str(), stderr);
    std::fputs("\n", stderr);
    std::abort();
}
