#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vellory::app {

// What the sidebar has selected: a section, a story-bible entry, or the project's overview.
struct SidebarItem {
    enum class Kind { section, entry, overview };

    Kind kind = Kind::overview;
    // The section's or entry's identifier; empty for the overview.
    std::string id {};

    static SidebarItem section(std::string id) { return {Kind::section, std::move(id)}; }
    static SidebarItem entry(std::string id) { return {Kind::entry, std::move(id)}; }
    static SidebarItem overview() { return {}; }

    bool isSection() const { return kind == Kind::section; }
    bool isEntry() const { return kind == Kind::entry; }

    friend bool operator==(const SidebarItem&, const SidebarItem&) = default;
};

} // namespace vellory::app

template<> struct std::hash<vellory::app::SidebarItem> {
    std::size_t operator()(const vellory::app::SidebarItem& item) const noexcept
    {
        return std::hash<std::string> {}(item.id) * 3 + static_cast<std::size_t>(item.kind);
    }
};
