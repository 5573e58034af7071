/*
 * Works out the page a project is laid out on and handles the four layout options that several
 * tools accept. A caller can ask givesLayoutOptions whether a call has any of them, then pass a
 * starting layout to applyLayoutOptions, which overwrites just the options given. The layout's
 * kind must be set before that, because it decides whether the options are allowed.
 */
#include "mcp/tools/PageArguments.h"

#include "export/EffectivePageSetup.h"
#include "mcp/tools/ParameterValues.h"
#include "mcp/tools/ToolError.h"
#include "platform/UserDefaults.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace vellory {

namespace {

// The same keys are spelled out in layoutOptionParams and applyLayoutOptions. An option missing
// from this list would not be noticed by givesLayoutOptions, and so would be ignored on a flow
// layout instead of refused.
constexpr std::string_view layoutOptionKeys[]
    = {"picture_fit", "picture_crop", "text_position", "text_alignment"};

UserDefaults standardUserDefaults()
{
    return UserDefaults(UserDefaults::standardPath());
}

} // namespace

PageSetup PageArguments::effectivePageSetup(const Project& project)
{
    // The vellory:: prefix is needed: inside this class the bare name finds the member and hides
    // the free function.
    return vellory::effectivePageSetup(standardUserDefaults(), project);
}

std::vector<Param> PageArguments::layoutOptionParams()
{
    return {
        Param::optional("picture_fit", ParamType::enumeration(ParameterValues::valuePair("bleed", "margins")),
            "bleed (default): the picture fills its page to the edge, past it by the bleed except at the "
            "fold. "
            "margins: inside the margins."),
        Param::optional("picture_crop", ParamType::enumeration(ParameterValues::valuePair("fill", "fit")),
            "fill (default): crop the picture to fill its space. fit: show it whole."),
        Param::optional("text_position", ParamType::enumeration(ParameterValues::textPositionValues()),
            "Where the text sits on its page. Default middle."),
        Param::optional("text_alignment",
            ParamType::enumeration(ParameterValues::valuePair("left", "center")), "Default center."),
    };
}

bool PageArguments::givesLayoutOptions(const ToolArguments& arguments)
{
    return std::any_of(std::begin(layoutOptionKeys), std::end(layoutOptionKeys),
        [&](std::string_view key) { return arguments.has(key); });
}

SectionLayout PageArguments::applyLayoutOptions(const ToolArguments& arguments, SectionLayout layout)
{
    if (layout.kind == LayoutKind::flow) {
        if (givesLayoutOptions(arguments))
            throw ToolError::invalidArguments(
                "picture_fit, picture_crop, text_position, text_alignment apply to a "
                "two-page layout, not to flowing text.");
        return layout;
    }
    // Each option is written only if the call has it, so the rest keep the values the layout came
    // with. Passing text_alignment left alone changes the alignment and leaves picture, crop and
    // position as they were.
    if (const auto fit = arguments.choice<PictureFit>("picture_fit"))
        layout.picture = *fit;
    if (const auto crop = arguments.choice<PictureCrop>("picture_crop"))
        layout.crop = *crop;
    if (const auto position = arguments.choice<TextPosition>("text_position"))
        layout.textPosition = *position;
    if (const auto alignment = arguments.choice<LayoutTextAlignment>("text_alignment"))
        layout.textAlignment = *alignment;
    return layout;
}

} // namespace vellory
