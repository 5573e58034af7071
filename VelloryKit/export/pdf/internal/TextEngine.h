#pragma once

#include "export/pdf/StyledText.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

class ParagraphSetter;
class TypesetText;

// Sets styled text in lines for one layout run. Long texts are set on a few threads at once, each
// with its own fonts; short ones on the caller's thread. Typeset text keeps the fonts it was set
// with alive, and is read and drawn on one thread at a time.
class TextEngine {
public:
    // threads: how many threads set paragraphs at once; 0 picks as many as help (at most 4).
    explicit TextEngine(std::string language, unsigned threads = 0);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Every text at the width, paragraphs shared out among the threads.
    std::vector<std::shared_ptr<const TypesetText>> typeset(std::vector<StyledText> texts, double width);
    // One text on the caller's thread.
    std::shared_ptr<const TypesetText> typeset(StyledText text, double width);

    unsigned threads() const { return threads_; }

private:
    std::string language_;
    unsigned threads_;
    std::unique_ptr<ParagraphSetter> setter_; // the caller's thread's, made when first needed
};

} // namespace vellory::PDFRenderer
