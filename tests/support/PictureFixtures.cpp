/*
 * Makes picture files by running command-line programs inside the fixture's own folder, and moves
 * bytes in and out of that folder. Solid pictures are built by two vips runs that hand over
 * through an intermediate file. Failures to start a program, to finish it with status 0, or to
 * open a file surface as exceptions, so a test stops at the broken fixture.
 */
#include "support/PictureFixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace vellory::testing {

namespace {

std::string decimal(int value)
{
    // Sixteen characters are enough for a 32-bit int, whose longest form, -2147483648, takes
    // eleven.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Puts one space between values and none at the ends: {200, 30, 40} gives "200 30 40", which vips
// takes as a single argument.
std::string joined(const std::vector<int>& values)
{
    std::string text;
    for (int value : values)
        text += (text.empty() ? "" : " ") + decimal(value);
    return text;
}

} // namespace

void PictureFixtures::run(const std::vector<std::string>& arguments) const
{
    // The pointers borrow the strings' own storage, so the arguments must stay unchanged until the
    // program is started.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the child changes folder, so bare file names in the arguments land in the fixture
    // folder while the test's own working folder stays put.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(
            "cannot run " + arguments[0] + " (is it installed? scripts/setup installs it)");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string command;
        for (const std::string& argument : arguments)
            command += argument + " ";
        throw std::runtime_error("fixture command failed: " + command);
    }
}

void PictureFixtures::makeSolid(
    std::string_view name, int width, int height, const std::vector<int>& bands) const
{
    // Black is 0 in each band, and linear computes 1 × 0 + band: for {200, 30, 40} the factors are
    // "1 1 1" and each pixel becomes 200, 30, 40. The uchar option keeps the result at 8 bits per
    // band.
    const std::string black = std::string(name) + ".black.v";
    run({"vips", "black", black, decimal(width), decimal(height), "--bands", decimal(int(bands.size()))});
    run({"vips", "linear", black, std::string(name), joined(std::vector<int>(bands.size(), 1)), joined(bands),
        "--uchar"});
    std::filesystem::remove(path(black));
}

std::vector<std::uint8_t> PictureFixtures::read(std::string_view name) const
{
    std::ifstream file(path(name), std::ios::binary);
    if (!file)
        throw std::runtime_error("missing fixture " + std::string(name));
    return std::vector<std::uint8_t>(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void PictureFixtures::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const
{
    std::ofstream file(path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write fixture " + std::string(name));
}

} // namespace vellory::testing
