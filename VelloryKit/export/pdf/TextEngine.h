#pragma once

#include "export/pdf/StyledText.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

class BookJobs;
class ParagraphSetter;
class TypesetText;

// Texts being set on a few threads (the book threads, BookJobs.h, and the caller's), paragraph by
// paragraph in book order, handed out one by one as each is done: the pages of the first chapters
// can be made (and drawn) while later ones are still being set.
class TypesetBatch {
public:
    TypesetBatch(const TypesetBatch&) = delete;
    TypesetBatch& operator=(const TypesetBatch&) = delete;
    // Waits for the helpers under way, which set no further paragraph.
    ~TypesetBatch();

    // The text, once every paragraph of it is set. Until then the caller's thread sets paragraphs
    // too, with its own fonts. Each text is taken once.
    std::shared_ptr<const TypesetText> take(std::size_t index);

private:
    friend class TextEngine;
    struct Work;
    TypesetBatch(std::shared_ptr<Work> work, ParagraphSetter& callerSetter);

    std::shared_ptr<Work> work_;
    ParagraphSetter& callerSetter_;
    std::unique_ptr<BookJobs> helpers_;
};

// Sets styled text in lines for one layout run. Long texts are set on a few threads at once, each
// helper with a font map and FreeType faces of its own; short ones on the caller's thread. Typeset text
// keeps the fonts it was set with alive; once handed out, its lines are only read, and it is let go
// of on one thread once no thread sets text for it any more.
class TextEngine {
public:
    // The threads a book is set and drawn on by default: one per core the process may use, at most 8.
    static unsigned defaultThreads();

    // threads: how many threads set paragraphs at once, the caller's included; 0 picks
    // defaultThreads().
    explicit TextEngine(std::string language, unsigned threads = 0);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Starts setting every text at the width. The batch must not outlive the engine.
    std::unique_ptr<TypesetBatch> start(std::vector<StyledText> texts, double width);
    // Every text at the width.
    std::vector<std::shared_ptr<const TypesetText>> typeset(std::vector<StyledText> texts, double width);
    // One text.
    std::shared_ptr<const TypesetText> typeset(StyledText text, double width);

private:
    ParagraphSetter& callerSetter();

    std::string language_;
    unsigned threads_;
    std::unique_ptr<ParagraphSetter> setter_; // the caller's thread's, made when first needed
};

} // namespace vellory::PDFRenderer
