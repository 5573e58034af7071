#pragma once

#include "export/pdf/internal/ParagraphRuns.h"

namespace vellory::PDFRenderer {

// How one flow sets one kind of block, in points at scale 1. A kind that is not centred takes the
// alignment the flow gives its running text.
struct FlowBlockStyle {
    bool centred = false;
    double before = 0;
    double after = 0;
    double indent = 0; // first-line, left and right alike
    double points = 12;
    RunTraits traits = RunTraits::own;

    constexpr BlockStyle aligned(TextAlignment running) const
    {
        return {centred ? TextAlignment::centred : running, before, after, indent, points, traits};
    }
};

// One flow's table: the style of each kind of block that sets text of its own.
struct FlowStyles {
    FlowBlockStyle paragraph;
    FlowBlockStyle synopsis;
    FlowBlockStyle standfirst;
    FlowBlockStyle quote;
    FlowBlockStyle pullQuote;
    FlowBlockStyle note;
    FlowBlockStyle illustration; // the brief of an illustration printed without its picture
    FlowBlockStyle sceneBreak;
};

} // namespace vellory::PDFRenderer
