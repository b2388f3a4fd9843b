#pragma once
// The data hub: the one object through which the views share the program's folders, the
// catalog, the current item and the current profile, and the log box. Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MediaInfo.h"
#include "PfDataService.h"

// The hub's slots, named after the view that sits in each. A change calls the filled slots in
// this order.
enum class TItemSlot {
    MainCommands = 0,
    Preview = 1,
    ControlPanel = 2,
    QuickParams = 3,
    Tracks = 4,
    AllParams = 5
};
enum class TProfileSlot {
    ControlPanel = 0,
    TaskList = 1,
    QuickParams = 2,
    MainCommands = 3,
    Tracks = 4,
    AllParams = 5
};

class TPfDataAdapter {
  public:
    using TProfileHandler = std::function<void(const TProfile* profile)>;
    using TItemHandler = std::function<void(TMediaInfo* item)>;
    using TSelectionHandler = std::function<void()>;
    using TProfileList = std::vector<std::unique_ptr<TProfile>>;
    // Where log lines go: a new line, the whole text replaced, or a line of the media
    // libraries (kept in the whole log, not shown as the latest message).
    struct TLogSink {
        std::function<void(const std::string& line)> AppendLine;
        std::function<void(const std::string& text)> SetText;
        std::function<void(const std::string& line)> AppendLibraryLine;
    };
    static constexpr int kSlotCount = 6;

    // Loads "Profile/general.xml" below startFolder (a trailing "/" is added when missing).
    // A failing load calls onCatalogError with the error's text; the catalog then keeps what
    // was loaded before the failure and the hub stays usable.
    TPfDataAdapter(std::string startFolder,
                   const std::function<void(const std::string& error)>& onCatalogError);

    bool CatalogLoaded() const { return catalogLoaded_; }
    const std::string& StartFolder() const { return service_.BaseDir(); }
    const std::string& LibraryFolderName() const { return libraryFolderName_; }
    const std::string& OutputFolder() const { return outputFolder_; }
    void SetOutputFolder(const std::string& folder) { outputFolder_ = folder; }
    const TGeneral& Catalog() const { return service_.General(); }

    // An empty handler empties the slot.
    void RegisterProfileSlot(TProfileSlot slot, TProfileHandler handler);
    void RegisterItemSlot(TItemSlot slot, TItemHandler handler);

    const TProfile* CurrentProfile() const { return currentProfile_; }
    TMediaInfo* CurrentItem() const { return currentItem_; }
    // Sets the value, then calls every filled slot in slot order, also for an unchanged value.
    void SetCurrentProfile(const TProfile* profile);
    void SetCurrentItem(TMediaInfo* item);

    // The selected items in selection order, as the task list keeps them. Setting them calls
    // every filled selection slot (the item slots' numbering), also for an unchanged list.
    void RegisterSelectionSlot(TItemSlot slot, TSelectionHandler handler);
    const std::vector<TMediaInfo*>& SelectedItems() const { return selectedItems_; }
    void SetSelectedItems(std::vector<TMediaInfo*> items);

    // "name,icon,view name" of every category in catalog order, the view name in the user's
    // language (quoted where it holds blanks); built on the first call.
    const std::vector<std::string>& Categories();
    // The profiles of the first category named exactly so (letter case counts), or nullptr.
    const TProfileList* ProfilesOfCategory(const std::string& name) const;

    // What is logged before a log box is attached is kept and handed to it when it attaches.
    void SetLogSink(TLogSink sink);
    void LogLine(const std::string& line);
    void SetLogText(const std::string& text);
    void LogLibraryLine(const std::string& line);

  private:
    TPfDataService service_;
    bool catalogLoaded_ = false;
    std::string libraryFolderName_ = "LibAV";
    std::string outputFolder_;
    std::optional<std::vector<std::string>> categories_;
    TMediaInfo* currentItem_ = nullptr;
    const TProfile* currentProfile_ = nullptr;
    std::array<TProfileHandler, kSlotCount> profileSlots_;
    std::array<TItemHandler, kSlotCount> itemSlots_;
    std::vector<TMediaInfo*> selectedItems_;
    std::array<TSelectionHandler, kSlotCount> selectionSlots_;
    TLogSink logSink_;
    std::optional<std::string> earlyText_;
    std::vector<std::pair<bool, std::string>> earlyLines_;  // library line?, line
};
