#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellory::writers {

// The text of the Markdown and plain-text files: blocks separated by one blank line, ending with a
// line feed, built in one buffer.
class TextBlocks {
public:
    explicit TextBlocks(std::size_t expectedSize) { out_.reserve(expectedSize + expectedSize / 8 + 64); }

    // Starts a block and gives the buffer to write it into.
    std::string& next()
    {
        if (started_)
            out_ += "\n\n";
        started_ = true;
        return out_;
    }

    void nextEnclosed(std::string_view before, std::string_view text, std::string_view after)
    {
        std::string& out = next();
        out += before;
        out += text;
        out += after;
    }

    // Every line of the text, prefixed; an empty line becomes the prefix alone.
    void nextPrefixedLines(std::string_view text, std::string_view prefix)
    {
        std::string& out = next();
        while (true) {
            const std::size_t end = text.find('\n');
            out += prefix;
            out += text.substr(0, end);
            if (end == std::string_view::npos)
                return;
            out += '\n';
            text.remove_prefix(end + 1);
        }
    }

    std::string finish() &&
    {
        out_ += '\n';
        return std::move(out_);
    }

private:
    std::string out_;
    bool started_ = false;
};

} // namespace vellory::writers
