#pragma once

#include "export/pdf/StyledText.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vellory::PDFRenderer {

class ParagraphSetter;
class TypesetText;

// Texts to be set in book order, each set as it is taken: the pages of the first chapters can be
// made (and drawn) before later ones are set.
class TypesetBatch {
public:
    TypesetBatch(const TypesetBatch&) = delete;
    TypesetBatch& operator=(const TypesetBatch&) = delete;
    ~TypesetBatch();

    // The text, every paragraph of it set now. Each text is taken once.
    std::shared_ptr<const TypesetText> take(std::size_t index);

private:
    friend class TextEngine;
    TypesetBatch(std::vector<StyledText> texts, double width, ParagraphSetter& setter);

    std::vector<StyledText> texts_;
    double width_;
    // The font of the text before each one, for the height of an empty paragraph opening it.
    std::vector<FontSpec> fallbacks_;
    ParagraphSetter& setter_;
};

// Sets styled text in lines for one layout run, on the caller's thread. cairo's font files are
// one table for the whole process, so setting text holds the process's font lock and would gain
// nothing from more threads. Typeset text keeps the fonts it was set with alive; once handed out,
// its lines are only read.
class TextEngine {
public:
    explicit TextEngine(std::string language);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // The texts at the width, each set when taken. The batch must not outlive the engine.
    std::unique_ptr<TypesetBatch> start(std::vector<StyledText> texts, double width);
    // Every text at the width.
    std::vector<std::shared_ptr<const TypesetText>> typeset(std::vector<StyledText> texts, double width);
    // One text.
    std::shared_ptr<const TypesetText> typeset(StyledText text, double width);

private:
    ParagraphSetter& setter();

    std::string language_;
    std::unique_ptr<ParagraphSetter> setter_; // made when first needed
};

} // namespace vellory::PDFRenderer
