#pragma once

#include "export/ExportDocument.h"
#include "export/writers/HTMLRenderer.h"
#include "export/writers/internal/SectionAnchors.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vellory::writers {

// Appends the markup of items one by one, so a writer can render a whole book without copying its
// items into one list. Sections take their ids from the anchors, counted from firstSection.
class XHTMLBodyWriter {
public:
    XHTMLBodyWriter(std::string& out, const SectionAnchors& anchors, std::size_t firstSection,
        std::int64_t headingOffset, bool firstSectionBreak, HTMLRenderer::PictureSource pictureSource);

    void write(const ExportDocument::Item& item);

    void operator()(const ExportDocument::SectionStart& item);
    void operator()(const ExportDocument::Synopsis& item);
    void operator()(const ExportDocument::Subheading& item);
    void operator()(const ExportDocument::Paragraph& item);
    void operator()(const ExportDocument::Standfirst& item);
    void operator()(const ExportDocument::Quote& item);
    void operator()(const ExportDocument::PullQuote& item);
    void operator()(const ExportDocument::Illustration& item);
    void operator()(const ExportDocument::Note& item);
    void operator()(const ExportDocument::SectionEnd& item);
    void operator()(const ExportDocument::SceneBreak& item);

private:
    void heading(std::int64_t level, std::string_view text);
    void paragraph(std::string_view className, std::string_view text);
    void picture(const ExportDocument::Picture& picture, std::string_view caption);

    std::string& out_;
    const SectionAnchors& anchors_;
    std::size_t nextSection_;
    std::int64_t headingOffset_;
    bool firstSectionBreak_;
    HTMLRenderer::PictureSource pictureSource_;
    bool notFirst_ = false;
};

// The lines of a quote that hold more than white space, untrimmed, in order.
template<class Visit> void forEachQuoteLine(std::string_view text, Visit visit);

// Appends the decimal digits of a whole number.
void appendDecimal(std::string& out, std::int64_t value);

} // namespace vellory::writers

#include "platform/text/Text.h"

template<class Visit> void vellory::writers::forEachQuoteLine(std::string_view text, Visit visit)
{
    while (true) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!text::trimWhitespace(line).empty())
            visit(line);
        if (end == std::string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}
