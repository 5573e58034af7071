#pragma once

#include "export/ExportDocument.h"
#include "export/pdf/StyledText.h"
#include "model/NumberText.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace vellory::testing {

inline ExportDocument::Item sectionStart(std::string id, std::string title = {}, std::int64_t level = 1,
    SectionKind kind = SectionKind::chapter, bool newPage = false)
{
    return ExportDocument::SectionStart {std::move(id), level, std::move(title), kind, newPage};
}

inline ExportDocument::Item sectionEnd()
{
    return ExportDocument::SectionEnd {};
}

inline ExportDocument::Item paragraph(std::string text)
{
    return ExportDocument::Paragraph {std::move(text)};
}

// One paragraph as a line of text: alignment, spacing above/below, first-line, left and right
// indents, line-height multiple, the marks, then every run with its font.
inline std::string describe(const PDFRenderer::StyledParagraph& paragraph)
{
    using PDFRenderer::TextAlignment;
    const auto& style = paragraph.style;
    std::string text = style.alignment == TextAlignment::justified ? "justified"
        : style.alignment == TextAlignment::centred                ? "centred"
                                                                   : "natural";
    text += " " + formatNumber(style.before) + "/" + formatNumber(style.after) + " "
        + formatNumber(style.firstLineIndent) + "," + formatNumber(style.leftIndent) + ","
        + formatNumber(style.rightIndent) + " x" + formatNumber(style.lineHeightMultiple);
    if (paragraph.keepWithNext)
        text += " keep";
    if (paragraph.sectionID)
        text += " @" + *paragraph.sectionID;
    text += " :";
    for (const auto& run : paragraph.runs) {
        text += " \"" + run.text + "\" " + run.font.family + " " + formatNumber(run.font.size);
        if (run.font.bold)
            text += " b";
        if (run.font.italic)
            text += " i";
        if (run.picture)
            text += " picture " + formatNumber(run.picture->width) + "x" + formatNumber(run.picture->height);
    }
    return text;
}

inline std::vector<std::string> describe(const PDFRenderer::StyledText& text)
{
    std::vector<std::string> lines;
    for (const auto& paragraph : text.paragraphs())
        lines.push_back(describe(paragraph));
    return lines;
}

// What a program found on PATH writes to its standard output; throws when it cannot run or fails.
inline std::string commandOutput(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; error == 0 && (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    if (error != 0)
        throw std::runtime_error("cannot run " + arguments[0] + " (scripts/setup installs it)");
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed");
    return output;
}

} // namespace vellory::testing
