#include "store/TypedField.h"

namespace vellory {

namespace {

const char* keyWord(TypedField::Name name)
{
    using Name = TypedField::Name;
    switch (name) {
    case Name::blockText:
        return "block-text:";
    case Name::sectionTitle:
        return "section-title:";
    case Name::sectionSynopsis:
        return "section-synopsis:";
    case Name::entryName:
        return "entry-name:";
    case Name::entrySummary:
        return "entry-summary:";
    case Name::entryBody:
        return "entry-body:";
    case Name::attributeKey:
        return "attribute-key:";
    case Name::attributeValue:
        return "attribute-value:";
    case Name::beatText:
        return "beat-text:";
    case Name::relationLabel:
        return "relation-label:";
    case Name::imageCaption:
        return "image-caption:";
    case Name::projectTitle:
        return "project-title:";
    case Name::projectAuthor:
        return "project-author:";
    case Name::projectLanguage:
        return "project-language:";
    case Name::projectSynopsis:
        return "project-synopsis:";
    case Name::projectStyleGuide:
        return "project-style-guide:";
    case Name::projectWordTarget:
        return "project-word-target:";
    case Name::artDirectionNotes:
        break;
    }
    return "art-direction-notes:";
}

} // namespace

std::string TypedField::key() const
{
    std::string key = keyWord(name) + objectID;
    if (!itemID.empty())
        key += ":" + itemID;
    return key;
}

} // namespace vellory
