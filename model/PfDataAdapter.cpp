#include "PfDataAdapter.h"

#include <stdexcept>

#include "AppFolders.h"
#include "CatalogText.h"
#include "ItemList.h"

namespace {

template <typename Slots, typename Index>
auto& Slot(Slots& slots, Index slot) {
    const int index = int(slot);
    if (index < 0 || index >= TPfDataAdapter::kSlotCount)
        throw std::out_of_range("The data hub has slots 0 to 5.");
    return slots[size_t(index)];
}

}  // namespace

TPfDataAdapter::TPfDataAdapter(std::string startFolder,
                               const std::function<void(const std::string&)>& onCatalogError)
    : service_(std::move(startFolder)), outputFolder_(DefaultOutputFolder()) {
    try {
        catalogLoaded_ = service_.LoadCatalog("Profile/", "general.xml");
    } catch (const TCatalogError& error) {
        catalogLoaded_ = false;
        if (onCatalogError) onCatalogError(error.what());
    }
}

void TPfDataAdapter::RegisterProfileSlot(TProfileSlot slot, TProfileHandler handler) {
    Slot(profileSlots_, slot) = std::move(handler);
}

void TPfDataAdapter::RegisterItemSlot(TItemSlot slot, TItemHandler handler) {
    Slot(itemSlots_, slot) = std::move(handler);
}

void TPfDataAdapter::SetCurrentProfile(const TProfile* profile) {
    currentProfile_ = profile;
    // The value is stored first, so a handler that asks for the current profile gets the new one.
    // A handler that sets the profile again is itself called again and needs a condition that ends
    // this.
    for (const TProfileHandler& handler : profileSlots_)
        if (handler) handler(profile);
}

void TPfDataAdapter::SetCurrentItem(TMediaInfo* item) {
    currentItem_ = item;
    for (const TItemHandler& handler : itemSlots_)
        if (handler) handler(item);
}

void TPfDataAdapter::RegisterSelectionSlot(TItemSlot slot, TSelectionHandler handler) {
    Slot(selectionSlots_, slot) = std::move(handler);
}

void TPfDataAdapter::SetSelectedItems(std::vector<TMediaInfo*> items) {
    selectedItems_ = std::move(items);
    for (const TSelectionHandler& handler : selectionSlots_)
        if (handler) handler();
}

const std::vector<std::string>& TPfDataAdapter::Categories() {
    if (!categories_) {
        // Created before the loop, so an empty catalog also counts as built.
        categories_.emplace();
        for (const auto& [name, category] : Catalog().CategoryIndex())
            categories_->push_back(category->Name + "," + category->Icon + "," +
                                   QuotedItem(ShownName(*category)));
    }
    return *categories_;
}

const TPfDataAdapter::TProfileList* TPfDataAdapter::ProfilesOfCategory(
    const std::string& name) const {
    for (const auto& [key, category] : Catalog().CategoryIndex())
        if (category->Name == name) return &category->Profiles;
    return nullptr;
}

void TPfDataAdapter::SetLogSink(TLogSink sink) {
    logSink_ = std::move(sink);
    if (earlyText_ && logSink_.SetText) logSink_.SetText(*earlyText_);
    for (const auto& [library, line] : earlyLines_) {
        const auto& append = library ? logSink_.AppendLibraryLine : logSink_.AppendLine;
        if (append) append(line);
    }
    earlyText_.reset();
    earlyLines_.clear();
}

void TPfDataAdapter::LogLine(const std::string& line) {
    if (logSink_.AppendLine)
        logSink_.AppendLine(line);
    else
        earlyLines_.emplace_back(false, line);
}

void TPfDataAdapter::LogLibraryLine(const std::string& line) {
    if (logSink_.AppendLibraryLine)
        logSink_.AppendLibraryLine(line);
    else if (!logSink_.AppendLine)
        earlyLines_.emplace_back(true, line);
}

void TPfDataAdapter::SetLogText(const std::string& text) {
    if (logSink_.SetText) {
        logSink_.SetText(text);
        return;
    }
    earlyText_ = text;
    earlyLines_.clear();
}
