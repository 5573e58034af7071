#include "export/pdf/TextEngine.h"

#include "export/pdf/internal/ParagraphSetter.h"
#include "export/pdf/internal/TypesetText.h"

namespace vellory::PDFRenderer {

TypesetBatch::TypesetBatch(std::vector<StyledText> texts, double width, ParagraphSetter& setter)
    : texts_(std::move(texts))
    , width_(width)
    , setter_(setter)
{
    FontSpec before {"Times New Roman", 12, false, false};
    fallbacks_.reserve(texts_.size());
    for (const StyledText& text : texts_) {
        fallbacks_.push_back(before);
        for (const StyledParagraph& paragraph : text.paragraphs()) {
            if (!paragraph.runs.empty())
                before = paragraph.runs.back().font;
        }
    }
}

TypesetBatch::~TypesetBatch() = default;

std::shared_ptr<const TypesetText> TypesetBatch::take(std::size_t index)
{
    StyledText& text = texts_[index];
    const auto& paragraphs = text.paragraphs();
    std::vector<TypesetText::Paragraph> set;
    set.reserve(paragraphs.size());
    // An empty paragraph takes the height of the font before it.
    FontSpec fallback = fallbacks_[index];
    for (const StyledParagraph& paragraph : paragraphs) {
        set.push_back(setter_.setParagraph(paragraph, width_, fallback));
        if (!paragraph.runs.empty())
            fallback = paragraph.runs.back().font;
    }
    return std::make_shared<const TypesetText>(std::move(text), width_, std::move(set));
}

TextEngine::TextEngine(std::string language)
    : language_(std::move(language))
{
}

TextEngine::~TextEngine() = default;

ParagraphSetter& TextEngine::setter()
{
    if (!setter_)
        setter_ = std::make_unique<ParagraphSetter>(language_);
    return *setter_;
}

std::unique_ptr<TypesetBatch> TextEngine::start(std::vector<StyledText> texts, double width)
{
    return std::unique_ptr<TypesetBatch>(new TypesetBatch(std::move(texts), width, setter()));
}

std::vector<std::shared_ptr<const TypesetText>> TextEngine::typeset(
    std::vector<StyledText> texts, double width)
{
    const std::size_t count = texts.size();
    const auto batch = start(std::move(texts), width);
    std::vector<std::shared_ptr<const TypesetText>> typeset;
    typeset.reserve(count);
    for (std::size_t t = 0; t < count; ++t)
        typeset.push_back(batch->take(t));
    return typeset;
}

std::shared_ptr<const TypesetText> TextEngine::typeset(StyledText text, double width)
{
    std::vector<StyledText> one;
    one.push_back(std::move(text));
    return std::move(typeset(std::move(one), width).front());
}

} // namespace vellory::PDFRenderer
